#include <rest/HttpWsConnection>

#include <log/Log2>
#include <qt/Strings>

#include <QWebSocket>

namespace zelt {
namespace rest {

using appkit::logger::SeverityLevel;
using orvexcore::ConnectionSupervisor;

HttpWsConnection::HttpWsConnection(http::ConnectionSettings httpSettings, http::ConnectionSettings webSocketSettings,
                                   QString name, QObject* parent)
    : QObject(parent)
    , m_httpSettings(std::move(httpSettings))
    , m_webSocketSettings(std::move(webSocketSettings))
    , m_name(std::move(name))
    , m_httpClient(new http::HttpClient(m_httpSettings, 2, this))
    , m_webSocket(new QWebSocket(QString(), QWebSocketProtocol::Version13, this))
    , m_webSocketClient(new http::WebSocketClientImpl(m_webSocket, this, false))
{
    ConnectionSupervisor::Hooks hooks;
    hooks.addressUsable = [this] { return http::testConnectionSettings(m_httpSettings); };
    hooks.webSocketUrl = [this] {
        return QUrl(QStringLiteral("ws://%1:%2").arg(m_webSocketSettings.host).arg(m_webSocketSettings.port),
                    QUrl::TolerantMode);
    };
    hooks.setPhase = [this](ConnectionSupervisor::Phase phase) {
        switch (phase) {
        case ConnectionSupervisor::Phase::Connecting:
            return setState(ConnectionState::CONNECTING);
        case ConnectionSupervisor::Phase::Connected:
            return setState(ConnectionState::CONNECTED);
        case ConnectionSupervisor::Phase::Disconnected:
            break;
        }
        return setState(ConnectionState::DISCONNECTED);
    };
    m_supervisor = new ConnectionSupervisor(QStringLiteral("Connection "), m_name, m_webSocket, std::move(hooks), this);
}

HttpWsConnection::~HttpWsConnection()
{
    // The socket goes with the children below and may report its closing while it goes: the
    // supervisor must not hear it, since this object is no longer whole by then.
    delete m_supervisor;
    // Nor the message client: the pushes still waiting in it have nobody to reach now, and
    // handling them here would hold up the shutdown.
    delete m_webSocketClient;
}

void HttpWsConnection::setHttpSettings(http::ConnectionSettings settings)
{
    if (settings == m_httpSettings)
        return;
    m_httpSettings = std::move(settings);
    // Drops the token too: it belongs to the previous server; the next login gives one for this one.
    m_httpClient->setSettings(m_httpSettings);
    http::resetToken(m_accessToken);
    emit httpSettingsChanged(m_httpSettings);
}

http::ConnectionSettings HttpWsConnection::httpSettings() const
{
    return m_httpSettings;
}

void HttpWsConnection::setWebSocketSettings(http::ConnectionSettings settings)
{
    if (settings == m_webSocketSettings)
        return;
    m_webSocketSettings = std::move(settings);
    emit webSocketSettingsChanged(m_webSocketSettings);
    restart(false);
}

http::ConnectionSettings HttpWsConnection::webSocketSettings() const
{
    return m_webSocketSettings;
}

void HttpWsConnection::setAccessToken(const http::Token& token)
{
    m_accessToken = token;
    m_httpClient->setAuthToken(token.value);
}

http::HttpClient& HttpWsConnection::httpClient() const
{
    return *m_httpClient;
}

http::WebSocketClient& HttpWsConnection::webSocketClient() const
{
    return *m_webSocketClient;
}

HttpWsConnection::State HttpWsConnection::state() const
{
    return m_state;
}

void HttpWsConnection::reportOperationResult(const QString& operation, OperationResult::Value code) const
{
    emit operationResultReceived(operation, code);
}

void HttpWsConnection::reportOperationResult(const QString& operation, OperationResult::Value code,
                                             const QString& sentToken) const
{
    emit operationResultReceived(operation, code);
    if (code == OperationResult::UNAUTHORIZED && !sentToken.isEmpty() && sentToken == m_accessToken.value)
        emit tokenRejected(operation);
}

const orvexcore::ConnectionTimings& HttpWsConnection::timings() const
{
    return m_supervisor->timings();
}

bool HttpWsConnection::isStarted() const
{
    return m_supervisor->isRunning();
}

void HttpWsConnection::setTimings(const orvexcore::ConnectionTimings& timings)
{
    m_supervisor->setTimings(timings);
}

void HttpWsConnection::start(bool timeout)
{
    m_supervisor->start(timeout);
}

void HttpWsConnection::stop()
{
    m_supervisor->stop();
}

void HttpWsConnection::restart(bool timeout)
{
    m_supervisor->restart(timeout);
}

bool HttpWsConnection::setState(State state)
{
    if (state == m_state)
        return false;
    m_state = state;
    APPKIT_LOG(SeverityLevel::Debug) << "Connection " << m_name << " state set to "
                                     << ConnectionState::toQString(state);
    emit stateChanged(state);
    return true;
}

} // namespace rest
} // namespace zelt
