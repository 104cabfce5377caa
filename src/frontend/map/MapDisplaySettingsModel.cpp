#include "MapDisplaySettingsModel.h"

#include <QVariantMap>

MapDisplaySettingsModel::MapDisplaySettingsModel(std::vector<MapDisplaySettings> displaySettings, QObject* parent)
    : QAbstractListModel(parent)
    , m_displaySettings(std::move(displaySettings))
{
}

int MapDisplaySettingsModel::rowCount(const QModelIndex&) const
{
    return static_cast<int>(m_displaySettings.size());
}

QHash<int, QByteArray> MapDisplaySettingsModel::roleNames() const
{
    return {{DataRole, QByteArrayLiteral("view")}};
}

QVariant MapDisplaySettingsModel::data(const QModelIndex& index, int) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return {};
    const MapDisplaySettings& view = m_displaySettings[static_cast<std::size_t>(index.row())];
    return QVariantMap{
        {QStringLiteral("name"), view.name},
        {QStringLiteral("zoom"), view.zoom},
        {QStringLiteral("bearing"), view.bearing},
        {QStringLiteral("tilt"), view.tilt},
        {QStringLiteral("latitude"), view.latitude},
        {QStringLiteral("longitude"), view.longitude},
        {QStringLiteral("satelliteEnabled"), view.satelliteEnabled},
        {QStringLiteral("enabled3D"), view.enabled3D},
    };
}

void MapDisplaySettingsModel::saveView(const QString& name, double zoom, double bearing, double tilt,
                                       double latitude, double longitude, bool satelliteEnabled, bool enabled3D)
{
    const auto fill = [&](MapDisplaySettings& view) {
        view.zoom = zoom;
        view.bearing = bearing;
        view.tilt = tilt;
        view.latitude = latitude;
        view.longitude = longitude;
        view.satelliteEnabled = satelliteEnabled;
        view.enabled3D = enabled3D;
    };
    const int row = findView(name);
    if (row >= 0) {
        fill(m_displaySettings[static_cast<std::size_t>(row)]);
        emit dataChanged(index(row), index(row));
    } else {
        MapDisplaySettings view;
        view.name = name;
        fill(view);
        const int count = rowCount();
        beginInsertRows(QModelIndex(), count, count);
        m_displaySettings.push_back(view);
        endInsertRows();
    }
    emit modelChanged();
}

void MapDisplaySettingsModel::renameView(const QString& oldName, const QString& newName)
{
    const int row = findView(oldName);
    if (row < 0)
        return;
    m_displaySettings[static_cast<std::size_t>(row)].name = newName;
    emit dataChanged(index(row), index(row));
    emit modelChanged();
}

void MapDisplaySettingsModel::deleteView(const QString& name)
{
    const int row = findView(name);
    if (row < 0)
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_displaySettings.erase(m_displaySettings.begin() + row);
    endRemoveRows();
    emit modelChanged();
}

std::vector<MapDisplaySettings> MapDisplaySettingsModel::getSettings() const
{
    return m_displaySettings;
}

int MapDisplaySettingsModel::findView(const QString& name) const
{
    for (std::size_t row = 0; row < m_displaySettings.size(); ++row) {
        if (m_displaySettings[row].name == name)
            return static_cast<int>(row);
    }
    return -1;
}
