#pragma once

#include <core/zones/GeoZone.h>

#include <QAbstractListModel>
#include <QVariantList>

/// The vertices of \a zone as coordinate values, in path order: the "path" role of the zone models.
QVariantList zonePathVariants(const oculon::GeoZone& zone);

/// A stored zone list shown read-only on the map; follows the storage's replacements.
class GeoZoneDisplayModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using Zones = oculon::SharedGeoZones;

    enum Roles {
        PathRole = Qt::UserRole + 1,
        SelectedRole,
        ColorRole,
        VisibleRole,
    };
    Q_ENUM(Roles)

    explicit GeoZoneDisplayModel(Zones zones, QObject* parent = nullptr);
    ~GeoZoneDisplayModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

public slots:
    void setZones(const oculon::SharedGeoZones& zones);

private:
    Zones m_zones;
};
