#include "FakeDevice.h"

#include <httplib.h>
// The resolver header that the library pulls in defines DELETE, which is a method name here.
#undef DELETE

#include <http/AuthHttpServer>
#include <http/HttpDefinitions>
#include <http/HttpExceptions>
#include <http/WebSocketServer>

#include <exception/General>

#include <QMap>
#include <QProcess>
#include <QSet>

#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace zelttest {

/// Gives the library server to the fake, which needs a pre-routing hook for fault injection.
class FakeHttpServer : public http::AuthHttpServer
{
public:
    using http::AuthHttpServer::AuthHttpServer;
    httplib::Server& library() { return *m_server; }
};

namespace {

const QString DeviceGroup = QStringLiteral("device");

[[noreturn]] void refuse(http::HttpCode status, const char* message)
{
    BOOST_THROW_EXCEPTION(exception::http::Exception() << exception::http::ResponseStatus(status)
                                                       << exception::http::ResponseMessage(message));
}

} // namespace

struct FakeDevice::Private : public http::AuthenticateMethod, public http::AuthorizeMethod
{
    struct Fault
    {
        FakeFault kind = FakeFault::None;
        std::chrono::milliseconds delay{0};
        int status = 0;
        /// A Hold fault's route and its number among the arrivals held there.
        QString route = QString();
        int heldIndex = -1;
    };

    http::AuthTokens issue(const QString& login)
    {
        http::AuthTokens tokens;
        tokens.accessToken = http::Token::generate(options.accessLifetime);
        tokens.refreshToken = http::Token::generate(options.refreshLifetime);
        accessTokens[tokens.accessToken.value] = tokens.accessToken;
        accessLogins[tokens.accessToken.value] = login;
        refreshTokens[tokens.refreshToken.value] = {tokens.refreshToken, login};
        ++logins;
        return tokens;
    }

