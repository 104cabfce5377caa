#include "frontend/devices/DeviceModel.h"

#include "frontend/radar/RadarQml.h"

#include <log/Log2>

#include <iterator>

namespace {

using appkit::logger::SeverityLevel;

void logAdapterError(const char* adapter, int row)
{
    APPKIT_LOG(SeverityLevel::Error)
        << QStringLiteral("Failed to create %1 adapter: invalid index %2").arg(QLatin1String(adapter)).arg(row);
}

} // namespace

DeviceModel::DeviceModel(gsl::not_null<orvexcore::DeviceManager*> deviceManager, QObject* parent)
    : QAbstractListModel(parent)
    , m_deviceManager(deviceManager)
    , m_rowCount(static_cast<int>(deviceManager->size()))
{
    // The registry announces a device once it is in its list, so its row is already its own.
    connect(m_deviceManager.get(), &orvexcore::DeviceManager::inserted, this, [this](orvexcore::Device& device) {
        const int row = deviceIndexByUid(device.id());
        beginInsertRows(QModelIndex(), row, row);
        m_rowCount = static_cast<int>(m_deviceManager->size());
        endInsertRows();
    });
    connect(m_deviceManager.get(), &orvexcore::DeviceManager::removed, this, [this] {
        beginResetModel();
        m_rowCount = static_cast<int>(m_deviceManager->size());
        endResetModel();
    });
    // A device renamed to its service's id keeps its row; its uid changes.
    connect(m_deviceManager.get(), &orvexcore::DeviceManager::idChanged, this,
            [this](const orvexcore::Device::ID&, const orvexcore::Device::ID& current) {
                const int row = deviceIndexByUid(current);
                if (row < 0)
                    return;
                const QModelIndex changed = index(row, 0);
                emit dataChanged(changed, changed);
            });
}

DeviceModel::~DeviceModel() = default;

int DeviceModel::rowCount(const QModelIndex& parent) const
{
    // A list: rows have no children.
    if (parent.isValid())
        return 0;
    return m_rowCount;
}

QVariant DeviceModel::data(const QModelIndex& index, int role) const
{
    const DeviceIterator device = deviceByIndex(index);
    if (device == m_deviceManager->end())
        return QVariant();
    switch (role) {
    case UidRole:
        return device->id();
    case NameRole:
        return device->name();
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> DeviceModel::roleNames() const
{
    return {{UidRole, "uid"}, {NameRole, "name"}};
}

int DeviceModel::deviceIndexByUid(const QString& uid) const
{
    const auto distance = std::distance(m_deviceManager->begin(), m_deviceManager->find(uid));
    return distance < static_cast<long>(m_deviceManager->size()) ? static_cast<int>(distance) : -1;
}

oculon::RadarQml* DeviceModel::makeRadarAdapter(int row) const
{
    const DeviceIterator device = deviceByIndex(row);
    if (device == m_deviceManager->end()) {
        logAdapterError("radar", row);
        return nullptr;
    }
    return new oculon::RadarQml(device->weakRadar(), nullptr);
}

DeviceModel::DeviceIterator DeviceModel::deviceByIndex(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this || index.row() >= rowCount())
        return m_deviceManager->end();
    DeviceIterator device = m_deviceManager->begin();
    std::advance(device, index.row());
    return device;
}

DeviceModel::DeviceIterator DeviceModel::deviceByIndex(int row) const
{
    return deviceByIndex(index(row, 0));
}
