// Round trips of a small authenticated JSON POST through http::HttpClient against the route
// server on loopback, beside the same requests made directly with the library client; and
// WebSocket messages per second from http::WebSocketServer through WebSocketClientImpl into a
// handler, beside a bare QWebSocketServer sending the same bytes to a socket that only counts.
#include <httplib.h>
#undef DELETE

#include <http/HttpClient>
#include <http/HttpServer>
#include <http/WebSocketClient>
#include <http/WebSocketServer>

#include <json/JsonUtilities>

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <benchmark/benchmark.h>
#include <boost/log/core.hpp>

namespace {

QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_transport";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    // Measured without log output: the request lines go to no sink in a configured client.
    boost::log::core::get()->set_logging_enabled(false);
    return app;
}

class AcceptAll : public http::AuthorizeMethod
{
public:
    http::Permissions getPermissions(const QString&) override { return http::Permissions{{"bench"}}; }
};

const QJsonObject SmallBody{{"sensitivity", 3}, {"mode", "auto"}, {"enabled", true}};

/// The route server with one small echo route, shared by both HTTP benchmarks.
struct RouteServer
{
    RouteServer()
        : server({"127.0.0.1", 0}, &authorizer, nullptr)
    {
        server.addRoute({http::HttpMethod::POST, "radar/set_sensitivity", http::Permissions{{"bench"}}},
                        http::HttpServer::JsonHandler([](const QJsonObject& body) { return body; }));
        server.listen();
    }

    AcceptAll authorizer;
    http::HttpServer server;
};

RouteServer& routeServer()
{
    static RouteServer instance;
    return instance;
}

void HttpRoundTrip(benchmark::State& state)
{
    application();
    http::HttpClient client({"127.0.0.1", routeServer().server.port()}, 2, nullptr);
    client.setAuthToken("bench-token");
    for (auto _ : state) {
        QEventLoop loop;
        bool ok = false;
        client.httpPost("radar/set_sensitivity", SmallBody)
            .onSuccess([&ok](const QJsonObject&) { ok = true; })
            .onComplete([&loop]() { loop.quit(); })
            .run();
        loop.exec();
        if (!ok)
            state.SkipWithError("request failed");
    }
    state.SetItemsProcessed(state.iterations());
}

void HttpRoundTrip_Baseline(benchmark::State& state)
{
    application();
    httplib::Client client("127.0.0.1", routeServer().server.port());
    client.set_bearer_token_auth("bench-token");
    const std::string body = json::toByteArray(SmallBody).toStdString();
    for (auto _ : state) {
        const auto result = client.Post("/api/v1/radar/set_sensitivity", body, "application/json");
        if (!result || result->status != 200)
            state.SkipWithError("request failed");
    }
    state.SetItemsProcessed(state.iterations());
}

QJsonObject frameOfSize(int bytes)
{
    QJsonArray values;
    QJsonObject object{{"type", "tracks"}};
    while (json::toByteArray(object, QJsonDocument::Compact).size() < bytes) {
        values.append(123456.789);
        object["values"] = values;
    }
    return object;
}

constexpr int MessagesPerIteration = 50;

void waitFor(const std::function<bool()>& done)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&]() {
        if (done())
            loop.quit();
    });
    poll.start(0);
    loop.exec();
}

void webSocketMessages(benchmark::State& state, int size)
{
    application();
    const QJsonObject frame = frameOfSize(size);
    http::WebSocketServer server({"127.0.0.1", 0}, nullptr);
    server.listen();
    QWebSocket socket;
    http::WebSocketClientImpl client(&socket, nullptr, false);
    int received = 0;
    client.registerHandler("tracks", [&received](const QJsonObject& object) {
        benchmark::DoNotOptimize(object);
        ++received;
    });
    bool peer = false;
    QObject::connect(&server, &http::WebSocketServer::clientConnected, [&peer]() { peer = true; });
    socket.open(QUrl(QString("ws://127.0.0.1:%1").arg(server.port())));
    waitFor([&]() { return peer && socket.state() == QAbstractSocket::ConnectedState; });
    for (auto _ : state) {
        received = 0;
        for (int i = 0; i < MessagesPerIteration; ++i)
            server.broadcast(frame);
        waitFor([&]() { return received == MessagesPerIteration; });
    }
    state.SetItemsProcessed(state.iterations() * MessagesPerIteration);
    state.SetBytesProcessed(state.iterations() * MessagesPerIteration * size);
}

void webSocketMessagesBaseline(benchmark::State& state, int size)
{
    application();
    const QByteArray bytes = json::toByteArray(frameOfSize(size), QJsonDocument::Compact);
    QWebSocketServer server("bench", QWebSocketServer::NonSecureMode);
    server.listen(QHostAddress::LocalHost, 0);
    QWebSocket socket;
    int received = 0;
    QObject::connect(&socket, &QWebSocket::binaryMessageReceived, [&received](const QByteArray&) { ++received; });
    socket.open(QUrl(QString("ws://127.0.0.1:%1").arg(server.serverPort())));
    waitFor([&]() { return server.hasPendingConnections() && socket.state() == QAbstractSocket::ConnectedState; });
    std::unique_ptr<QWebSocket> peer(server.nextPendingConnection());
    for (auto _ : state) {
        received = 0;
        for (int i = 0; i < MessagesPerIteration; ++i)
            QMetaObject::invokeMethod(peer.get(), [&]() { peer->sendBinaryMessage(bytes); }, Qt::QueuedConnection);
        waitFor([&]() { return received == MessagesPerIteration; });
    }
    state.SetItemsProcessed(state.iterations() * MessagesPerIteration);
    state.SetBytesProcessed(state.iterations() * MessagesPerIteration * size);
}

BENCHMARK(HttpRoundTrip);
BENCHMARK(HttpRoundTrip_Baseline);
void WebSocket1K(benchmark::State& state)
{
    webSocketMessages(state, 1024);
}
void WebSocket1K_Baseline(benchmark::State& state)
{
    webSocketMessagesBaseline(state, 1024);
}
void WebSocket64K(benchmark::State& state)
{
    webSocketMessages(state, 65536);
}
void WebSocket64K_Baseline(benchmark::State& state)
{
    webSocketMessagesBaseline(state, 65536);
}

BENCHMARK(WebSocket1K);
BENCHMARK(WebSocket1K_Baseline);
BENCHMARK(WebSocket64K);
BENCHMARK(WebSocket64K_Baseline);

} // namespace