    http::AuthTokens authenticate(const http::Credentials& credentials) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++passwordLogins;
        const auto found = credentialsTable.find(credentials.login);
        if (found == credentialsTable.end() || found->second != credentials.password)
            refuse(http::HttpCode::Unauthorized, "Wrong login or password");
        return issue(credentials.login);
    }

    http::AuthTokens refresh(const QString& refreshToken) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto found = refreshTokens.find(refreshToken);
        if (found == refreshTokens.end() || !http::testToken(found->second.first))
            refuse(http::HttpCode::Unauthorized, "Refresh token is not valid");
        const QString login = found->second.second;
        refreshTokens.erase(found);
        return issue(login);
    }

    http::Permissions getPermissions(const QString& token) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto found = accessTokens.find(token);
        if (found == accessTokens.end() || !http::testToken(found->second))
            return http::Permissions();
        return http::Permissions{{DeviceGroup}};
    }

    Fault faultOf(const std::string& requestPath)
    {
        const QString prefix = http::resolvePath(http::API_VERSION, QString());
        const QString path = QString::fromStdString(requestPath);
        if (!path.startsWith(prefix))
            return Fault();
        const QString route = path.mid(prefix.size());
        std::lock_guard<std::mutex> lock(mutex);
        ++arrived[route];
        auto next = nextFaults.find(route);
        if (next != nextFaults.end() && !next->isEmpty()) {
            Fault fault = next->takeFirst();
            if (fault.kind == FakeFault::Hold) {
                fault.route = route;
                fault.heldIndex = heldCount[route]++;
            }
            return fault;
        }
        if (!faults.contains(route) && route != QLatin1String(http::loginPath))
            return everyRoute;
        return faults.value(route);
    }

    /// Pre-routing hook: answers a faulty route itself, or lets the real handler run. The library
    /// reads a request's body only after this hook, so a faulty request that carries one is sent
    /// on to the fault route, which answers it once the body is in (and the observer can see it).
    httplib::Server::HandlerResponse inject(const httplib::Request& request, httplib::Response& response)
    {
        {
            const std::string authorization = request.get_header_value("Authorization");
            const std::string bearer = "Bearer ";
            std::lock_guard<std::mutex> lock(mutex);
            QString login;
            if (authorization.compare(0, bearer.size(), bearer) == 0) {
                const auto found = accessLogins.find(QString::fromStdString(authorization.substr(bearer.size())));
                if (found != accessLogins.end())
                    login = found->second;
            }
            raw.append(
                RawRequest {QString::fromStdString(request.method), QString::fromStdString(request.target), login});
        }
        const Fault fault = faultOf(request.path);
        if (fault.delay.count() > 0)
            std::this_thread::sleep_for(fault.delay);
        if (fault.kind == FakeFault::Hold) {
            // Bounded, so that a forgotten release never hangs a test.
            std::unique_lock<std::mutex> lock(mutex);
            releasedCondition.wait_for(lock, std::chrono::seconds(60), [&] {
                return closing || released.value(fault.route).contains(fault.heldIndex);
            });
        }
        if (fault.kind == FakeFault::None || fault.kind == FakeFault::Delay || fault.kind == FakeFault::Hold)
            return httplib::Server::HandlerResponse::Unhandled;
        if (carriesBody(request)) {
            pendingFault() = fault;
            // The request object is the server's own, only handed on as const.
            const_cast<httplib::Request&>(request).path = faultRoute;
            return httplib::Server::HandlerResponse::Unhandled;
        }
        answerFault(fault, response);
        return httplib::Server::HandlerResponse::Handled;
    }

    /// The methods whose body the library reads.
    static bool carriesBody(const httplib::Request& request)
    {
        return request.method == "POST" || request.method == "PUT" || request.method == "PATCH"
            || request.method == "DELETE";
    }

    /// The fault of the request in hand on this server thread, between the hook and the fault route.
    static Fault& pendingFault()
    {
        thread_local Fault fault;
        return fault;
    }

    static void answerFault(const Fault& fault, httplib::Response& response)
    {
        switch (fault.kind) {
        case FakeFault::None:
        case FakeFault::Delay:
        case FakeFault::Hold:
            break;
        case FakeFault::Status:
            response.status = fault.status;
            response.set_content("Fake status " + std::to_string(fault.status), "text/plain");
            break;
        case FakeFault::EmptyBody:
            response.status = 200;
            response.set_content(std::string(), http::jsonContentType);
            break;
        case FakeFault::Unauthorized:
            response.status = 401;
            response.set_content("Token is not valid", "text/plain");
            break;
        case FakeFault::Forbidden:
            response.status = 403;
            response.set_content("Operation not permitted", "text/plain");
            break;
        case FakeFault::ServerError:
            response.status = 500;
            response.set_content("Internal server error", "text/plain");
            break;
        case FakeFault::NonJsonBody:
            response.status = 200;
            response.set_content("this is not json", http::jsonContentType);
            break;
        case FakeFault::WrongContentType:
            response.status = 200;
            response.set_content("{\"ok\":true}", "text/plain");
            break;
        case FakeFault::DropConnection:
            response.status = 200;
            response.set_content_provider(
                1000, http::jsonContentType, [](size_t, size_t, httplib::DataSink&) { return false; });
            break;
        }
    }

    /// Whether the route function in hand on this server thread asked for its answer to be cut.
    static bool& cutAnswer()
    {
        thread_local bool cut = false;
        return cut;
    }

    /// A server with the hooks and every route added so far, on \a port.
    std::unique_ptr<FakeHttpServer> makeHttpServer(int port);
    /// A WebSocket server that counts \a owner's peers, on \a port.
    http::WebSocketServer* makeWebSocketServer(FakeDevice& owner, int port);

    /// Where the hook sends a faulty request with a body; no route of the protocol looks like it.
    static constexpr const char* faultRoute = "/fake-device/fault";

    FakeDeviceOptions options;
    std::unique_ptr<FakeHttpServer> server;
    http::WebSocketServer* webSocket = nullptr;
    int peers = 0;
    /// Installs each route added, on the server of the moment and on one made again.
    std::vector<std::function<void(FakeHttpServer&)>> routes;
    /// The ports bound by start(), kept while a server is closed.
    int httpPort = 0;
    int webSocketPort = 0;

    mutable std::mutex mutex;
    std::map<QString, QString> credentialsTable;
    std::map<QString, http::Token> accessTokens;
    std::map<QString, QString> accessLogins;
    std::map<QString, std::pair<http::Token, QString>> refreshTokens;
    QMap<QString, Fault> faults;
    Fault everyRoute;
    RequestObserver observer;
    QMap<QString, QList<Fault>> nextFaults;
    QMap<QString, int> heldCount;
    QMap<QString, QSet<int>> released;
    std::condition_variable releasedCondition;
    bool closing = false;
    QMap<QString, QJsonObject> replies;
    QMap<QString, QList<QJsonObject>> received;
    QMap<QString, int> arrived;
    QList<RawRequest> raw;
    int logins = 0;
    int passwordLogins = 0;
};

