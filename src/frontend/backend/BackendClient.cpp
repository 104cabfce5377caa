#include "frontend/backend/BackendClient.h"

#include <core/HttpUtility.h>

#include <json/JsonParser>
#include <log/Log2>
#include <qt/Strings>

namespace oculon {

using appkit::logger::SeverityLevel;
using orvexcore::DeviceConnection;
using orvexcore::DeviceConnectionState;
using orvexcore::OperationResult;

namespace {

const QString playerSourcesRoute = QStringLiteral("radar/get_player_sources");

void logNotFound(const QString& operation, const ID& id)
{
    APPKIT_LOG(SeverityLevel::Error) << "Failed to send " << operation << " request: device " << id << " not found";
}

void ignoreReply(const QJsonObject&) { }

void logFailure(const QString& operation, int code, const QString& text)
{
    APPKIT_LOG(SeverityLevel::Warning) << QStringLiteral("%1 failed: %2 (%3)").arg(operation, text).arg(code);
}

/// Runs \a call; its outcome goes to \a handler (on success), then to the connection's operation
/// results, and a failure to the log.
void sendReported(DeviceConnection& connection, http::Call& call, const QString& operation,
                  const BackendSettingsClient::ReplyHandler& handler)
{
    // A 401 to a request that carried no token, or an older one, must not cost the device its login.
    const QString sentToken = connection.accessToken().value;
    DeviceConnection* target = &connection;
    call.onSuccess([target, operation, handler, sentToken](const QJsonObject& reply) {
            handler(reply);
            target->reportOperationResult(operation, OperationResult::SUCCESS, sentToken);
        })
        .onError([target, operation, sentToken](int code, const QString& text) {
            const auto result = orvexcore::toOperationResult(static_cast<http::HttpCode>(code));
            target->reportOperationResult(operation, result, sentToken);
            logFailure(operation, code, text);
        })
        .run();
}

} // namespace

BackendClient::BackendClient(gsl::not_null<orvexcore::DeviceManager*> deviceManager)
    : m_deviceManager(deviceManager)
{ }

BackendClient::~BackendClient() = default;

void BackendClient::sendPlayerCmd(const ID& id, int command)
{
    post(id, QStringLiteral("radar/control_player"), QJsonObject {{QStringLiteral("player_command"), command}});
}

void BackendClient::setPlayerSource(const ID& id, const QUrl& source)
{
    post(id, QStringLiteral("radar/set_player_source"),
         QJsonObject {{QStringLiteral("player_source"), json::toValue(source)}});
}

void BackendClient::getPlayerSources(const ID& id, PlayerSourcesHandler handler)
{
    const auto device = m_deviceManager->find(id);
    if (device == m_deviceManager->end()) {
        logNotFound(playerSourcesRoute, id);
        handler({});
        return;
    }
    DeviceConnection& connection = device->connection();
    if (connection.state() != DeviceConnectionState::CONNECTED)
        return;
    connection.httpClient()
        .httpGet(playerSourcesRoute)
        .onSuccess([handler](const QJsonObject& reply) { parsePlayerSources(reply, handler); })
        .onError([](int code, const QString& text) { logFailure(playerSourcesRoute, code, text); })
        .run();
}

void BackendClient::setPlayerRepeatEnabled(const ID& id, bool enabled)
{
    post(id, QStringLiteral("radar/set_player_repeat_enabled"), QJsonObject {{QStringLiteral("enabled"), enabled}});
}

void BackendClient::setupPrioritizer(const QJsonObject& params)
{
    postToEveryDevice(QStringLiteral("device/setup_prioritizer"), params);
}

void BackendClient::setupFiltration(const orvexcore::FiltrationSettings& settings)
{
    postToEveryDevice(QStringLiteral("device/setup_filtration"),
                      QJsonObject {{QStringLiteral("filtration"), json::toValue(settings)}});
}

void BackendClient::setAlarmSettings(const orvexcore::AlarmSettings& settings)
{
    postToEveryDevice(QStringLiteral("device/set_alarm_settings"),
                      QJsonObject {{QStringLiteral("alarm"), json::toValue(settings)}});
}

void BackendClient::setCameraAddress(const ID& id, const orvexcore::NetworkAddress& address)
{
    post(id, QStringLiteral("camera/set_address"), QJsonObject {{QStringLiteral("address"), json::toValue(address)}});
}

void BackendClient::serviceSettings(const ID& id, const ReplyHandler& handler)
{
    get(id, QStringLiteral("device/get_service_settings"), handler);
}

void BackendClient::deviceUnitInfoList(const ID& id, const ReplyHandler& handler)
{
    get(id, QStringLiteral("device/get_unit_info_list"), handler);
}

void BackendClient::deviceId(const ID& id, const ReplyHandler& handler)
{
    get(id, QStringLiteral("device/get_device_id"), handler);
}

void BackendClient::switchDeviceOn(const ID& id)
{
    post(id, QStringLiteral("device/switch_on"), QJsonObject());
}

void BackendClient::switchDeviceOff(const ID& id)
{
    post(id, QStringLiteral("device/switch_off"), QJsonObject());
}

void BackendClient::setupBlankZones(const QJsonObject& params)
{
    postToEveryDevice(QStringLiteral("device/setup_blank_zones"), params);
}

void BackendClient::setupLogicalZones(const QJsonObject& params)
{
    postToEveryDevice(QStringLiteral("device/setup_logical_zones"), params);
}

void BackendClient::post(const ID& id, const QString& operation, const QJsonObject& body)
{
    const auto device = m_deviceManager->find(id);
    if (device == m_deviceManager->end()) {
        logNotFound(operation, id);
        return;
    }
    DeviceConnection* connection = &device->connection();
    if (connection->state() != DeviceConnectionState::CONNECTED)
        return;
    sendReported(*connection, connection->httpClient().httpPost(operation, body), operation, ignoreReply);
}

void BackendClient::get(const ID& id, const QString& operation, const ReplyHandler& handler)
{
    const auto device = m_deviceManager->find(id);
    if (device == m_deviceManager->end()) {
        logNotFound(operation, id);
        handler(QJsonObject());
        return;
    }
    DeviceConnection* connection = &device->connection();
    if (connection->state() != DeviceConnectionState::CONNECTED)
        return;
    sendReported(*connection, connection->httpClient().httpGet(operation), operation, handler);
}

void BackendClient::postToEveryDevice(const QString& operation, const QJsonObject& body)
{
    // Ids first: post() finds each device again, as a single request does.
    std::vector<ID> ids;
    for (auto it = m_deviceManager->begin(); it != m_deviceManager->end(); ++it)
        ids.push_back(it->id());
    for (const ID& id : ids)
        post(id, operation, body);
}

void BackendClient::parsePlayerSources(const QJsonObject& object, const PlayerSourcesHandler& handler)
{
    try {
        if (!object.contains(QStringLiteral("type"))
            || json::fromObject<QString>(object, QStringLiteral("type")) != QStringLiteral("player_sources")) {
            APPKIT_LOG(SeverityLevel::Warning) << "Invalid radar/get_player_sources response";
            return;
        }
        handler(json::fromObject<QList<QUrl>>(object, QStringLiteral("data")));
    } catch (const std::exception& error) {
        APPKIT_LOG(SeverityLevel::Warning) << "Invalid radar/get_player_sources response" << error.what();
    }
}

} // namespace oculon
