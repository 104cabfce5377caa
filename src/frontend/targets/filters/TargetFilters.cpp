#include "frontend/targets/filters/TargetFilters.h"

#include <core/tracks/TrackId.h>

#include <QVariantMap>

namespace oculon {

namespace {

const QString idKey = QStringLiteral("id");
const QString objectClassKey = QStringLiteral("objectClass");

/// REJECTED for an entry that is false; a true or missing entry hands the row on.
template<typename Key>
CompositeFiltrationProxyModel::Filter::Result checkEntry(const std::map<Key, bool>& checks, Key key)
{
    const auto entry = checks.find(key);
    return entry != checks.end() && !entry->second ? CompositeFiltrationProxyModel::Filter::REJECTED
                                                   : CompositeFiltrationProxyModel::Filter::INTERMEDIATE;
}

} // namespace

TargetCachedFilter::TargetCachedFilter(bool cached, int cachedRole)
    : m_cached(cached)
    , m_cachedRole(cachedRole)
{
}

TargetCachedFilter::~TargetCachedFilter() = default;

TargetCachedFilter::Result TargetCachedFilter::run(const ModelDataHolder& modelData) const
{
    return modelData[m_cachedRole].toBool() == m_cached ? INTERMEDIATE : REJECTED;
}

TargetDeviceUnitTypeFilter::TargetDeviceUnitTypeFilter(DeviceUnitTypeChecksPtr checks,
                                                       DeviceUnitInfoModelPtr deviceUnitInfoModel,
                                                       int hasDerivativeRole, int dataRole)
    : m_checks(checks)
    , m_deviceUnitInfoModel(deviceUnitInfoModel)
    , m_hasDerivativeRole(hasDerivativeRole)
    , m_dataRole(dataRole)
{
}

TargetDeviceUnitTypeFilter::~TargetDeviceUnitTypeFilter() = default;

TargetDeviceUnitTypeFilter::Result TargetDeviceUnitTypeFilter::run(const ModelDataHolder& modelData) const
{
    // The UNDEFINED entry doubles as the automatic source mode: a combiner's track stands for the
    // tracks it was derived from, which are then hidden whatever their unit.
    const auto automatic = m_checks->find(orvexcore::DeviceUnitType::UNDEFINED);
    if (automatic != m_checks->end() && automatic->second)
        return modelData[m_hasDerivativeRole].toBool() ? REJECTED : INTERMEDIATE;

    const QVariantMap data = modelData[m_dataRole].toMap();
    const auto id = data.value(idKey).value<orvexcore::TrackId>();
    return checkEntry(*m_checks, m_deviceUnitInfoModel->typeById(id.unit));
}

TargetHighlightFilter::TargetHighlightFilter(TargetHighlightValue highlight, int priorityRole)
    : m_highlight(highlight)
    , m_priorityRole(priorityRole)
{
}

TargetHighlightFilter::~TargetHighlightFilter() = default;

TargetHighlightFilter::Result TargetHighlightFilter::run(const ModelDataHolder& modelData) const
{
    switch (*m_highlight) {
    case TargetHighlight::ALL:
        return ACCEPTED;
    case TargetHighlight::BY_PRIORITY:
        return modelData[m_priorityRole].toBool() ? ACCEPTED : INTERMEDIATE;
    default:
        return INTERMEDIATE;
    }
}

TargetObjectClassFilter::TargetObjectClassFilter(ObjectClassChecksPtr checks, int dataRole)
    : m_checks(checks)
    , m_dataRole(dataRole)
{
}

TargetObjectClassFilter::~TargetObjectClassFilter() = default;

TargetObjectClassFilter::Result TargetObjectClassFilter::run(const ModelDataHolder& modelData) const
{
    // A missing class reads as 0, which no map holds: the row is handed on.
    const QVariantMap data = modelData[m_dataRole].toMap();
    const auto objectClass = static_cast<orvexcore::ObjectClass::Value>(data.value(objectClassKey).toInt());
    return checkEntry(*m_checks, objectClass);
}

TargetSelectionFilter::TargetSelectionFilter(int selectedRole)
    : m_selectedRole(selectedRole)
{
}

TargetSelectionFilter::~TargetSelectionFilter() = default;

TargetSelectionFilter::Result TargetSelectionFilter::run(const ModelDataHolder& modelData) const
{
    return modelData[m_selectedRole].toBool() ? ACCEPTED : INTERMEDIATE;
}

} // namespace oculon