std::unique_ptr<FakeHttpServer> FakeDevice::Private::makeHttpServer(int port)
{
    auto server = std::make_unique<FakeHttpServer>(http::ConnectionSettings{options.address, port}, this, this,
                                                   nullptr);
    httplib::Server& library = server->library();
    library.set_pre_routing_handler(
        [this](const httplib::Request& request, httplib::Response& response) { return inject(request, response); });
    const auto answerPendingFault = [](const httplib::Request&, httplib::Response& response) {
        Private::answerFault(Private::pendingFault(), response);
    };
    library.Post(Private::faultRoute, answerPendingFault);
    library.Put(Private::faultRoute, answerPendingFault);
    library.Patch(Private::faultRoute, answerPendingFault);
    library.Delete(Private::faultRoute, answerPendingFault);
    // Runs before every answer is written, once the body (if any) has been read.
    library.set_post_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        if (std::exchange(Private::cutAnswer(), false)) {
            response.body.clear();
            Private::answerFault(Private::Fault {FakeFault::DropConnection}, response);
        }
        if (observer && !request.method.empty()) {
            observer(QString::fromStdString(request.method), QString::fromStdString(request.target),
                     QByteArray::fromStdString(request.body));
        }
    });
    // A server made again after closeHttp() serves the routes its first one had.
    for (const auto& install : routes)
        install(*server);
    return server;
}

http::WebSocketServer* FakeDevice::Private::makeWebSocketServer(FakeDevice& owner, int port)
{
    auto* made = new http::WebSocketServer(http::ConnectionSettings{options.address, port}, &owner);
    QObject::connect(made, &http::WebSocketServer::clientConnected, &owner, [this, &owner]() {
        ++peers;
        emit owner.peerConnected();
    });
    QObject::connect(made, &http::WebSocketServer::clientDisconnected, &owner, [this, &owner]() {
        --peers;
        emit owner.peerDisconnected();
    });
    return made;
}

FakeDevice::FakeDevice(FakeDeviceOptions options, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    d->options = std::move(options);
    d->server = d->makeHttpServer(d->options.httpPort);
    d->webSocket = d->makeWebSocketServer(*this, d->options.webSocketPort);
}

FakeDevice::~FakeDevice()
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->closing = true;
    }
    d->releasedCondition.notify_all();
    // Both servers go before the tables that their handlers use.
    d->server.reset();
    delete d->webSocket;
}

void FakeDevice::acceptCredentials(const QString& login, const QString& password)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->credentialsTable[login] = password;
}

void FakeDevice::clearCredentials()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->credentialsTable.clear();
}

void FakeDevice::addRoute(http::HttpMethod::Value method, const QString& path, const QJsonObject& reply)
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->replies[path] = reply;
    }
    addRoute(method, path, RouteFunction([this, path](const QJsonObject&) {
                 std::lock_guard<std::mutex> lock(d->mutex);
                 return d->replies.value(path);
             }));
}

void FakeDevice::addRoute(http::HttpMethod::Value method, const QString& path, RouteFunction function)
{
    const http::HttpRoute route{method, path, http::Permissions{{DeviceGroup}}};
    auto recorded = [this, path, function](const QJsonObject& body) {
        {
            std::lock_guard<std::mutex> lock(d->mutex);
            d->received[path].append(body);
        }
        return function(body);
    };
    std::function<void(FakeHttpServer&)> install = [route, recorded](FakeHttpServer& server) {
        if (route.method == http::HttpMethod::GET)
            server.addRoute(route, http::HttpServer::PlainHandler([recorded]() { return recorded(QJsonObject()); }));
        else
            server.addRoute(route, http::HttpServer::JsonHandler(recorded));
    };
    if (d->server)
        install(*d->server);
    d->routes.push_back(std::move(install));
}

void FakeDevice::cutThisAnswer()
{
    Private::cutAnswer() = true;
}

void FakeDevice::setReply(const QString& path, const QJsonObject& reply)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->replies[path] = reply;
}

void FakeDevice::setFaultOption(const QString& option)
{
    const QString route = option.section('=', 0, 0);
    const QString answer = option.section('=', 1);
    const int status = answer.section('@', 0, 0).toInt();
    const std::chrono::milliseconds delay(answer.section('@', 1).toInt());
    setFault(route, status == 0 ? FakeFault::EmptyBody : FakeFault::Status, delay, status);
}

void FakeDevice::setFault(const QString& path, FakeFault fault, std::chrono::milliseconds delay, int status)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->faults[path] = Private::Fault{fault, delay, status};
}

void FakeDevice::setFaultOfEveryRoute(FakeFault fault, std::chrono::milliseconds delay, int status)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->everyRoute = Private::Fault{fault, delay, status};
}

void FakeDevice::observeRequests(RequestObserver observer)
{
    d->observer = std::move(observer);
}

void FakeDevice::setNextFault(const QString& path, FakeFault fault, std::chrono::milliseconds delay, int status)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->nextFaults[path].append(Private::Fault {fault, delay, status});
}

