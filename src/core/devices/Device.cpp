#include "core/devices/Device.h"
#include "core/devices/LoginKeeper.h"

#include "core/IdUtility.h"
#include "core/camera/ApiClientCamera.h"
#include "core/radar/ApiClientRadar.h"

#include <QPointer>

namespace orvexcore {

namespace {

/// The login of every new device until the operator sets another.
const http::Credentials defaultCredentials {QStringLiteral("admin"), QString()};

const QString idKey = QStringLiteral("id");
const QString nameKey = QStringLiteral("name");
const QString enabledKey = QStringLiteral("enabled");
const QString networkKey = QStringLiteral("network");
const QString authConnectionKey = QStringLiteral("auth_connection");
const QString refreshTokenKey = QStringLiteral("refresh_token");
const QString credentialsKey = QStringLiteral("credentials");
const QString radarKey = QStringLiteral("radar");
const QString cameraKey = QStringLiteral("camera");
const QString cameraDeviceKey = QStringLiteral("camera_device");
const QString generalKey = QStringLiteral("general");

} // namespace

Device::Device(const QString& name, Model::Value model, const http::ConnectionSettings& connectionSettings)
    : m_id(generateDeviceId())
    , m_name(name)
    , m_enabled(false)
    , m_settings(std::make_unique<DeviceSettings>(CameraSettings(), DeviceGeneralSettings()))
    , m_connection(std::make_unique<DeviceConnection>(connectionSettings, m_id))
    , m_authentication(
          std::make_unique<DeviceAuthentication>(connectionSettings, defaultCredentials, http::Token(), m_id))
    , m_radar(std::make_shared<ApiClientRadar>(m_connection.get(), RadarSettings(model)))
    , m_camera(std::make_shared<ApiClientCamera>(m_connection.get(), CameraSettings()))
{
    init();
}

Device::Device(ID id, QString name, bool enabled, std::unique_ptr<DeviceSettings> settings, RadarSettings radarSettings,
               CameraSettings cameraSettings, std::unique_ptr<DeviceConnection> connection,
               std::unique_ptr<DeviceAuthentication> authentication)
    : m_id(std::move(id))
    , m_name(std::move(name))
    , m_enabled(enabled)
    , m_settings(std::move(settings))
    , m_connection(std::move(connection))
    , m_authentication(std::move(authentication))
    , m_radar(std::make_shared<ApiClientRadar>(m_connection.get(), std::move(radarSettings)))
    , m_camera(std::make_shared<ApiClientCamera>(m_connection.get(), std::move(cameraSettings)))
{
    init();
    if (m_enabled) {
        m_connection->start(false);
        m_authentication->start();
    }
}

Device::Device(Device&& other) noexcept = default;
Device& Device::operator=(Device&& other) noexcept = default;
Device::~Device() = default;

void Device::init()
{
    // The handlers hold the owned objects, not the device, so moving the device keeps them valid.
    DeviceConnection* connection = m_connection.get();
    DeviceAuthentication* authentication = m_authentication.get();
    QObject::connect(
        authentication, &DeviceAuthentication::stateChanged, authentication,
        [connection, authentication](DeviceAuthenticationState::Value state) {
            if (state == DeviceAuthenticationState::SUCCESS)
                connection->setAccessToken(authentication->tokens().accessToken);
            connection->setLoggedIn(state == DeviceAuthenticationState::SUCCESS);
        },
        Qt::DirectConnection);
    // Only the token held now, refused by the service, drops the login: a request that went out
    // before the login answered carried none or an older one, and its 401 says nothing about the
    // tokens held now. A new login follows by itself with the refresh token, or the credentials
    // held in this run (a child of the login, it ends with it, before the connection).
    QPointer<DeviceConnection> guardedConnection(connection);
    auto* keeper = new LoginKeeper(
        authentication,
        {[guardedConnection] {
             return guardedConnection ? guardedConnection->timings().retry : ConnectionTimings().retry;
         },
         [guardedConnection] { return guardedConnection && guardedConnection->isStarted(); }});
    QObject::connect(connection, &DeviceConnection::tokenRejected, keeper, &LoginKeeper::tokenRefused,
                     Qt::DirectConnection);
}

Device::ID Device::id() const
{
    return m_id;
}

void Device::setId(const ID& id)
{
    m_id = id;
}

QString Device::name() const
{
    return m_name;
}

bool Device::enabled() const
{
    return m_enabled;
}

void Device::setEnabled(bool enabled)
{
    m_enabled = enabled;
}

DeviceSettings& Device::settings() const
{
    return *m_settings;
}

DeviceConnection& Device::connection() const
{
    return *m_connection;
}

DeviceAuthentication& Device::authentication() const
{
    return *m_authentication;
}

Radar& Device::radar()
{
    return *m_radar;
}

const Radar& Device::radar() const
{
    return *m_radar;
}

std::weak_ptr<Radar> Device::weakRadar() const
{
    return m_radar;
}

Vizor& Device::camera()
{
    return *m_camera;
}

const Vizor& Device::camera() const
{
    return *m_camera;
}

std::weak_ptr<Vizor> Device::weakCamera() const
{
    return m_camera;
}

Device Device::fromJson(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    auto id = json::fromObject<QString>(object, idKey);
    auto name = json::fromObject<QString>(object, nameKey);
    const auto enabled = json::fromObject<bool>(object, enabledKey);
    const auto network = json::fromObject<http::ConnectionSettings>(object, networkKey);
    const auto authConnection = json::fromObject<http::ConnectionSettings>(object, authConnectionKey);
    auto refreshToken = json::fromObject<http::Token>(object, refreshTokenKey);
    const auto credentials = json::fromObject<http::Credentials>(object, credentialsKey);
    auto radar = json::fromObject<RadarSettings>(object, radarKey);
    auto camera = json::fromObject<CameraSettings>(object, cameraKey);
    auto cameraDevice = json::fromObjectWithDefault(object, cameraDeviceKey, CameraSettings());
    auto general = json::fromObjectWithDefault(object, generalKey, DeviceGeneralSettings());

    auto settings = std::make_unique<DeviceSettings>(std::move(cameraDevice), std::move(general));
    auto connection = std::make_unique<DeviceConnection>(network, name);
    auto authentication
        = std::make_unique<DeviceAuthentication>(authConnection, credentials, std::move(refreshToken), name);
    return Device(std::move(id), std::move(name), enabled, std::move(settings), std::move(radar), std::move(camera),
                  std::move(connection), std::move(authentication));
}

QJsonValue Device::toJson() const
{
    QJsonObject object;
    object.insert(idKey, m_id);
    object.insert(nameKey, m_name);
    object.insert(enabledKey, m_enabled);
    object.insert(networkKey, json::toValue(m_connection->networkSettings()));
    object.insert(authConnectionKey, json::toValue(m_authentication->connectionSettings()));
    object.insert(refreshTokenKey, json::toValue(m_authentication->tokens().refreshToken));
    object.insert(credentialsKey, json::toValue(m_authentication->credentials()));
    object.insert(radarKey, json::toValue(m_radar->settings()));
    object.insert(cameraKey, json::toValue(m_camera->settings()));
    object.insert(cameraDeviceKey, json::toValue(m_settings->camera()));
    object.insert(generalKey, json::toValue(m_settings->general()));
    return object;
}

} // namespace orvexcore

template<>
QJsonValue ToJsonConverter<orvexcore::Device>::convert(const orvexcore::Device& device)
{
    return device.toJson();
}

template<>
orvexcore::Device FromJsonConverter<orvexcore::Device>::get(const QJsonValue& json)
{
    return orvexcore::Device::fromJson(json);
}
