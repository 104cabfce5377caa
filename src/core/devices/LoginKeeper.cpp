#include "core/devices/LoginKeeper.h"

#include <algorithm>
#include <utility>

namespace orvexcore {

LoginKeeper::LoginKeeper(DeviceAuthentication* authentication, Connection connection)
    : QObject(authentication)
    , m_authentication(authentication)
    , m_connection(std::move(connection))
{
    m_timer.setSingleShot(true);
    // A coarse timer may fire a few per cent early: the retry interval is a lower bound.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &LoginKeeper::loginIfDue);
    connect(m_authentication, &DeviceAuthentication::stateChanged, this, &LoginKeeper::onStateChanged,
            Qt::DirectConnection);
    connect(m_authentication, &DeviceAuthentication::loggedOut, this, &LoginKeeper::onLoggedOut, Qt::DirectConnection);
}

LoginKeeper::~LoginKeeper() = default;

void LoginKeeper::tokenRefused()
{
    // A login under way answers for every request refused before it: it brings the next token.
    // Refused credentials are the operator's to mend.
    const auto state = m_authentication->state();
    if (state == DeviceAuthenticationState::PROGRESS
        || (state == DeviceAuthenticationState::FAILURE && m_authentication->failure() == http::AuthFailure::Refused))
        return;
    // Only the access token was refused: the refresh token, where one is held, brings a new one
    // without the password (which a connection may not hold in this run).
    dropAccessToken();
    m_owed = true;
    loginAfter(std::chrono::milliseconds(0));
}

void LoginKeeper::reset()
{
    m_resetting = true;
    m_authentication->reset();
    m_resetting = false;
}

void LoginKeeper::dropAccessToken()
{
    m_resetting = true;
    m_authentication->dropAccessToken();
    m_resetting = false;
}

bool LoginKeeper::credentialsHeld() const
{
    if (m_authentication->credentials().login.isEmpty())
        return false;
    return !m_connection.passwordHeld || m_connection.passwordHeld();
}

void LoginKeeper::onLoggedOut()
{
    // The operator logged the connection out (or asks a new login, which follows at once), also
    // while IDLE waiting for a retry, where the reset announces no state.
    if (m_resetting)
        return;
    m_owed = false;
    m_resetFirst = false;
    m_timer.stop();
}

void LoginKeeper::onStateChanged(DeviceAuthenticationState::Value state)
{
    switch (state) {
    case DeviceAuthenticationState::PROGRESS:
        m_timer.stop();
        break;
    case DeviceAuthenticationState::SUCCESS:
        m_owed = false;
        m_timer.stop();
        break;
    case DeviceAuthenticationState::FAILURE:
        switch (m_authentication->failure()) {
        case http::AuthFailure::Unreachable:
        case http::AuthFailure::ServerError:
            m_owed = true;
            loginAfter(m_connection.retryInterval());
            break;
        case http::AuthFailure::Refused:
            // A refused refresh token is a refused token: the credentials may still be good, where
            // there are any (a login without a password would only be refused in turn).
            // Refused credentials only the operator can mend.
            if (!m_authentication->tokens().refreshToken.value.isEmpty() && credentialsHeld()) {
                m_owed = true;
                m_resetFirst = true;
                loginAfter(std::chrono::milliseconds(0));
                break;
            }
            [[fallthrough]];
        default:
            m_owed = false;
            m_timer.stop();
            break;
        }
        break;
    default:
        break;
    }
}

void LoginKeeper::loginAfter(std::chrono::milliseconds notBefore)
{
    std::chrono::milliseconds wait = notBefore;
    if (m_lastStart.isValid()) {
        const std::chrono::milliseconds sinceStart(m_lastStart.elapsed());
        wait = std::max(wait, m_connection.retryInterval() - sinceStart);
    }
    // Never inside the state's announcement that led here: its other listeners come first.
    wait = std::max(wait, std::chrono::milliseconds(0));
    if (!m_timer.isActive() || std::chrono::milliseconds(m_timer.remainingTime()) < wait)
        m_timer.start(wait);
}

void LoginKeeper::loginIfDue()
{
    m_timer.stop();
    if (!m_owed || m_authentication->state() == DeviceAuthenticationState::PROGRESS
        || m_authentication->state() == DeviceAuthenticationState::SUCCESS) {
        m_resetFirst = false;
        return;
    }
    // However the timer kept time, no login starts within a retry interval of the last one.
    if (m_lastStart.isValid()) {
        const std::chrono::milliseconds sinceStart(m_lastStart.elapsed());
        const std::chrono::milliseconds retry = m_connection.retryInterval();
        if (sinceStart < retry) {
            m_timer.start(retry - sinceStart);
            return;
        }
    }
    const bool resetFirst = std::exchange(m_resetFirst, false);
    if (!m_connection.started())
        return;
    if (resetFirst)
        reset();
    // Without a refresh token, nor a login name and password, there is nothing to log in with:
    // the state stays IDLE and says so.
    if (m_authentication->tokens().refreshToken.value.isEmpty() && !credentialsHeld())
        return;
    m_lastStart.start();
    m_authentication->start();
}

} // namespace orvexcore
