#include "ControllerObjectsProvider.h"

#include <exception/MissingEntity>
#include <log/Log2>
#include <qt/Strings>

#include <stdexcept>

namespace oculon {

ControllerObjectsProvider::ControllerObjectsProvider(QObject* parent)
    : QObject(parent)
{
}

int ControllerObjectsProvider::count() const
{
    return static_cast<int>(m_controllers.size());
}

const ControllerObject& ControllerObjectsProvider::controller(int index) const
{
    if (index < 0)
        throw std::out_of_range("controller index below 0");
    return m_controllers.at(static_cast<std::size_t>(index));
}

ControllerObject& ControllerObjectsProvider::operator[](int index)
{
    return m_controllers[static_cast<std::size_t>(index)];
}

ControllerObject ControllerObjectsProvider::controller(const DeviceId& id) const
{
    return m_controllers[static_cast<std::size_t>(findController(id))];
}

void ControllerObjectsProvider::addController(const DeviceId& id, const QString& name)
{
    const int index = count();
    emit aboutToInsert(index);
    ControllerObject record;
    record.deviceId = id;
    record.name = name;
    m_controllers.push_back(std::move(record));
    emit inserted(index);
}

void ControllerObjectsProvider::removeController(const DeviceId& id)
{
    try {
        const int index = findController(id);
        emit aboutToRemove(index);
        m_controllers.erase(m_controllers.begin() + index);
        emit removed(index);
    } catch (const std::exception& error) {
        APPKIT_LOG(appkit::logger::SeverityLevel::Warning) << "Failed to remove controller: " << error.what();
    }
}

void ControllerObjectsProvider::updateDeviceId(const DeviceId& prevId, const DeviceId& id)
{
    change(prevId, [&id](ControllerObject& record) { record.deviceId = id; });
}

int ControllerObjectsProvider::findController(const DeviceId& id) const
{
    for (std::size_t i = 0; i < m_controllers.size(); ++i) {
        if (m_controllers[i].deviceId == id)
            return static_cast<int>(i);
    }
    BOOST_THROW_EXCEPTION(exception::MissingEntity()
                          << exception::ExceptionInfo("Controller not found, uid: \"" + strings::toUtf8(id) + "\""));
}

void ControllerObjectsProvider::updateController(int position)
{
    emit updated(position);
}

template<typename Change>
void ControllerObjectsProvider::change(const DeviceId& id, Change&& apply)
{
    const int position = findController(id);
    apply(m_controllers[static_cast<std::size_t>(position)]);
    updateController(position);
}

void ControllerObjectsProvider::setServices(const DeviceId& id, const QList<ControllerObject::ServiceInfo>& services)
{
    change(id, [&](ControllerObject& record) { record.services = services; });
}

void ControllerObjectsProvider::setServiceVersions(const DeviceId& id, const QVariantMap& versions)
{
    change(id, [&](ControllerObject& record) { record.serviceVersions = versions; });
}

void ControllerObjectsProvider::setImages(const DeviceId& id, const QList<ControllerObject::ImageInfo>& images)
{
    change(id, [&](ControllerObject& record) { record.images = images; });
}

void ControllerObjectsProvider::setDiskState(const DeviceId& id, const ControllerObject::DiskInfo& state)
{
    change(id, [&](ControllerObject& record) { record.diskState = state; });
}

void ControllerObjectsProvider::setSystemState(const DeviceId& id, const QString& state)
{
    change(id, [&](ControllerObject& record) { record.systemState = state; });
}

void ControllerObjectsProvider::setMemoryState(const DeviceId& id, const ControllerObject::MemoryInfo& state)
{
    change(id, [&](ControllerObject& record) { record.memoryState = state; });
}

void ControllerObjectsProvider::setCpuLoad(const DeviceId& id, const QString& load)
{
    change(id, [&](ControllerObject& record) { record.cpuLoad = load; });
}

void ControllerObjectsProvider::setInfo(const DeviceId& id, const QString& version, const QString& revision)
{
    change(id, [&](ControllerObject& record) {
        record.version = version;
        record.revision = revision;
    });
}

void ControllerObjectsProvider::setNetworkSettings(const DeviceId& id, const QVariantMap& settings)
{
    change(id, [&](ControllerObject& record) { record.network = settings; });
}

void ControllerObjectsProvider::setDeveloperMode(const DeviceId& id, const QString& mode)
{
    change(id, [&](ControllerObject& record) { record.developerMode = mode; });
}

void ControllerObjectsProvider::setVpnEnabled(const DeviceId& id, bool enabled)
{
    change(id, [&](ControllerObject& record) { record.development.vpn = enabled; });
}

void ControllerObjectsProvider::setSshEnabled(const DeviceId& id, bool enabled)
{
    change(id, [&](ControllerObject& record) { record.development.ssh = enabled; });
}

void ControllerObjectsProvider::setSambaEnabled(const DeviceId& id, bool enabled)
{
    change(id, [&](ControllerObject& record) { record.development.samba = enabled; });
}

void ControllerObjectsProvider::setCameraWebInterfaceEnabled(const DeviceId& id, bool enabled)
{
    change(id, [&](ControllerObject& record) { record.development.cameraWebInterface = enabled; });
}

void ControllerObjectsProvider::setVideoRecordEnabled(const DeviceId& id, bool enabled)
{
    change(id, [&](ControllerObject& record) { record.development.videoRecord = enabled; });
}

void ControllerObjectsProvider::setPortFilteringEnabled(const DeviceId& id, bool enabled)
{
    change(id, [&](ControllerObject& record) { record.development.portFiltering = enabled; });
}

} // namespace oculon
