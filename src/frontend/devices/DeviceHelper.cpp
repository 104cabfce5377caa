#include "frontend/devices/DeviceHelper.h"

#include <log/Log2>

#include <exception>
#include <memory>

using appkit::logger::SeverityLevel;
using orvexcore::DeviceAuthenticationState;
using orvexcore::DeviceConnectionState;
using orvexcore::DeviceState;
using orvexcore::OperationResult;

// Looks the device of \a id up into \a device; an unknown uid is logged at Error in the calling
// operation's name ("<what>device <id> not found").
#define DEVICE_HELPER_FIND(device, id, what) \
    const auto device = m_deviceManager->find(id); \
    const bool device##Missing = device == m_deviceManager->end(); \
    if (device##Missing) \
    APPKIT_LOG(SeverityLevel::Error) << what "device " << id << " not found"

namespace {

const QString hostKey = QStringLiteral("host");
const QString portKey = QStringLiteral("port");
const QString loginKey = QStringLiteral("login");
const QString passwordKey = QStringLiteral("password");
const QString switchOnRoute = QStringLiteral("device/switch_on");
const QString switchOffRoute = QStringLiteral("device/switch_off");

} // namespace

DeviceHelper::DeviceHelper(gsl::not_null<oculon::BackendSettingsClient*> client,
                           gsl::not_null<orvexcore::DeviceManager*> deviceManager, const QVariantMap& defaultSettings,
                           QObject* parent)
    : QObject(parent)
    , m_client(client)
    , m_deviceManager(deviceManager)
    , m_defaultSettings(defaultSettings)
{
    for (auto it = m_deviceManager->begin(); it != m_deviceManager->end(); ++it)
        connectDevice(*it);
}

DeviceHelper::~DeviceHelper() = default;

void DeviceHelper::connectDevice(const orvexcore::Device& device)
{
    // The handlers share the uid: the device wiring may rename the device to its service's id,
    // and the pages only know a device by the uid it has now.
    auto uid = std::make_shared<QString>(device.id());
    orvexcore::DeviceConnection* connection = &device.connection();
    // Ends with the device, which takes its connection along.
    connect(m_deviceManager.get(), &orvexcore::DeviceManager::idChanged, connection,
            [uid](const orvexcore::Device::ID& previous, const orvexcore::Device::ID& current) {
                if (*uid == previous)
                    *uid = current;
            });
    connect(connection, &orvexcore::DeviceConnection::stateChanged, this,
            [this, uid](DeviceConnectionState::Value state) { emit connectionStateChanged(*uid, state); });
    connect(connection, &orvexcore::DeviceConnection::operationResultReceived, this,
            [this, uid](const QString& operation, OperationResult::Value code) {
                emit operationResultReceived(*uid, operation, code);
            });
    connect(&device.authentication(), &orvexcore::DeviceAuthentication::stateChanged, this,
            [this, uid](DeviceAuthenticationState::Value state) { emit authenticationStateChanged(*uid, state); });
    connect(&device.settings(), &orvexcore::DeviceSettings::generalSettingsChanged, this,
            [this, uid](const orvexcore::DeviceGeneralSettings& settings) {
                emit deviceStateChanged(*uid, settings.state);
            });
}

QString DeviceHelper::addDevice(const QString& name, Model::Value model, const QString& host, int port)
{
    try {
        orvexcore::Device device(name, model, http::ConnectionSettings {host, port});
        const auto inserted = m_deviceManager->insert(std::move(device));
        connectDevice(*inserted);
        return inserted->id();
    } catch (const std::exception& error) {
        APPKIT_LOG(SeverityLevel::Error) << "Failed to add device " << name << ": " << error.what();
        return QString();
    }
}

void DeviceHelper::removeDevice(const QString& id)
{
    try {
        m_deviceManager->remove(id);
    } catch (const std::exception& error) {
        // A receiver of the registry's signal failed; the device is gone all the same.
        APPKIT_LOG(SeverityLevel::Error) << "Failed to remove device " << id << ": " << error.what();
    }
}

QStringList DeviceHelper::devices()
{
    QStringList ids;
    for (auto it = m_deviceManager->begin(); it != m_deviceManager->end(); ++it)
        ids.append(it->id());
    return ids;
}

QVariant DeviceHelper::firstDevice()
{
    if (m_deviceManager->size() == 0)
        return QVariant();
    return QVariant(m_deviceManager->begin()->id());
}

QString DeviceHelper::name(const QString& id)
{
    DEVICE_HELPER_FIND(device, id, "Failed to get name: ");
    return deviceMissing ? QString() : device->name();
}

Model::Value DeviceHelper::model(const QString& id)
{
    DEVICE_HELPER_FIND(device, id, "Failed to get model: ");
    return deviceMissing ? Model::UNKNOWN : device->radar().model();
}

void DeviceHelper::setAddress(const QString& id, const QVariantMap& address)
{
    DEVICE_HELPER_FIND(device, id, "Failed to set address: ");
    if (deviceMissing)
        return;
    const http::ConnectionSettings settings {address.value(hostKey).toString(), address.value(portKey).toInt()};
    device->connection().setNetworkSettings(settings);
    device->authentication().setConnectionSettings(settings);
}

QVariantMap DeviceHelper::address(const QString& id) const
{
    DEVICE_HELPER_FIND(device, id, "Failed to get address: ");
    if (deviceMissing)
        return QVariantMap();
    const http::ConnectionSettings settings = device->connection().networkSettings();
    return QVariantMap {{hostKey, settings.host}, {portKey, settings.port}};
}

void DeviceHelper::setAuth(const QString& id, const QVariantMap& auth)
{
    DEVICE_HELPER_FIND(device, id, "Failed to set credentials: ");
    if (deviceMissing)
        return;
    device->authentication().setCredentials(
        http::Credentials {auth.value(loginKey).toString(), auth.value(passwordKey).toString()});
}

QVariantMap DeviceHelper::auth(const QString& id) const
{
    DEVICE_HELPER_FIND(device, id, "Failed to get credentials: ");
    if (deviceMissing)
        return QVariantMap();
    const http::Credentials credentials = device->authentication().credentials();
    return QVariantMap {{loginKey, credentials.login}, {passwordKey, credentials.password}};
}

void DeviceHelper::setConnectionEnabled(const QString& id, bool enabled)
{
    DEVICE_HELPER_FIND(device, id, "Failed to set connection enabled state: ");
    if (deviceMissing)
        return;
    const bool wasEnabled = device->enabled();
    device->setEnabled(enabled);
    if (enabled) {
        device->connection().start(false);
        device->authentication().start();
    } else {
        device->connection().stop();
        device->authentication().reset();
    }
    if (enabled != wasEnabled)
        emit connectionEnabledChanged(id, enabled);
}

bool DeviceHelper::connectionEnabled(const QString& id) const
{
    DEVICE_HELPER_FIND(device, id, "Failed to get connection enabled state: ");
    return deviceMissing ? false : device->enabled();
}

void DeviceHelper::reauth(const QString& id) const
{
    DEVICE_HELPER_FIND(device, id, "Failed to reset authentication: ");
    if (!deviceMissing && device->enabled())
        device->authentication().restart();
}

void DeviceHelper::reconnect(const QString& id) const
{
    DEVICE_HELPER_FIND(device, id, "Failed to reset connection: ");
    if (!deviceMissing && device->enabled())
        device->connection().restart(false);
}

DeviceConnectionState::Value DeviceHelper::connectionState(const QString& id) const
{
    DEVICE_HELPER_FIND(device, id, "Failed to get connection state: ");
    return deviceMissing ? DeviceConnectionState::UNDEFINED : device->connection().state();
}

DeviceAuthenticationState::Value DeviceHelper::authenticationState(const QString& id) const
{
    DEVICE_HELPER_FIND(device, id, "Failed to get authentication state: ");
    return deviceMissing ? DeviceAuthenticationState::UNDEFINED : device->authentication().state();
}

QVariantMap DeviceHelper::defaultSettings() const
{
    return m_defaultSettings;
}

DeviceState::Value DeviceHelper::deviceState(const QString& id)
{
    DEVICE_HELPER_FIND(device, id, "Failed to get 'device state' parameter: ");
    return deviceMissing ? DeviceState::UNDEFINED : device->settings().general().state;
}

void DeviceHelper::switchOn(const QString& id)
{
    switchDevice(id, DeviceState::ON, "on");
}

void DeviceHelper::switchOff(const QString& id)
{
    switchDevice(id, DeviceState::OFF, "off");
}

void DeviceHelper::switchDevice(const QString& id, DeviceState::Value state, const char* direction)
{
    const auto send = [this, &id, state] {
        if (state == DeviceState::ON)
            m_client->switchDeviceOn(id);
        else
            m_client->switchDeviceOff(id);
    };
    DEVICE_HELPER_FIND(device, id, "Failed to set device state: ");
    if (deviceMissing) {
        // The client logs the request it cannot send too.
        send();
        return;
    }
    orvexcore::DeviceConnection* connection = &device->connection();
    if (connection->state() != DeviceConnectionState::CONNECTED) {
        // The client would drop the request; a state set here would never be confirmed.
        APPKIT_LOG(SeverityLevel::Warning)
            << "Failed to switch device " << id << " " << direction << ": the device is not connected";
        return;
    }
    orvexcore::DeviceSettings* settings = &device->settings();
    orvexcore::DeviceGeneralSettings general = settings->general();
    const DeviceState::Value previous = general.state;
    if (previous != state) {
        general.state = state;
        settings->setGeneral(general);
    }
    // The service's answer comes back as the route's operation result; a refusal puts the state
    // from before this switch back, unless a later change has replaced it since.
    const QString route = state == DeviceState::ON ? switchOnRoute : switchOffRoute;
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = connect(connection, &orvexcore::DeviceConnection::operationResultReceived, settings,
                    [once, route, settings, state, previous](const QString& operation, OperationResult::Value code) {
                        if (operation != route)
                            return;
                        QObject::disconnect(*once);
                        if (code == OperationResult::SUCCESS || previous == state)
                            return;
                        orvexcore::DeviceGeneralSettings current = settings->general();
                        if (current.state != state)
                            return;
                        current.state = previous;
                        settings->setGeneral(current);
                    });
    send();
}

void DeviceHelper::disableDeviceConnection(const QString& id)
{
    setConnectionEnabled(id, false);
    QVariantMap map = address(id);
    map.insert(hostKey, QString());
    setAddress(id, map);
    emit deviceConnectionDisabled(id);
}
