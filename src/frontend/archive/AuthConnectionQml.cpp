#include "frontend/archive/AuthConnectionQml.h"

#include <log/Log2>

namespace orvex {
namespace archive {
namespace frontend {

using appkit::logger::SeverityLevel;

namespace {

const QString hostKey = QStringLiteral("host");
const QString portKey = QStringLiteral("port");
const QString loginKey = QStringLiteral("login");
const QString passwordKey = QStringLiteral("password");

} // namespace

AuthConnectionQml::AuthConnectionQml(gsl::not_null<zelt::rest::HttpWsConnection*> connection,
                                     gsl::not_null<orvexcore::DeviceAuthentication*> authentication,
                                     bool connectOnStartup, QObject* parent)
    : QObject(parent)
    , m_connection(connection)
    , m_authentication(authentication)
    , m_connectOnStartup(connectOnStartup)
{
    setupConnectionControl();
}

AuthConnectionQml::~AuthConnectionQml() = default;

void AuthConnectionQml::setAddress(const QVariantMap& address)
{
    http::ConnectionSettings settings = m_connection->httpSettings();
    const QString host = address.value(hostKey).toString();
    if (host.isEmpty()) {
        APPKIT_LOG(SeverityLevel::Warning) << "Archive address without a host refused";
        return;
    }
    settings.host = host;
    bool converted = false;
    const int port = address.value(portKey).toInt(&converted);
    if (converted && port > 0)
        settings.port = port;
    if (settings == m_connection->httpSettings())
        return;
    m_connection->setHttpSettings(settings);
    http::ConnectionSettings webSocket = m_connection->webSocketSettings();
    webSocket.host = settings.host;
    m_connection->setWebSocketSettings(webSocket);
    // The tokens were issued by the old server: neither a later start nor this run may send them
    // to the new one.
    m_authentication->setConnectionSettings(settings);
    m_authentication->reset();
}

QVariantMap AuthConnectionQml::address() const
{
    const http::ConnectionSettings settings = m_connection->httpSettings();
    return {{hostKey, settings.host}, {portKey, settings.port}};
}

void AuthConnectionQml::setAuth(const QVariantMap& auth)
{
    m_authentication->setCredentials(
        http::Credentials {auth.value(loginKey).toString(), auth.value(passwordKey).toString()});
}

QVariantMap AuthConnectionQml::auth() const
{
    const http::Credentials credentials = m_authentication->credentials();
    return {{loginKey, credentials.login}, {passwordKey, credentials.password}};
}

void AuthConnectionQml::reauth()
{
    m_authentication->restart();
}

void AuthConnectionQml::reconnect()
{
    m_connection->restart(false);
}

bool AuthConnectionQml::connectOnStartup() const
{
    return m_connectOnStartup;
}

void AuthConnectionQml::setConnectOnStartup(bool connectOnStartup)
{
    if (m_connectOnStartup == connectOnStartup)
        return;
    m_connectOnStartup = connectOnStartup;
    emit connectOnStartupChanged(connectOnStartup);
}

zelt::rest::ConnectionState::Value AuthConnectionQml::connectionState() const
{
    return m_connection->state();
}

orvexcore::DeviceAuthenticationState::Value AuthConnectionQml::authenticationState() const
{
    return m_authentication->state();
}

void AuthConnectionQml::setupConnectionControl()
{
    connect(m_connection.get(), &zelt::rest::HttpWsConnection::stateChanged, this,
            [this](zelt::rest::ConnectionState::Value state) { emit connectionStateChanged(state); });
    connect(m_authentication.get(), &orvexcore::DeviceAuthentication::stateChanged, this,
            [this](orvexcore::DeviceAuthenticationState::Value state) { emit authenticationStateChanged(state); });
}

} // namespace frontend
} // namespace archive
} // namespace orvex
