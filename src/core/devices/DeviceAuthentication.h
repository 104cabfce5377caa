#pragma once

#include "core/devices/DeviceAuthenticationState.h"

#include <http/AuthHttpClient>
#include <http/Types>

#include <QObject>

namespace orvexcore {

/// Token login against one server: asks the login client for a token pair, holds it and tells
/// its state. It never renews a token by itself. Only the answer of the last login started
/// counts: one that a later login or a reset superseded is dropped, tokens and state untouched.
class DeviceAuthentication : public QObject
{
    Q_OBJECT

public:
    using State = DeviceAuthenticationState::Value;

    DeviceAuthentication(const http::ConnectionSettings& settings, const http::Credentials& credentials,
                         http::Token refreshToken, const QString& name, QObject* parent = nullptr);
    ~DeviceAuthentication() override;

    http::AuthTokens tokens() const;
    State state() const;
    /// Why the last failed login failed; meaningful while the state is FAILURE.
    http::AuthFailure failure() const { return m_failure; }

    void setConnectionSettings(const http::ConnectionSettings& settings);
    http::ConnectionSettings connectionSettings() const;
    void setCredentials(const http::Credentials& credentials);
    http::Credentials credentials() const;

public slots:
    /// Logs in with the held refresh token, or with login and password when there is none.
    void start();
    /// Forgets both tokens and logs in with login and password.
    void restart();
    /// Forgets both tokens, drops the answer of any login under way and goes back to IDLE.
    void reset();
    /// Forgets the access token only and goes back to IDLE: the service refused it, while the
    /// refresh token may still bring a new one without the password.
    void dropAccessToken();

signals:
    void stateChanged(orvexcore::DeviceAuthenticationState::Value state);
    void settingsChanged();
    /// After every reset, also one in IDLE, which changes no state and so announces none: a login
    /// that was owed is owed no more.
    void loggedOut();

private:
    bool setState(State state);
    void resetTokens();

    http::AuthTokens m_tokens;
    http::AuthHttpClient* m_httpClient;
    State m_state = DeviceAuthenticationState::IDLE;
    QString m_name;
    http::AuthFailure m_failure = http::AuthFailure::Other;
    /// The login client's number of the login whose answer counts; 0 while none does.
    quint64 m_login = 0;
};

} // namespace orvexcore