int FakeDevice::held(const QString& path) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->heldCount.value(path);
}

void FakeDevice::release(const QString& path, int index)
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->released[path].insert(index);
    }
    d->releasedCondition.notify_all();
}

namespace {

/// Tells on standard error which processes hold \a address:\a port, so that a test that finds its
/// fixed port taken names what took it.
void reportHolders(const QString& address, int port)
{
    QProcess ss;
    ss.start(QStringLiteral("ss"), {QStringLiteral("-Htanp"), QStringLiteral("src"),
                                    QStringLiteral("%1:%2").arg(address).arg(port)});
    ss.waitForFinished(5000);
    std::fprintf(stderr, "fake device: %s:%d is taken; its sockets:\n%s\n", qPrintable(address), port,
                 ss.readAllStandardOutput().constData());
}

} // namespace

void FakeDevice::start()
{
    // A port that could not be bound is 0; the server's failure signal is not listened to here,
    // since it may come from the server's own thread.
    d->server->listen();
    if (d->server->port() == 0) {
        if (d->options.httpPort != 0)
            reportHolders(d->options.address, d->options.httpPort);
        BOOST_THROW_EXCEPTION(exception::NetworkError()
                              << exception::NetworkInfo("cannot bind " + d->options.address.toStdString()));
    }
    d->httpPort = d->server->port();
    try {
        d->webSocket->listen();
    } catch (const exception::NetworkError&) {
        reportHolders(d->options.address, d->options.webSocketPort);
        throw;
    }
    d->webSocketPort = d->webSocket->port();
}

void FakeDevice::closeHttp()
{
    // Requests being served finish first: the server's end waits for its workers.
    d->server.reset();
}

void FakeDevice::reopenHttp()
{
    if (d->server)
        return;
    d->server = d->makeHttpServer(d->httpPort);
    d->server->listen();
    if (d->server->port() == 0) {
        reportHolders(d->options.address, d->httpPort);
        BOOST_THROW_EXCEPTION(exception::NetworkError()
                              << exception::NetworkInfo("cannot bind " + d->options.address.toStdString() + " again"));
    }
}

void FakeDevice::closeWebSocket()
{
    if (!d->webSocket)
        return;
    // Its sockets end with it, without a disconnection signal of their own: the peers are
    // counted out here.
    delete std::exchange(d->webSocket, nullptr);
    for (; d->peers > 0; --d->peers)
        emit peerDisconnected();
}

void FakeDevice::reopenWebSocket()
{
    if (d->webSocket)
        return;
    d->webSocket = d->makeWebSocketServer(*this, d->webSocketPort);
    try {
        d->webSocket->listen();
    } catch (const exception::NetworkError&) {
        reportHolders(d->options.address, d->webSocketPort);
        throw;
    }
}

http::ConnectionSettings FakeDevice::httpSettings() const
{
    return http::ConnectionSettings{d->options.address, d->server ? d->server->port() : d->httpPort};
}

int FakeDevice::webSocketPort() const
{
    return d->webSocket ? d->webSocket->port() : d->webSocketPort;
}

QList<QJsonObject> FakeDevice::requests(const QString& path) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->received.value(path);
}

QList<FakeDevice::RawRequest> FakeDevice::rawRequests() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->raw;
}

int FakeDevice::arrivals(const QString& path) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->arrived.value(path);
}

int FakeDevice::loginCount() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->logins;
}

QString FakeDevice::loginOf(const QString& accessToken) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    const auto found = d->accessLogins.find(accessToken);
    return found == d->accessLogins.end() ? QString() : found->second;
}

void FakeDevice::revokeTokens()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->accessTokens.clear();
}

void FakeDevice::adoptTokensOf(const FakeDevice& other)
{
    std::scoped_lock lock(d->mutex, other.d->mutex);
    d->accessTokens = other.d->accessTokens;
    d->accessLogins = other.d->accessLogins;
    d->refreshTokens = other.d->refreshTokens;
}

void FakeDevice::revokeAllTokens()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->accessTokens.clear();
    d->refreshTokens.clear();
}

int FakeDevice::passwordLogins() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->passwordLogins;
}

void FakeDevice::push(const QJsonObject& object)
{
    // While its WebSocket server is closed a push reaches nobody.
    if (d->webSocket)
        d->webSocket->broadcast(object);
}

void FakeDevice::pushTopic(const QString& type, const QJsonObject& data)
{
    QJsonObject object = data;
    object.insert(QStringLiteral("type"), type);
    push(object);
}

int FakeDevice::webSocketPeers() const
{
    return d->peers;
}

} // namespace zelttest
