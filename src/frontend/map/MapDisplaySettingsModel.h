#pragma once

#include "frontend/map/MapDisplaySettings.h"

#include <QAbstractListModel>

#include <vector>

/// The operator's saved views of the main map. Names need not be unique: every operation by
/// name acts on the first view of that name.
class MapDisplaySettingsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Roles
    {
        DataRole = Qt::UserRole + 1
    };
    Q_ENUM(Roles)

    MapDisplaySettingsModel(std::vector<MapDisplaySettings> displaySettings, QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QHash<int, QByteArray> roleNames() const override;
    /// The view's name, zoom, bearing, tilt, centre and switches as a map, whatever the role.
    QVariant data(const QModelIndex& index, int role) const override;

    /// Overwrites the first view named \a name (keeping its icon size and theme) or appends a
    /// new one.
    Q_INVOKABLE void saveView(const QString& name, double zoom, double bearing, double tilt, double latitude,
                              double longitude, bool satelliteEnabled, bool enabled3D);
    Q_INVOKABLE void renameView(const QString& oldName, const QString& newName);
    Q_INVOKABLE void deleteView(const QString& name);

    std::vector<MapDisplaySettings> getSettings() const;

signals:
    /// A save, rename or delete changed the list.
    void modelChanged();

private:
    int findView(const QString& name) const;

    std::vector<MapDisplaySettings> m_displaySettings;
};
