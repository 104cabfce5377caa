// The three transport paths of the client beside their bare libraries, in one run and with the
// client's default log set-up (its request and push lines are Debug and filtered out):
// - REST: a small authenticated JSON POST through http::HttpClient, from run() to the success
//   handler on this thread, beside httplib::Client making the same request (a new connection
//   each time, the same token, body and route server) on this thread; the pool-and-back
//   hand-over alone, which the client's design adds to the bare request; and the bare request
//   made on a pool thread and handed back, the least that the client's design can cost;
// - WebSocket receive: identical pre-serialised 1 KB and 64 KB "tracks" frames from one sender
//   thread, through WebSocketClientImpl into a registered handler, beside a bare QWebSocket whose
//   handler parses the frame and reads "type";
// - WebSocket broadcast: one object to 50 peers through http::WebSocketServer (from broadcast()
//   until its queued pass has handed every peer its message) beside serialising it once and
//   sending the bytes to 50 bare sockets.
#include <httplib.h>
#undef DELETE

#include <http/HttpClient>
#include <http/HttpServer>
#include <http/WebSocketClient>
#include <http/WebSocketServer>

#include <json/JsonUtilities>
#include <log/Log2>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <benchmark/benchmark.h>
#include <boost/log/utility/setup/settings.hpp>
#include <boost/log/utility/setup/settings_parser.hpp>

#include <atomic>
#include <chrono>
#include <fstream>
#include <vector>

namespace {

/// The client's log settings, with its filter and formats, writing to /dev/null instead of the
/// console and the log file.
void installDefaultLogging()
{
    std::ifstream file(DEFAULT_LOG_SETTINGS);
    boost::log::settings settings = boost::log::parse_settings(file);
    settings.property_tree().get_child("Sinks").erase("Console");
    settings["Sinks"]["File"]["FileName"] = std::string("/dev/null");
    static appkit::logger::Log2 log(settings);
}

QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_transport";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static const bool logging = [] {
        installDefaultLogging();
        return true;
    }();
    benchmark::DoNotOptimize(logging);
    return app;
}

/// Runs this thread's events until \a done holds; false after 30 s without it.
bool waitUntil(const std::function<bool()>& done)
{
    QTimer tick; // wakes the wait up should the awaited change come from another thread
    tick.start(20);
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.hasExpired(30000))
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

/// A thread with a running event loop and a context object living there.
class EventThread
{
public:
    EventThread()
    {
        m_thread.start();
        m_context.moveToThread(&m_thread);
    }

    ~EventThread()
    {
        run([this] { qDeleteAll(m_context.children()); });
        m_thread.quit();
        m_thread.wait();
    }

    /// Runs \a work on the thread and waits for it.
    template<typename Work>
    void run(Work work)
    {
        QMetaObject::invokeMethod(&m_context, std::move(work), Qt::BlockingQueuedConnection);
    }

    /// Queues \a work on the thread.
    template<typename Work>
    void post(Work work)
    {
        QMetaObject::invokeMethod(&m_context, std::move(work), Qt::QueuedConnection);
    }

    QObject* context() { return &m_context; }

private:
    QThread m_thread;
    QObject m_context;
};

const QJsonObject SmallBody {{"sensitivity", 3}, {"mode", "auto"}, {"enabled", true}};

class AcceptAll : public http::AuthorizeMethod
{
public:
    http::Permissions getPermissions(const QString&) override { return http::Permissions {{"bench"}}; }
};

