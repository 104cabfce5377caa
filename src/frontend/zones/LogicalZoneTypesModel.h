#pragma once

#include <core/zones/GeoZone.h>

#include <QAbstractListModel>
#include <QVariantMap>

namespace oculon {
class LogicalZoneList;
}

/// The zone types of a logical zone list. The role numbers are read by number elsewhere
/// (258 the id, 259 the name), so they are fixed.
class LogicalZoneTypesModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Roles {
        DataRole = Qt::UserRole + 1,
        IdRole,
        NameRole,
        ZonesCount,
    };
    Q_ENUM(Roles)

    explicit LogicalZoneTypesModel(QObject* parent = nullptr);
    ~LogicalZoneTypesModel() override;

    void setZones(oculon::SharedGeoZones zones);
    void forcedUpdate();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    /// Only "data", as a whole map of "name" and "color".
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE void appendType(const QVariantMap& data);
    Q_INVOKABLE void removeType(int idx);

signals:
    void edited();
    /// A type's name or colour changed, or a type and its zones went.
    void typeChanged();

private:
    oculon::LogicalZoneList* list() const;
    int typeCount() const;

    oculon::SharedGeoZones m_zones;
};
