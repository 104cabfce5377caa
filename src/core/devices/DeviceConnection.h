#pragma once

#include "core/devices/DeviceConnectionState.h"
#include "core/net/ConnectionSupervisor.h"

#include <core/properties/OperationResult.h>

#include <http/HttpClient>
#include <http/Types>
#include <http/WebSocketClient>

#include <QObject>

class QWebSocket;

namespace orvexcore {

/// One device's link to its device service: an HTTP client for REST calls and a WebSocket on
/// which the service pushes messages, kept alive by ping and pong and reopened after a loss.
/// Users send only while the state is CONNECTED; requests that carry the access token wait for
/// readyForRequests.
class DeviceConnection : public QObject
{
    Q_OBJECT

public:
    using State = DeviceConnectionState::Value;

    /// Device services push on this port whatever port their HTTP side uses.
    static constexpr int webSocketPort = 23502;

    DeviceConnection(http::ConnectionSettings networkSettings, QString name, QObject* parent = nullptr);
    ~DeviceConnection() override;

    /// Takes effect for the HTTP client at once and for the WebSocket at its next opening.
    void setNetworkSettings(http::ConnectionSettings settings);
    http::ConnectionSettings networkSettings() const;

    void setAccessToken(const http::Token& token);
    const http::Token& accessToken() const { return m_accessToken; }
    /// Whether the device's login holds a token that this connection sends; the device sets it
    /// after the token, so readyForRequests finds the new token in place.
    void setLoggedIn(bool loggedIn);
    /// CONNECTED and logged in.
    bool isReadyForRequests() const;

    http::HttpClient& httpClient() const;
    http::WebSocketClient& webSocketClient() const;
    State state() const;

    /// Publishes the outcome of one request sent through this connection.
    void reportOperationResult(const QString& operation, OperationResult::Value code) const;
    /// The same, with the access token the request carried (empty: none): only the token held
    /// now, refused by the service (UNAUTHORIZED), is announced by tokenRejected. A 401 to a
    /// request that carried no token, or an older one, says nothing about the token held now.
    void reportOperationResult(const QString& operation, OperationResult::Value code, const QString& sentToken) const;

    void setTimings(const ConnectionTimings& timings);
    const ConnectionTimings& timings() const;
    /// Started and not stopped since: connecting, connected or waiting to try again.
    bool isStarted() const;

public slots:
    void start(bool timeout = false);
    void stop();
    void restart(bool timeout = false);

signals:
    void stateChanged(orvexcore::DeviceConnectionState::Value state);
    void settingsChanged(http::ConnectionSettings settings);
    void operationResultReceived(const QString& operation, orvexcore::OperationResult::Value code) const;
    /// A request that carried the access token held now was answered UNAUTHORIZED.
    void tokenRejected(const QString& operation) const;
    /// The connection is CONNECTED and logged in, whichever came last: the moment for the
    /// requests that every connection owes its device service. Emitted once per connection, after
    /// stateChanged, and once more after each login that follows a refused token.
    void readyForRequests();

private:
    bool setState(State state);
    QUrl webSocketUrl() const;
    void sendReadyIfOwed();

    http::ConnectionSettings m_networkSettings;
    QString m_name;
    http::HttpClient* m_httpClient;
    QWebSocket* m_webSocket;
    http::WebSocketClientImpl* m_webSocketClient;
    State m_state = DeviceConnectionState::DISCONNECTED;
    ConnectionSupervisor* m_supervisor;
    http::Token m_accessToken;
    bool m_loggedIn = false;
    /// The requests of this connection have not gone out yet; a refused token owes them again.
    mutable bool m_requestsOwed = false;
};

} // namespace orvexcore