/// The route server with one small echo route, shared by both HTTP benchmarks.
struct RouteServer
{
    RouteServer()
        : server({"127.0.0.1", 0}, &authorizer, nullptr)
    {
        server.addRoute({http::HttpMethod::POST, "radar/set_sensitivity", http::Permissions {{"bench"}}},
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
    QEventLoop loop;
    for (auto _ : state) {
        bool ok = false;
        client.httpPost("radar/set_sensitivity", SmallBody)
            .onSuccess([&ok, &loop](const QJsonObject&) {
                ok = true;
                loop.quit();
            })
            .onError([&loop](int, const QString&) { loop.quit(); })
            .run();
        loop.exec();
        if (!ok) {
            state.SkipWithError("request failed");
            break;
        }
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
        if (!result || result->status != 200) {
            state.SkipWithError("request failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

/// The bare request made on a pool thread whose result is posted back to this thread's loop:
/// the floor of the client's design, the bare request plus its hand-over and nothing else.
/// HttpRoundTrip against this is what the client adds beyond its design.
void HttpBareOnPool(benchmark::State& state)
{
    application();
    httplib::Client client("127.0.0.1", routeServer().server.port());
    client.set_bearer_token_auth("bench-token");
    const std::string body = json::toByteArray(SmallBody).toStdString();
    QThreadPool pool;
    pool.setMaxThreadCount(2);
    QObject receiver;
    QEventLoop loop;
    for (auto _ : state) {
        bool ok = false;
        pool.start([&] {
            const auto result = client.Post("/api/v1/radar/set_sensitivity", body, "application/json");
            const bool good = result && result->status == 200;
            QMetaObject::invokeMethod(
                &receiver,
                [&ok, &loop, good] {
                    ok = good;
                    loop.quit();
                },
                Qt::QueuedConnection);
        });
        loop.exec();
        if (!ok) {
            state.SkipWithError("request failed");
            break;
        }
    }
}

/// What the REST path spends on its design's thread hand-over alone: a task on a pool of two
/// threads that posts its result back to this thread's event loop, with no request in between.
void HttpHandOverOnly(benchmark::State& state)
{
    application();
    QThreadPool pool;
    pool.setMaxThreadCount(2);
    QObject receiver;
    QEventLoop loop;
    for (auto _ : state) {
        pool.start([&receiver, &loop] {
            QMetaObject::invokeMethod(
                &receiver, [&loop] { loop.quit(); }, Qt::QueuedConnection);
        });
        loop.exec();
    }
}

/// A "tracks" object whose compact JSON text is about \a bytes long.
QJsonObject tracksOfSize(int bytes)
{
    QJsonArray values;
    QJsonObject object {{"type", "tracks"}};
    const int perValue = 11; // "123456.789,"
    for (int i = 0; i < bytes / perValue; ++i)
        values.append(123456.789);
    object["values"] = values;
    return object;
}

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

constexpr int FramesPerIteration = 50;

/// Sends pre-serialised frames from a thread of its own to the peer that connected last, so that
/// only the receiving side runs on the benchmark's thread.
class FrameSender
{
public:
    FrameSender()
    {
        m_thread.run([this] {
            auto* server = new QWebSocketServer("bench", QWebSocketServer::NonSecureMode, m_thread.context());
            server->listen(QHostAddress::LocalHost, 0);
            m_port = server->serverPort();
            QObject::connect(server, &QWebSocketServer::newConnection, m_thread.context(), [this, server] {
                while (QWebSocket* socket = server->nextPendingConnection()) {
                    socket->setParent(m_thread.context());
                    m_peer = socket;
                    ++m_accepted;
                }
            });
        });
    }

    QUrl url() const { return QUrl(QString("ws://127.0.0.1:%1").arg(m_port)); }
    int accepted() const { return m_accepted; }

    void send(const QByteArray& frame, int count)
    {
        m_thread.post([this, frame, count] {
            for (int i = 0; i < count; ++i)
                m_peer->sendBinaryMessage(frame);
        });
    }

private:
    EventThread m_thread;
    quint16 m_port = 0;
    QWebSocket* m_peer = nullptr;
    std::atomic<int> m_accepted {0};
};

void webSocketReceive(benchmark::State& state, int size, bool bare)
{
    application();
    const QByteArray frame = compact(tracksOfSize(size));
    FrameSender sender;
    QWebSocket socket;
    int received = 0;
    std::unique_ptr<http::WebSocketClientImpl> client;
    if (bare) {
        // The least work that hands an object to a handler: parse, read "type", dispatch.
        QObject::connect(&socket, &QWebSocket::binaryMessageReceived, [&received](const QByteArray& message) {
            const QJsonObject object = QJsonDocument::fromJson(message).object();
            if (object.value(QLatin1String("type")).toString() == QLatin1String("tracks")) {
                benchmark::DoNotOptimize(&object);
                ++received;
            }
        });
    } else {
        client = std::make_unique<http::WebSocketClientImpl>(&socket, nullptr, false);
        client->registerHandler("tracks", [&received](const QJsonObject& object) {
            benchmark::DoNotOptimize(&object);
            ++received;
        });
    }
    socket.open(sender.url());
    if (!waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState && sender.accepted() == 1; })) {
        state.SkipWithError("no connection to the sender");
        return;
    }
    for (auto _ : state) {
        received = 0;
        sender.send(frame, FramesPerIteration);
        if (!waitUntil([&] { return received == FramesPerIteration; })) {
            state.SkipWithError("frames lost");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * FramesPerIteration);
    state.SetBytesProcessed(state.iterations() * FramesPerIteration * frame.size());
}

constexpr int BroadcastPeers = 50;

/// Bare peers on a thread of their own that only count the binary messages they receive.
class PeerSet
{
public:
    void open(const QUrl& url, int count)
    {
        m_thread.run([this, url, count] {
            for (int i = 0; i < count; ++i) {
                auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, m_thread.context());
                QObject::connect(socket, &QWebSocket::connected, [this] { ++m_connected; });
                QObject::connect(socket, &QWebSocket::binaryMessageReceived,
                                 [this](const QByteArray&) { ++m_messages; });
                socket->open(url);
            }
        });
    }

    int connected() const { return m_connected; }
    long messages() const { return m_messages; }

private:
    EventThread m_thread;
    std::atomic<int> m_connected {0};
    std::atomic<long> m_messages {0};
};

/// Times one broadcast per iteration with \a send, then waits untimed until every peer has the
/// message, so that writing to the sockets stays out of both sides' figures alike.
template<typename Send>
void timeBroadcasts(benchmark::State& state, const PeerSet& peers, Send send)
{
    for (auto _ : state) {
        const long before = peers.messages();
        const auto start = std::chrono::steady_clock::now();
        send();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!waitUntil([&] { return peers.messages() == before + BroadcastPeers; })) {
            state.SkipWithError("messages lost");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * BroadcastPeers);
}

void webSocketBroadcast(benchmark::State& state, int size)
{
    application();
    const QJsonObject object = tracksOfSize(size);
    http::WebSocketServer server({"127.0.0.1", 0}, nullptr);
    server.listen();
    int connected = 0;
    QObject::connect(&server, &http::WebSocketServer::clientConnected, [&connected] { ++connected; });
    PeerSet peers;
    peers.open(QUrl(QString("ws://127.0.0.1:%1").arg(server.port())), BroadcastPeers);
    if (!waitUntil([&] { return connected == BroadcastPeers && peers.connected() == BroadcastPeers; })) {
        state.SkipWithError("peers did not connect");
        return;
    }
    timeBroadcasts(state, peers, [&] {
        server.broadcast(object);
        // The pass that broadcast() queued, run here and now.
        QCoreApplication::sendPostedEvents(&server, QEvent::MetaCall);
    });
}

void webSocketBroadcastBaseline(benchmark::State& state, int size)
{
    application();
    const QJsonObject object = tracksOfSize(size);
    QWebSocketServer server("bench", QWebSocketServer::NonSecureMode);
    server.listen(QHostAddress::LocalHost, 0);
    std::vector<std::unique_ptr<QWebSocket>> sockets;
    QObject::connect(&server, &QWebSocketServer::newConnection, [&] {
        while (QWebSocket* socket = server.nextPendingConnection())
            sockets.emplace_back(socket);
    });
    PeerSet peers;
    peers.open(QUrl(QString("ws://127.0.0.1:%1").arg(server.serverPort())), BroadcastPeers);
    if (!waitUntil([&] { return sockets.size() == BroadcastPeers && peers.connected() == BroadcastPeers; })) {
        state.SkipWithError("peers did not connect");
        return;
    }
    timeBroadcasts(state, peers, [&] {
        const QByteArray bytes = compact(object);
        for (const auto& socket : sockets)
            socket->sendBinaryMessage(bytes);
    });
}

void WebSocketReceive1K(benchmark::State& state)
{
    webSocketReceive(state, 1024, false);
}
void WebSocketReceive1K_Baseline(benchmark::State& state)
{
    webSocketReceive(state, 1024, true);
}
void WebSocketReceive64K(benchmark::State& state)
{
    webSocketReceive(state, 65536, false);
}
void WebSocketReceive64K_Baseline(benchmark::State& state)
{
    webSocketReceive(state, 65536, true);
}
void WebSocketBroadcast1K(benchmark::State& state)
{
    webSocketBroadcast(state, 1024);
}
void WebSocketBroadcast1K_Baseline(benchmark::State& state)
{
    webSocketBroadcastBaseline(state, 1024);
}
void WebSocketBroadcast64K(benchmark::State& state)
{
    webSocketBroadcast(state, 65536);
}
void WebSocketBroadcast64K_Baseline(benchmark::State& state)
{
    webSocketBroadcastBaseline(state, 65536);
}

BENCHMARK(HttpRoundTrip);
BENCHMARK(HttpRoundTrip_Baseline);
BENCHMARK(HttpHandOverOnly);
BENCHMARK(HttpBareOnPool);
BENCHMARK(WebSocketReceive1K);
BENCHMARK(WebSocketReceive1K_Baseline);
BENCHMARK(WebSocketReceive64K);
BENCHMARK(WebSocketReceive64K_Baseline);
BENCHMARK(WebSocketBroadcast1K)->UseManualTime();
BENCHMARK(WebSocketBroadcast1K_Baseline)->UseManualTime();
BENCHMARK(WebSocketBroadcast64K)->UseManualTime();
BENCHMARK(WebSocketBroadcast64K_Baseline)->UseManualTime();

} // namespace
