#include "frontend/zones/GeoZoneEditorModel.h"

#include "frontend/zones/GeoZoneDisplayModel.h"

#include <core/zones/LogicalZoneList.h>

#include <log/Log2>

#include <QGeoCoordinate>

namespace {

GeoZoneEditorModel::Area editorArea(const QVariantList& varListPath)
{
    GeoZoneEditorModel::Area polygon;
    for (const QVariant& vertex : varListPath)
        polygon.addCoordinate(vertex.value<QGeoCoordinate>());
    return polygon;
}

} // namespace

GeoZoneEditorModel::GeoZoneEditorModel(QObject* parent)
    : QAbstractListModel(parent)
{ }

GeoZoneEditorModel::~GeoZoneEditorModel() = default;

void GeoZoneEditorModel::setZones(Zones zones)
{
    beginResetModel();
    m_zones = std::move(zones);
    endResetModel();
}

void GeoZoneEditorModel::forcedUpdate()
{
    beginResetModel();
    endResetModel();
    emit edited();
}

int GeoZoneEditorModel::rowCount(const QModelIndex& parent) const
{
    // A list: an item has no children.
    if (parent.isValid())
        return 0;
    return m_zones ? m_zones->count() : 0;
}

bool GeoZoneEditorModel::isRow(const QModelIndex& index) const
{
    return m_zones && index.isValid() && index.row() < m_zones->count();
}

QVariant GeoZoneEditorModel::data(const QModelIndex& index, int role) const
{
    if (!isRow(index))
        return {};
    const Zone& row = zone(index.row());
    switch (role) {
    case PathRole: return zonePathVariants(row);
    case ColorRole: return row.color();
    case AltitudeRole: return row.altitude();
    case DataRole: return getData(index.row());
    case VisibleRole: return row.visible();
    default: return {};
    }
}

bool GeoZoneEditorModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!isRow(index))
        return false;
    switch (role) {
    case VisibleRole: zone(index.row()).setVisible(value.toBool()); break;
    case AltitudeRole: zone(index.row()).setAltitude(value.toDouble()); break;
    default: return false;
    }
    announceRowChanged(index);
    return true;
}

QHash<int, QByteArray> GeoZoneEditorModel::roleNames() const
{
    return {{PathRole, "path"},         {SelectedRole, "selected"}, {ColorRole, "color"},
            {AltitudeRole, "altitude"}, {DataRole, "data"},         {VisibleRole, "visible"}};
}

void GeoZoneEditorModel::addZone(const QVariantList& varListPath)
{
    if (!canAppend())
        return;
    const int row = m_zones->count();
    beginInsertRows(QModelIndex(), row, row);
    append(editorArea(varListPath));
    endInsertRows();
    emit edited();
}

void GeoZoneEditorModel::changeZone(int index, const QVariantList& varListPath)
{
    if (!m_zones || index < 0 || index >= m_zones->count())
        return;
    beginResetModel();
    zone(index).setArea(editorArea(varListPath));
    endResetModel();
    emit edited();
}

void GeoZoneEditorModel::removeZone(int index)
{
    if (!m_zones || index < 0 || index >= m_zones->count())
        return;
    beginRemoveRows(QModelIndex(), index, index);
    m_zones->remove(index);
    endRemoveRows();
    emit edited();
    emit removedZone(index);
}

bool GeoZoneEditorModel::canAppend() const
{
    return m_zones != nullptr;
}

QVariantMap GeoZoneEditorModel::getData(int) const
{
    return {};
}

GeoZoneEditorModel::Zones& GeoZoneEditorModel::zones()
{
    return m_zones;
}

const GeoZoneEditorModel::Zones& GeoZoneEditorModel::zones() const
{
    return m_zones;
}

const GeoZoneEditorModel::Zone& GeoZoneEditorModel::zone(int row) const
{
    return (*m_zones)[row];
}

GeoZoneEditorModel::Zone& GeoZoneEditorModel::zone(int row)
{
    return (*m_zones)[row];
}

void GeoZoneEditorModel::announceRowChanged(const QModelIndex& index)
{
    emit dataChanged(index, index);
    emit edited();
}

