#include "core/devices/DeviceManager.h"
#include "core/utils/BadFile.h"

#include <exception/DuplicateEntity>
#include <json/JsonUtilities>
#include <log/Log2>
#include <qt/Strings>

#include <QFile>

#include <algorithm>

namespace orvexcore {

using appkit::logger::SeverityLevel;

namespace {

const QString devicesKey = QStringLiteral("devices");

} // namespace

DeviceManager::DeviceManager(QObject* parent)
    : QObject(parent)
{ }

DeviceManager::~DeviceManager() = default;

DeviceManagerImpl::DeviceManagerImpl(const QString& cacheFileName, QObject* parent)
    : DeviceManager(parent)
    , m_cacheFileName(cacheFileName)
{
    load();
}

DeviceManagerImpl::~DeviceManagerImpl()
{
    save();
}

DeviceManager::Iterator DeviceManagerImpl::insert(Device device)
{
    if (findById(device.id()) != m_devices.end()) {
        BOOST_THROW_EXCEPTION(exception::DuplicateEntity() << exception::ExceptionInfo(strings::toUtf8(device.id())));
    }
    m_devices.push_back(std::make_unique<Device>(std::move(device)));
    Device& inserted = *m_devices.back();
    connectDevice(inserted);
    emit this->inserted(inserted);
    return wrapIter(m_devices.end() - 1);
}

void DeviceManagerImpl::remove(const ID& id)
{
    const auto position = findById(id);
    // The device list offers only held ids; an unknown one leaves the registry as it is.
    if (position == m_devices.end())
        return;
    // The record is destroyed only after the removal was announced: listeners still read it.
    const std::unique_ptr<Device> record = std::move(*position);
    m_devices.erase(position);
    emit removed(id);
}

DeviceManager::Iterator DeviceManagerImpl::begin()
{
    return wrapIter(m_devices.begin());
}

DeviceManager::Iterator DeviceManagerImpl::end()
{
    return wrapIter(m_devices.end());
}

DeviceManager::Iterator DeviceManagerImpl::find(const ID& id)
{
    return wrapIter(findById(id));
}

bool DeviceManagerImpl::contains(const ID& id) const
{
    return findById(id) != m_devices.end();
}

size_t DeviceManagerImpl::size() const
{
    return m_devices.size();
}

void DeviceManagerImpl::load()
{
    if (!QFile::exists(m_cacheFileName)) {
        APPKIT_LOG(SeverityLevel::Info) << "No device list in " << m_cacheFileName << " yet";
        return;
    }
    try {
        const QJsonObject object = json::fromFile(m_cacheFileName);
        auto devices = json::fromObject<std::vector<Device>>(object, devicesKey);
        for (Device& device : devices)
            m_devices.push_back(std::make_unique<Device>(std::move(device)));
        for (const auto& device : m_devices)
            connectDevice(*device);
        return;
    } catch (const std::exception& error) {
        APPKIT_LOG(SeverityLevel::Warning) << "Unable to load devices: " << error.what();
    }
    // Whatever was read is dropped; the file the operator had is kept under another name before
    // the next save may write over its place.
    m_devices.clear();
    if (!orvex::utils::keepBadFile(m_cacheFileName, "Device list"))
        m_saveBlocked = true;
}

void DeviceManagerImpl::save() const
{
    if (m_saveBlocked)
        return;
    try {
        QJsonArray devices;
        for (const auto& device : m_devices)
            devices.append(device->toJson());
        QJsonObject object;
        object.insert(devicesKey, devices);
        json::toFile(object, m_cacheFileName, json::FileAccess::OwnerOnly);
    } catch (const std::exception& error) {
        APPKIT_LOG(SeverityLevel::Warning) << "Unable to save devices: " << error.what();
    }
}

DeviceManagerImpl::Devices::iterator DeviceManagerImpl::findById(const ID& id)
{
    return std::find_if(m_devices.begin(), m_devices.end(), [&id](const auto& device) { return device->id() == id; });
}

DeviceManagerImpl::Devices::const_iterator DeviceManagerImpl::findById(const ID& id) const
{
    return std::find_if(m_devices.begin(), m_devices.end(), [&id](const auto& device) { return device->id() == id; });
}

DeviceManager::Iterator DeviceManagerImpl::wrapIter(Devices::iterator position)
{
    return Iterator(std::make_shared<oculon::IteratorPrivatePointerVector<Devices>>(position));
}

void DeviceManagerImpl::connectDevice(Device& device)
{
    connect(&device.connection(), &DeviceConnection::settingsChanged, this, [this] { save(); });
    connect(&device.authentication(), &DeviceAuthentication::settingsChanged, this, [this] { save(); });
    connect(&device.settings(), &DeviceSettings::cameraChanged, this, [this] { save(); });
    connect(&device.settings(), &DeviceSettings::generalSettingsChanged, this, [this] { save(); });
}

} // namespace orvexcore
