#include "frontend/zones/GeoZoneDisplayModel.h"

#include <QGeoCoordinate>
#include <QVariantList>

QVariantList zonePathVariants(const oculon::GeoZone& zone)
{
    QVariantList path;
    for (const QGeoCoordinate& vertex : zone.area().path())
        path.append(QVariant::fromValue(vertex));
    return path;
}

GeoZoneDisplayModel::GeoZoneDisplayModel(Zones zones, QObject* parent)
    : QAbstractListModel(parent)
    , m_zones(std::move(zones))
{ }

GeoZoneDisplayModel::~GeoZoneDisplayModel() = default;

void GeoZoneDisplayModel::setZones(const oculon::SharedGeoZones& zones)
{
    beginResetModel();
    m_zones = zones;
    endResetModel();
}

int GeoZoneDisplayModel::rowCount(const QModelIndex& parent) const
{
    // A list: an item has no children.
    if (parent.isValid())
        return 0;
    return m_zones ? m_zones->count() : 0;
}

QVariant GeoZoneDisplayModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const oculon::GeoZone& zone = (*m_zones)[index.row()];
    switch (role) {
    case PathRole: return zonePathVariants(zone);
    // No view reads "selected"; it answers the zone's visibility.
    case SelectedRole:
    case VisibleRole: return zone.visible();
    case ColorRole: return zone.color();
    default: return {};
    }
}

QHash<int, QByteArray> GeoZoneDisplayModel::roleNames() const
{
    return {{PathRole, "path"}, {SelectedRole, "selected"}, {ColorRole, "color"}, {VisibleRole, "visible"}};
}