BlankZoneEditorModel::BlankZoneEditorModel(QObject* parent)
    : GeoZoneEditorModel(parent)
{ }

BlankZoneEditorModel::~BlankZoneEditorModel() = default;

bool BlankZoneEditorModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (GeoZoneEditorModel::setData(index, value, role))
        return true;
    if (!isRow(index) || role != ColorRole)
        return false;
    static_cast<oculon::BlankZone&>(zone(index.row())).setColor(value.value<QColor>());
    announceRowChanged(index);
    return true;
}

void BlankZoneEditorModel::append(const Area& area)
{
    static_cast<oculon::BlankZoneList&>(*zones()).append(area, QColor(QStringLiteral("orange")));
}

LogicalZoneEditorModel::LogicalZoneEditorModel(QObject* parent)
    : GeoZoneEditorModel(parent)
{
    // Any edit, or a list handed over, may put a zone's limits out of order or back in it.
    connect(this, &GeoZoneEditorModel::edited, this, &LogicalZoneEditorModel::limitsInOrderChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &LogicalZoneEditorModel::limitsInOrderChanged);
}

bool LogicalZoneEditorModel::limitsInOrder() const
{
    for (int row = 0; row < rowCount(); ++row) {
        const auto& logical = static_cast<const oculon::LogicalZone&>(zone(row));
        if (!logical.isMinAltitudeInfinite() && !logical.isMaxAltitudeInfinite()
            && !(logical.minAltitude() <= logical.altitude()))
            return false;
    }
    return true;
}

LogicalZoneEditorModel::~LogicalZoneEditorModel() = default;

int LogicalZoneEditorModel::currentTypeId() const
{
    return m_currentTypeId;
}

void LogicalZoneEditorModel::setCurrentTypeId(int id)
{
    m_currentTypeId = id;
    emit currentTypeIdChanged(id);
}

bool LogicalZoneEditorModel::canAppend() const
{
    if (m_currentTypeId == -1 || !GeoZoneEditorModel::canAppend())
        return false;
    const auto& list = static_cast<const oculon::LogicalZoneList&>(*zones());
    return list.types().getTypeById(m_currentTypeId) != nullptr;
}

void LogicalZoneEditorModel::append(const Area& area)
{
    if (m_currentTypeId == -1) {
        APPKIT_LOG(appkit::logger::SeverityLevel::Warning) << "Current type is not set";
        return;
    }
    static_cast<oculon::LogicalZoneList&>(*zones()).append(area, m_currentTypeId);
}

QVariantMap LogicalZoneEditorModel::getData(int row) const
{
    const auto& logical = static_cast<const oculon::LogicalZone&>(zone(row));
    return {{QStringLiteral("typeId"), logical.typeId()},
            {QStringLiteral("typeName"), logical.typeName()},
            {QStringLiteral("minAltitude"), logical.minAltitude()},
            {QStringLiteral("isMinAltitudeInfinite"), logical.isMinAltitudeInfinite()},
            {QStringLiteral("isMaxAltitudeInfinite"), logical.isMaxAltitudeInfinite()}};
}

void LogicalZoneEditorModel::setMinAltitude(int index, double altitude)
{
    editLogical(index, [altitude](oculon::LogicalZone& zone) { zone.setMinAltitude(altitude); });
}

void LogicalZoneEditorModel::setIsMinAltitudeInfinite(int index, bool value)
{
    editLogical(index, [value](oculon::LogicalZone& zone) { zone.setIsMinAltitudeInfinite(value); });
}

void LogicalZoneEditorModel::setIsMaxAltitudeInfinite(int index, bool value)
{
    editLogical(index, [value](oculon::LogicalZone& zone) { zone.setIsMaxAltitudeInfinite(value); });
}

void LogicalZoneEditorModel::editLogical(int index, const std::function<void(oculon::LogicalZone&)>& edit)
{
    const QModelIndex modelIndex = this->index(index, 0);
    if (!isRow(modelIndex))
        return;
    edit(static_cast<oculon::LogicalZone&>(zone(index)));
    announceRowChanged(modelIndex);
}
