#include "core/devices/DeviceConnection.h"

#include <log/Log2>
#include <qt/Strings>

#include <QWebSocket>

namespace orvexcore {

using appkit::logger::SeverityLevel;

namespace {

constexpr int httpThreadCount = 2;

} // namespace

DeviceConnection::DeviceConnection(http::ConnectionSettings networkSettings, QString name, QObject* parent)
    : QObject(parent)
    , m_networkSettings(std::move(networkSettings))
    , m_name(std::move(name))
    , m_httpClient(new http::HttpClient(m_networkSettings, httpThreadCount, this))
    , m_webSocket(new QWebSocket(QString(), QWebSocketProtocol::Version13, this))
    , m_webSocketClient(new http::WebSocketClientImpl(m_webSocket, this, false))
{
    ConnectionSupervisor::Hooks hooks;
    hooks.addressUsable = [this] { return http::testConnectionSettings(m_networkSettings); };
    hooks.webSocketUrl = [this] { return webSocketUrl(); };
    hooks.setPhase = [this](ConnectionSupervisor::Phase phase) {
        switch (phase) {
        case ConnectionSupervisor::Phase::Connecting:
            return setState(DeviceConnectionState::CONNECTING);
        case ConnectionSupervisor::Phase::Connected:
            return setState(DeviceConnectionState::CONNECTED);
        case ConnectionSupervisor::Phase::Disconnected:
            break;
        }
        return setState(DeviceConnectionState::DISCONNECTED);
    };
    m_supervisor = new ConnectionSupervisor(QStringLiteral("Device "), m_name, m_webSocket, std::move(hooks), this);
}

DeviceConnection::~DeviceConnection()
{
    // The socket goes with the children below and may report its closing while it goes: the
    // supervisor must not hear it, since this object is no longer whole by then.
    delete m_supervisor;
    // Nor the message client: the pushes still waiting in it have nobody to reach now, and
    // handling them here would hold up the shutdown.
    delete m_webSocketClient;
}

void DeviceConnection::setNetworkSettings(http::ConnectionSettings settings)
{
    const bool sameServer = settings == m_networkSettings;
    m_networkSettings = std::move(settings);
    m_httpClient->setSettings(m_networkSettings);
    // The HTTP client forgets its bearer token on every change of settings. The same server
    // keeps accepting it; another server never gets this device's token.
    if (sameServer)
        m_httpClient->setAuthToken(m_accessToken.value);
    else
        http::resetToken(m_accessToken);
    emit settingsChanged(m_networkSettings);
}

http::ConnectionSettings DeviceConnection::networkSettings() const
{
    return m_networkSettings;
}

void DeviceConnection::setAccessToken(const http::Token& token)
{
    m_accessToken = token;
    m_httpClient->setAuthToken(m_accessToken.value);
}

void DeviceConnection::setLoggedIn(bool loggedIn)
{
    m_loggedIn = loggedIn;
    sendReadyIfOwed();
}

bool DeviceConnection::isReadyForRequests() const
{
    return m_state == DeviceConnectionState::CONNECTED && m_loggedIn;
}

http::HttpClient& DeviceConnection::httpClient() const
{
    return *m_httpClient;
}

http::WebSocketClient& DeviceConnection::webSocketClient() const
{
    return *m_webSocketClient;
}

DeviceConnection::State DeviceConnection::state() const
{
    return m_state;
}

void DeviceConnection::reportOperationResult(const QString& operation, OperationResult::Value code) const
{
    reportOperationResult(operation, code, m_accessToken.value);
}

void DeviceConnection::reportOperationResult(const QString& operation, OperationResult::Value code,
                                             const QString& sentToken) const
{
    emit operationResultReceived(operation, code);
    if (code == OperationResult::UNAUTHORIZED && !sentToken.isEmpty() && sentToken == m_accessToken.value) {
        m_requestsOwed = m_state == DeviceConnectionState::CONNECTED;
        emit tokenRejected(operation);
    }
}

void DeviceConnection::setTimings(const ConnectionTimings& timings)
{
    m_supervisor->setTimings(timings);
}

const ConnectionTimings& DeviceConnection::timings() const
{
    return m_supervisor->timings();
}

bool DeviceConnection::isStarted() const
{
    return m_supervisor->isRunning();
}

void DeviceConnection::start(bool timeout)
{
    m_supervisor->start(timeout);
}

void DeviceConnection::stop()
{
    m_supervisor->stop();
}

void DeviceConnection::restart(bool timeout)
{
    m_supervisor->restart(timeout);
}

bool DeviceConnection::setState(State state)
{
    if (state == m_state)
        return false;
    m_state = state;
    APPKIT_LOG(SeverityLevel::Debug) << "Device " << m_name << " state set to "
                                     << DeviceConnectionState::toQString(state);
    m_requestsOwed = state == DeviceConnectionState::CONNECTED;
    emit stateChanged(state);
    sendReadyIfOwed();
    return true;
}

void DeviceConnection::sendReadyIfOwed()
{
    if (!m_requestsOwed || !isReadyForRequests())
        return;
    m_requestsOwed = false;
    emit readyForRequests();
}

QUrl DeviceConnection::webSocketUrl() const
{
    return QUrl(QStringLiteral("ws://%1:%2").arg(m_networkSettings.host).arg(webSocketPort), QUrl::TolerantMode);
}

} // namespace orvexcore
