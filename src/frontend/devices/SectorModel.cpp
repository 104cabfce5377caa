#include "frontend/devices/SectorModel.h"

#include "core/radar/RadarTraits.h"

namespace {

constexpr int sectorRows = 6;

} // namespace

SectorModel::SectorModel(oculon::RadarWorkzone& workzone, Model::Value model, QObject* parent)
    : QAbstractListModel(parent)
    , m_workzone(workzone)
    , m_model(model)
{ }

int SectorModel::rowCount(const QModelIndex& parent) const
{
    // A list: its rows have no children, or views and model checks would look for them forever.
    return parent.isValid() ? 0 : sectorRows;
}

QVariant SectorModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= sectorRows)
        return {};
    const int sector = index.row();
    switch (role) {
    case SelectedRole:
        return m_workzone.sectorEnabled(sector);
    case SectorNumberRole:
        return m_workzone.realSectorNumber(sector);
    case StartRole:
        return m_workzone.isStartSector(sector);
    default:
        return {};
    }
}

QHash<int, QByteArray> SectorModel::roleNames() const
{
    return {{SelectedRole, "sectorSelected"}, {SectorNumberRole, "sectorNumber"}, {StartRole, "isStartSector"}};
}

DeviceType::Value SectorModel::deviceType() const
{
    return m_workzone.deviceType;
}

void SectorModel::setDeviceType(DeviceType::Value deviceType)
{
    m_workzone.deviceType = deviceType;
    emit deviceTypeChanged(deviceType);
    emit minRangeChanged(minRange());
    emit maxRangeChanged(maxRange());
    announceAllRows();
}

Sector::Value SectorModel::startSector() const
{
    return m_workzone.startSector;
}

void SectorModel::setStartSector(Sector::Value startSector)
{
    m_workzone.startSector = startSector;
    emit startSectorChanged(startSector);
    announceAllRows();
}

int SectorModel::minRange() const
{
    return oculon::RadarTraits::minRange(m_model);
}

int SectorModel::maxRange() const
{
    return oculon::RadarTraits::maxRange(m_model, m_workzone.deviceType);
}

void SectorModel::forcedUpdate()
{
    beginResetModel();
    endResetModel();
}

void SectorModel::announceAllRows()
{
    emit dataChanged(index(0), index(sectorRows - 1), {});
}
