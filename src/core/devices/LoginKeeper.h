#pragma once

#include "core/devices/DeviceAuthentication.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace orvexcore {

/// Keeps one connection's login going without the operator. An access token that the service
/// refused drops the login to IDLE and starts a new one with the refresh token held, or with the
/// credentials held now where there is none; a login that could not reach the service, or met a
/// server error, is tried again a retry interval later. A refused refresh token falls back to the
/// credentials once, where a password is held; refused credentials stay FAILURE until the
/// operator acts. At most one login is in flight, at most one is started per retry interval,
/// and nothing is started while the connection is stopped or no login name is held.
/// A child of the login it keeps, and ends with it.
class LoginKeeper : public QObject
{
    Q_OBJECT

public:
    /// Asked at each decision, so that the connection's current settings count.
    struct Connection
    {
        /// The wait between two logins started here, and before another try of a failed one.
        std::function<std::chrono::milliseconds()> retryInterval;
        /// Whether the connection is meant to run (false once stopped).
        std::function<bool()> started;
        /// Whether a password is held for a login with the credentials. Unset: whenever a login
        /// name is held (a connection whose password is kept with its other settings).
        std::function<bool()> passwordHeld = {};
    };

    LoginKeeper(DeviceAuthentication* authentication, Connection connection);
    ~LoginKeeper() override;

public slots:
    /// A request that carried the current access token was answered 401.
    void tokenRefused();

private:
    void onStateChanged(DeviceAuthenticationState::Value state);
    /// The operator's reset, from any state: nothing is owed any more.
    void onLoggedOut();
    /// Drops the tokens and the state to IDLE, as the operator's reset does.
    void reset();
    /// Drops the refused access token and the state to IDLE; the refresh token stays.
    void dropAccessToken();
    /// Whether the credentials held can make a login: a login name and a password.
    bool credentialsHeld() const;
    /// Starts a login once \a notBefore has passed and the last login started here is a retry
    /// interval old.
    void loginAfter(std::chrono::milliseconds notBefore);
    void loginIfDue();

    DeviceAuthentication* m_authentication;
    Connection m_connection;
    QTimer m_timer;
    QElapsedTimer m_lastStart;
    /// A login is owed: a refused token or a failure worth another try, not yet answered.
    bool m_owed = false;
    /// The reset under way is this object's own, not the operator's.
    bool m_resetting = false;
    /// The owed login drops the held refresh token first.
    bool m_resetFirst = false;
};

} // namespace orvexcore
