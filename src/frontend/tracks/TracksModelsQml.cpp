#include "frontend/tracks/TracksModelsQml.h"

#include "frontend/targets/filters/TargetFilters.h"

namespace oculon {

namespace {

/// Shows every track that no rejecting filter hides.
const bool filterAcceptsDefaultResult = true;
/// The cached model shows only what its selection filter accepts.
const bool defaultResult = false;

using Settings = TracksDisplaySettingsQml;

} // namespace

TracksModelsQml::TracksModelsQml(QAbstractItemModel* sourceModel, DeviceUnitInfoModelPtr unitsModel,
                                 const TracksDisplaySettingsQml& settings, const Roles& roles, QObject* parent)
    : QObject(parent)
    , m_targetProxyModel(proxyModel(targetFilters(unitsModel, settings, roles), this, filterAcceptsDefaultResult))
    , m_infoProxyModel(proxyModel(infoFilters(unitsModel, settings, roles), this, false))
    , m_trackProxyModel(proxyModel(trackFilters(unitsModel, settings, roles), this, false))
{
    setSourceModel(sourceModel);
    connectToSignals(settings);
}

TracksModelsQml::~TracksModelsQml() = default;

QObject* TracksModelsQml::targetModel() const
{
    return m_targetProxyModel;
}

QObject* TracksModelsQml::infoModel() const
{
    return m_infoProxyModel;
}

QObject* TracksModelsQml::trackModel() const
{
    return m_trackProxyModel;
}

CompositeFiltrationProxyModel* TracksModelsQml::proxyModel(const Filters& filters, QObject* parent,
                                                           bool defaultResult)
{
    return new CompositeFiltrationProxyModel(filters, defaultResult, parent);
}

void TracksModelsQml::invalidateModels()
{
    m_targetProxyModel->invalidate();
    m_infoProxyModel->invalidate();
    m_trackProxyModel->invalidate();
}

void TracksModelsQml::setSourceModel(QAbstractItemModel* sourceModel)
{
    m_targetProxyModel->setSourceModel(sourceModel);
    m_infoProxyModel->setSourceModel(sourceModel);
    m_trackProxyModel->setSourceModel(sourceModel);
}

void TracksModelsQml::connectToSignals(const TracksDisplaySettingsQml& settings)
{
    // The filters read the settings through their pointers: the signals' values are not needed.
    connect(&settings, &Settings::deviceUnitTypeChanged, this, [this] { invalidateModels(); }, Qt::DirectConnection);
    connect(&settings, &Settings::objectClassChanged, this, [this] { invalidateModels(); }, Qt::DirectConnection);
    connect(&settings, &Settings::trackHighlightChanged, this, [this] { m_trackProxyModel->invalidate(); },
            Qt::DirectConnection);
    connect(&settings, &Settings::infoHighlightChanged, this, [this] { m_infoProxyModel->invalidate(); },
            Qt::DirectConnection);
}

TracksModelsQml::Filters TracksModelsQml::targetFilters(DeviceUnitInfoModelPtr unitsModel,
                                                        const TracksDisplaySettingsQml& settings, const Roles& roles)
{
    return {
        createMediumFilter<TargetCachedFilter>(false, roles.cachedRole),
        createMediumFilter<TargetDeviceUnitTypeFilter>(settings.deviceUnitTypeChecks().get(), unitsModel,
                                                       roles.hasDerivativeRole, roles.dataRole),
        createMediumFilter<TargetObjectClassFilter>(settings.objectClassChecksPtr().get(), roles.dataRole),
    };
}

TracksModelsQml::Filters TracksModelsQml::infoFilters(DeviceUnitInfoModelPtr unitsModel,
                                                      const TracksDisplaySettingsQml& settings, const Roles& roles)
{
    return highlightedFilters(unitsModel, settings, roles, &settings.targetSettings()->infoHighlight);
}

TracksModelsQml::Filters TracksModelsQml::trackFilters(DeviceUnitInfoModelPtr unitsModel,
                                                       const TracksDisplaySettingsQml& settings, const Roles& roles)
{
    return highlightedFilters(unitsModel, settings, roles, &settings.targetSettings()->trackHighlight);
}

TracksModelsQml::Filters TracksModelsQml::highlightedFilters(DeviceUnitInfoModelPtr unitsModel,
                                                             const TracksDisplaySettingsQml& settings,
                                                             const Roles& roles,
                                                             const TargetHighlight::Value* highlight)
{
    // The target view's rows that the highlight mode picks, and the selected ones.
    Filters filters = targetFilters(unitsModel, settings, roles);
    filters.insert(createLowFilter<TargetHighlightFilter>(highlight, roles.priorityRole));
    filters.insert(createLowFilter<TargetSelectionFilter>(roles.selectedRole));
    return filters;
}

OculonTracksModelsQml::OculonTracksModelsQml(TrackObjectsProviderPtr trackObjectsProvider,
                                             TracksModelPtr tracksModel, DeviceUnitInfoModelPtr deviceUnitInfoModel,
                                             const TracksDisplaySettingsQml& settings, QObject* parent)
    : TracksModelsQml(tracksModel, deviceUnitInfoModel, settings,
                      Roles {TrackObjectsProvider::DataRole, TrackObjectsProvider::CachedRole,
                             TrackObjectsProvider::PriorityRole, TrackObjectsProvider::SelectedRole,
                             TrackObjectsProvider::HasDerivativeRole},
                      parent)
    , m_trackObjectsProvider(trackObjectsProvider)
    , m_cachedProxyModel(proxyModel(cachedFilters(), this, defaultResult))
{
    m_cachedProxyModel->setSourceModel(tracksModel);
    connectToSignals(settings);
    // The saved choice holds from the start, not only after the operator's next change.
    m_trackObjectsProvider->setPriority(settings.priorityMode(), settings.priorityCount());
}

OculonTracksModelsQml::~OculonTracksModelsQml() = default;

QObject* OculonTracksModelsQml::cachedModel() const
{
    return m_cachedProxyModel;
}

void OculonTracksModelsQml::reset()
{
    m_trackObjectsProvider->resetTracks();
}

OculonTracksModelsQml::Filters OculonTracksModelsQml::cachedFilters()
{
    return {
        createMediumFilter<TargetCachedFilter>(true, TrackObjectsProvider::CachedRole),
        createLowFilter<TargetSelectionFilter>(TrackObjectsProvider::SelectedRole),
    };
}

void OculonTracksModelsQml::connectToSignals(const TracksDisplaySettingsQml& settings)
{
    connect(&settings, &Settings::priorityCountChanged, this, [this, &settings](int count) {
        m_trackObjectsProvider->setPriority(settings.priorityMode(), count);
    });
    connect(&settings, &Settings::priorityModeChanged, this, [this, &settings](orvexcore::PriorityMode::Value mode) {
        m_trackObjectsProvider->setPriority(mode, settings.priorityCount());
    });
}

} // namespace oculon
