#pragma once

#include <http/HttpMethod>
#include <http/Types>

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace http {
class WebSocketServer;
}

namespace zelttest {

/// What a fake device answers on one route instead of its normal reply.
enum class FakeFault {
    None,
    Delay,            ///< waits, then answers normally
    Unauthorized,     ///< 401 "Token is not valid"
    Forbidden,        ///< 403 "Operation not permitted"
    ServerError,      ///< 500 "Internal server error"
    NonJsonBody,      ///< 200, content type JSON, body that is not JSON
    WrongContentType, ///< 200, a JSON body sent as "text/plain"
    DropConnection,   ///< headers sent, then the connection is closed mid-body
    Status,           ///< the status given with the fault, with the body "Fake status <status>"
    EmptyBody,        ///< 200 with an empty body
    Hold,             ///< (setNextFault only) waits until release() lets it go (60 s at most), then answers
};

struct FakeDeviceOptions
{
    /// Loopback address that both servers bind; each fake device of a test gets its own.
    QString address = QStringLiteral("127.0.0.1");
    /// 0 lets the system choose.
    int httpPort = 0;
    /// Device services push on this fixed port; 0 lets the system choose (for tests that do
    /// not go through a device connection).
    int webSocketPort = 23502;
    std::chrono::seconds accessLifetime{3600};
    std::chrono::seconds refreshLifetime{86400};
};

/// A device service on loopback, built on the real route, login and WebSocket servers.
/// Logins: Basic with any accepted login and password (an empty password included) or Bearer with
/// a refresh token it issued. Every route requires an access token it issued and still valid.
/// Routes are registered before start(); replies, faults and credentials may change at any time.
class FakeDevice : public QObject
{
    Q_OBJECT

public:
    using RouteFunction = std::function<QJsonObject(const QJsonObject&)>;

    explicit FakeDevice(FakeDeviceOptions options = FakeDeviceOptions(), QObject* parent = nullptr);
    ~FakeDevice() override;

    void acceptCredentials(const QString& login, const QString& password);
    void clearCredentials();

    /// A route answering \a reply; its request bodies are recorded.
    void addRoute(http::HttpMethod::Value method, const QString& path, const QJsonObject& reply = QJsonObject());
    void addRoute(http::HttpMethod::Value method, const QString& path, RouteFunction function);
    /// Replaces the canned reply of a route added with addRoute.
    void setReply(const QString& path, const QJsonObject& reply);
    /// \a path is the route ("device/get_device_id" or "login"). Every fault waits \a delay
    /// first; Status answers \a status.
    void setFault(const QString& path, FakeFault fault, std::chrono::milliseconds delay = std::chrono::milliseconds(0),
                  int status = 0);
    /// The fault of every route that has none of its own, the login excepted (so that a client
    /// still gets in and then meets the fault).
    void setFaultOfEveryRoute(FakeFault fault, std::chrono::milliseconds delay = std::chrono::milliseconds(0),
                              int status = 0);
    /// Sets a fault from a program option "route=status[@delay-ms]": the status, or an empty 200
    /// for status 0, after the optional delay.
    void setFaultOption(const QString& option);
    /// The same for the next arrival on \a path only (queued: each call covers one more arrival);
    /// the faults set with setFault apply again afterwards. Scripts answers out of order, e.g. a
    /// 403 that comes 300 ms late while a later request is answered at once.
    void setNextFault(const QString& path, FakeFault fault,
                      std::chrono::milliseconds delay = std::chrono::milliseconds(0), int status = 0);
    /// Arrivals on \a path held so far by a Hold fault, released ones included.
    int held(const QString& path) const;
    /// Lets the held arrival number \a index on \a path (0 for the first held) answer; answers
    /// thus leave in the order the test chooses.
    void release(const QString& path, int index);

    /// Binds both servers; throws when either address is taken.
    void start();

    http::ConnectionSettings httpSettings() const;
    int webSocketPort() const;

    /// After start(), on the device's thread: its HTTP server alone ends (requests being served
    /// finish first; its port is then closed, so a request meets a refused connection), and comes
    /// back on the same port with its routes, tokens, faults and records, as a web service that
    /// restarts beside a push channel that goes on.
    void closeHttp();
    void reopenHttp();
    /// After start(), on the device's thread: its WebSocket server alone ends (every peer's
    /// connection closes and the port refuses; pushes meanwhile reach nobody), and comes back on
    /// the same port.
    void closeWebSocket();
    void reopenWebSocket();

    /// One request as it arrived, before any fault: the method and the path as sent (still
    /// percent-encoded, with its query). Its body is among requests() of its route.
    struct RawRequest
    {
        QString method;
        QString path;
        /// The login to which the request's bearer token was issued as an access token; empty
        /// without one, or for a token not issued here as one.
        QString bearerLogin = QString();
    };
    /// Every request that reached the server, in arrival order.
    QList<RawRequest> rawRequests() const;

    /// Called on a server thread with each request once its body has been read, just before its
    /// answer (a fault's too) is written: method, path as sent and body. Set before start().
    using RequestObserver = std::function<void(const QString&, const QString&, const QByteArray&)>;
    void observeRequests(RequestObserver observer);

    /// Bodies received on \a path, in arrival order.
    QList<QJsonObject> requests(const QString& path) const;
    /// Requests that reached \a path so far, counted on arrival (before any fault or delay).
    int arrivals(const QString& path) const;
    int loginCount() const;
    /// The login name to which \a accessToken was issued (also once revoked); empty for a token
    /// not issued here.
    QString loginOf(const QString& accessToken) const;
    /// Every access token issued stops being valid (the next request gets 401).
    void revokeTokens();
    /// Every token issued, refresh tokens included, stops being valid.
    void revokeAllTokens();
    /// Takes the tokens \a other issued as its own: a server back after an outage that kept its
    /// sessions.
    void adoptTokensOf(const FakeDevice& other);
    /// Logins that came with a login name and password (Basic), accepted or not, so far.
    int passwordLogins() const;

    /// Called from a route function on its server thread: the answer it makes is cut off, its
    /// headers sent and then the connection closed mid-body, as a server that fails while it
    /// answers does.
    static void cutThisAnswer();

    /// Pushes \a object to every WebSocket peer as it is.
    void push(const QJsonObject& object);
    /// Pushes {"type": type} merged with \a data.
    void pushTopic(const QString& type, const QJsonObject& data = QJsonObject());
    int webSocketPeers() const;

signals:
    void peerConnected();
    void peerDisconnected();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace zelttest
