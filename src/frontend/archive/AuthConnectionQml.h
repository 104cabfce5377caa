#pragma once

#include <core/devices/DeviceAuthentication.h>

#include <rest/HttpWsConnection>

#include <QObject>
#include <QVariantMap>

#include <gsl/pointers>

namespace orvex {
namespace archive {
namespace frontend {

/// The archive server's address, login and states for the settings page. Owns neither the
/// connection nor the login; start-up's wiring stores what changes.
class AuthConnectionQml : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool connectOnStartup READ connectOnStartup WRITE setConnectOnStartup NOTIFY connectOnStartupChanged)
    Q_PROPERTY(zelt::rest::ConnectionState::Value connectionState READ connectionState NOTIFY connectionStateChanged)
    Q_PROPERTY(orvexcore::DeviceAuthenticationState::Value authenticationState READ authenticationState NOTIFY
                   authenticationStateChanged)

public:
    /// Both must outlive the object.
    AuthConnectionQml(gsl::not_null<zelt::rest::HttpWsConnection*> connection,
                      gsl::not_null<orvexcore::DeviceAuthentication*> authentication, bool connectOnStartup,
                      QObject* parent = nullptr);
    ~AuthConnectionQml() override;

    /// {"host", "port"}: the REST address, also the login's; the WebSocket moves to the host with
    /// its own port. A new address drops the login's tokens, which belong to the old server. An
    /// empty host is refused; a missing or non-positive port keeps the current one.
    Q_INVOKABLE void setAddress(const QVariantMap& address);
    Q_INVOKABLE QVariantMap address() const;
    /// {"login", "password"} for the next login; starts none.
    Q_INVOKABLE void setAuth(const QVariantMap& auth);
    Q_INVOKABLE QVariantMap auth() const;
    Q_INVOKABLE void reauth();
    Q_INVOKABLE void reconnect();

    bool connectOnStartup() const;
    void setConnectOnStartup(bool connectOnStartup);
    zelt::rest::ConnectionState::Value connectionState() const;
    orvexcore::DeviceAuthenticationState::Value authenticationState() const;

signals:
    void connectionStateChanged(zelt::rest::ConnectionState::Value state);
    void authenticationStateChanged(orvexcore::DeviceAuthenticationState::Value state);
    void connectOnStartupChanged(bool connectOnStartup);

private:
    void setupConnectionControl();

    gsl::not_null<zelt::rest::HttpWsConnection*> m_connection;
    gsl::not_null<orvexcore::DeviceAuthentication*> m_authentication;
    bool m_connectOnStartup;
};

} // namespace frontend
} // namespace archive
} // namespace orvex
