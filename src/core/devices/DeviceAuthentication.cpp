#include "core/devices/DeviceAuthentication.h"

#include <http/AuthHttpClient>
#include <log/Log2>
#include <qt/Strings>

namespace orvexcore {

using appkit::logger::SeverityLevel;

DeviceAuthentication::DeviceAuthentication(const http::ConnectionSettings& settings,
                                           const http::Credentials& credentials, http::Token refreshToken,
                                           const QString& name, QObject* parent)
    : QObject(parent)
    , m_httpClient(new http::AuthHttpClient(settings, credentials, this))
    , m_name(name)
{
    m_tokens.refreshToken = std::move(refreshToken);
    // Queued from the login worker; with this object as context an answer that arrives after
    // its destruction is dropped. So is one of a login superseded since: it was made with
    // credentials, an address or a refresh token no longer held, and arriving after the login
    // that replaced it, it would change the tokens without a new SUCCESS to hand them on.
    connect(m_httpClient, &http::AuthHttpClient::authenticated, this,
            [this](const http::AuthTokens& tokens, quint64 login) {
                if (login != m_login)
                    return;
                m_tokens = tokens;
                setState(DeviceAuthenticationState::SUCCESS);
            });
    connect(m_httpClient, &http::AuthHttpClient::authenticationFailed, this,
            [this](http::AuthFailure failure, quint64 login) {
                if (login != m_login)
                    return;
                m_failure = failure;
                setState(DeviceAuthenticationState::FAILURE);
            });
}

DeviceAuthentication::~DeviceAuthentication() = default;

http::AuthTokens DeviceAuthentication::tokens() const
{
    return m_tokens;
}

DeviceAuthentication::State DeviceAuthentication::state() const
{
    return m_state;
}

void DeviceAuthentication::setConnectionSettings(const http::ConnectionSettings& settings)
{
    m_httpClient->setConnectionSettings(settings);
    emit settingsChanged();
}

http::ConnectionSettings DeviceAuthentication::connectionSettings() const
{
    return m_httpClient->connectionSettings();
}

void DeviceAuthentication::setCredentials(const http::Credentials& credentials)
{
    m_httpClient->setCredentials(credentials);
    emit settingsChanged();
}

http::Credentials DeviceAuthentication::credentials() const
{
    return m_httpClient->credentials();
}

void DeviceAuthentication::start()
{
    setState(DeviceAuthenticationState::PROGRESS);
    m_login = m_httpClient->authenticate(m_tokens.refreshToken);
}

void DeviceAuthentication::restart()
{
    reset();
    start();
}

void DeviceAuthentication::reset()
{
    resetTokens();
    m_login = 0;
    setState(DeviceAuthenticationState::IDLE);
    emit loggedOut();
}

void DeviceAuthentication::dropAccessToken()
{
    http::resetToken(m_tokens.accessToken);
    setState(DeviceAuthenticationState::IDLE);
}

bool DeviceAuthentication::setState(State state)
{
    if (state == m_state)
        return false;
    m_state = state;
    APPKIT_LOG(SeverityLevel::Debug) << "Device " << m_name << " authentication state set to "
                                     << DeviceAuthenticationState::toQString(state);
    emit stateChanged(state);
    return true;
}

void DeviceAuthentication::resetTokens()
{
    http::resetToken(m_tokens.accessToken);
    http::resetToken(m_tokens.refreshToken);
}

} // namespace orvexcore
