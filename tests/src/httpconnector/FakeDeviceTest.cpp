#include "HttpTestSupport.h"
#include "LoopbackBlocks.h"

#include <FakeDevice.h>
#include <SilentWebSocketPeer.h>

#include <http/WebSocketClient>

#include <TestSupport.h>

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <httplib.h>
#undef DELETE

#include <mutex>

// These tests bind 127.0.0.2 on the fixed device WebSocket port (CTest resource lock).

TEST(FakeDevice, ServesLoginRoutesAndPushesOnTheDevicePort)
{
    zelttest::FakeDeviceOptions options;
    options.address = zelttest::loopback::transport.address();
    zelttest::FakeDevice device(options);
    device.acceptCredentials("admin", "");
    device.addRoute(http::HttpMethod::POST, "device/get_service_settings", QJsonObject{{"general", QJsonObject()}});
    device.start();
    EXPECT_EQ(device.webSocketPort(), 23502);
    EXPECT_EQ(device.httpSettings().host, zelttest::loopback::transport.address());

    http::AuthHttpClient auth(device.httpSettings(), {"admin", ""}, nullptr);
    const auto tokens = zelttest::login(auth);
    ASSERT_TRUE(tokens);
    http::HttpClient client(device.httpSettings(), 2, nullptr);
    client.setAuthToken(tokens->accessToken.value);
    EXPECT_EQ(zelttest::runCall(client.httpPost("device/get_service_settings", QJsonObject())).successes, 1);
    device.setReply("device/get_service_settings", QJsonObject{{"camera", QJsonObject()}});
    EXPECT_TRUE(zelttest::runCall(client.httpPost("device/get_service_settings", QJsonObject())).result.contains("camera"));

    device.revokeTokens();
    EXPECT_EQ(zelttest::runCall(client.httpPost("device/get_service_settings", QJsonObject())).code, 401);
    device.setFault("login", zelttest::FakeFault::ServerError);
    EXPECT_FALSE(zelttest::login(auth));

    QWebSocket socket;
    http::WebSocketClientImpl messages(&socket, nullptr, false);
    QList<QJsonObject> telemetry;
    messages.registerHandler("radar/telemetry_parameter_data",
                             [&telemetry](const QJsonObject& object) { telemetry << object; });
    QSignalSpy peers(&device, &zelttest::FakeDevice::peerConnected);
    socket.open(QUrl("ws://" + zelttest::loopback::transport.address() + ":23502"));
    ASSERT_TRUE(peers.wait(5000));
    device.pushTopic("radar/telemetry_parameter_data", QJsonObject{{"temperature", 41}});
    device.pushTopic("tracks");
    ASSERT_TRUE(QTest::qWaitFor([&] { return telemetry.size() == 1; }, 5000));
    EXPECT_EQ(telemetry.at(0).value("temperature").toInt(), 41);
    EXPECT_EQ(device.webSocketPeers(), 1);
}

/// The observer sees the body of every request, of one that a fault answers too, and such a
/// request's body is read off the connection, which then carries the next request.
TEST(FakeDevice, ObserverSeesEveryBodyAndAFaultLeavesTheConnectionUsable)
{
    zelttest::FakeDeviceOptions options;
    options.address = zelttest::loopback::transport.address();
    options.httpPort = 0;
    options.webSocketPort = 0;
    zelttest::FakeDevice device(options);
    device.acceptCredentials("admin", "");
    device.addRoute(http::HttpMethod::POST, "radar/set_sensitivity", QJsonObject {{"ok", true}});
    device.addRoute(http::HttpMethod::GET, "device/get_device_id", QJsonObject {{"id", "fake-1"}});
    std::mutex mutex;
    QStringList seen;
    device.observeRequests([&](const QString& method, const QString& path, const QByteArray& body) {
        std::lock_guard<std::mutex> lock(mutex);
        seen << method + " " + path + " " + QString::fromUtf8(body);
    });
    device.start();
    http::AuthHttpClient auth(device.httpSettings(), {"admin", ""}, nullptr);
    const auto tokens = zelttest::login(auth);
    ASSERT_TRUE(tokens);

    httplib::Client client(device.httpSettings().host.toStdString(), device.httpSettings().port);
    client.set_keep_alive(true);
    client.set_bearer_token_auth(tokens->accessToken.value.toStdString());
    const std::string accepted = R"({"value":"LEVEL_1"})";
    const std::string refused = R"({"value":"LEVEL_2"})";
    const auto first = client.Post("/api/v1/radar/set_sensitivity", accepted, "application/json");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 200);
    struct Case
    {
        zelttest::FakeFault fault;
        int status;
        std::string answer;
    };
    for (const Case& fault : {Case {zelttest::FakeFault::Forbidden, 403, "Operation not permitted"},
                              Case {zelttest::FakeFault::Status, 409, "Fake status 409"},
                              Case {zelttest::FakeFault::NonJsonBody, 200, "this is not json"}}) {
        SCOPED_TRACE(fault.status);
        device.setFault("radar/set_sensitivity", fault.fault, std::chrono::milliseconds(0), fault.status);
        const auto answer = client.Post("/api/v1/radar/set_sensitivity", refused, "application/json");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, fault.status);
        EXPECT_EQ(answer->body, fault.answer);
        // The next request on the same connection is read as a request of its own.
        const auto next = client.Get("/api/v1/device/get_device_id");
        ASSERT_TRUE(next);
        EXPECT_EQ(next->status, 200);
        EXPECT_NE(next->body.find("fake-1"), std::string::npos) << next->body;
    }
    EXPECT_EQ(device.requests("radar/set_sensitivity").size(), 1) << "a faulty request reaches no handler";

    std::lock_guard<std::mutex> lock(mutex);
    const QStringList posts = seen.filter("POST /api/v1/radar/set_sensitivity");
    ASSERT_EQ(posts.size(), 4) << seen.join('\n').toStdString();
    EXPECT_EQ(posts.at(0), "POST /api/v1/radar/set_sensitivity " + QString::fromStdString(accepted));
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(posts.at(i), "POST /api/v1/radar/set_sensitivity " + QString::fromStdString(refused));
    EXPECT_EQ(seen.filter("GET /api/v1/device/get_device_id ").size(), 3);
}

TEST(FakeDevice, SilentPeerCompletesTheHandshakeAndNeverAnswersPings)
{
    zelttest::SilentWebSocketPeer silent;
    ASSERT_TRUE(silent.listen(zelttest::loopback::transport.address(), 23502));
    QWebSocket socket;
    QSignalSpy pongs(&socket, &QWebSocket::pong);
    QSignalSpy connected(&socket, &QWebSocket::connected);
    socket.open(QUrl("ws://" + zelttest::loopback::transport.address() + ":23502"));
    ASSERT_TRUE(connected.wait(5000));
    EXPECT_EQ(silent.handshakes(), 1);
    socket.ping();
    ASSERT_TRUE(QTest::qWaitFor([&] { return silent.ignoredBytes() > 0; }, 5000)) << "the ping arrived";
    QTest::qWait(500);
    EXPECT_EQ(pongs.count(), 0);
    EXPECT_EQ(socket.state(), QAbstractSocket::ConnectedState);
}

TEST(FakeDevice, AcceptKeyOfTheRfcExample)
{
    EXPECT_EQ(zelttest::webSocketAccept("dGhlIHNhbXBsZSBub25jZQ=="), QByteArray("s3pPLMBiTxaQ9kYGzzhZRbK+xOo="));
}

TEST(FakeDevice, StandaloneProgramServesRoutesFromAFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString routes = dir.filePath("routes.json");
    zelttest::writeFile(routes, R"({"device/get_device_id": {"id": "fake-7"}})");
    const QString radar = dir.filePath("radar.json");
    zelttest::writeFile(radar, R"({"id": "radar-3"})");
    QProcess program;
    program.start(QCoreApplication::applicationDirPath() + "/fake-device",
                  {"--address", zelttest::loopback::transport.address(), "--ws-port", "0", "--routes", routes, "--radar", radar, "--radar-unit",
                   "CONNECTED", "--camera", "--fault", "camera/wiper=404@10", "--fault", "camera/zoom_in=0"});
    ASSERT_TRUE(program.waitForStarted(5000));
    // Log lines may come first on the same output.
    QStringList ready;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            while (program.canReadLine()) {
                const QString line = QString::fromUtf8(program.readLine()).trimmed();
                if (line.startsWith("fake-device ready "))
                    ready = line.split(' ');
            }
            return !ready.isEmpty();
        },
        10000));
    ASSERT_EQ(ready.size(), 4);
    EXPECT_EQ(ready.at(1), "ready");
    const http::ConnectionSettings settings{zelttest::loopback::transport.address(), ready.at(2).toInt()};

    http::AuthHttpClient auth(settings, {"admin", ""}, nullptr);
    const auto tokens = zelttest::login(auth);
    ASSERT_TRUE(tokens);
    http::HttpClient client(settings, 2, nullptr);
    client.setAuthToken(tokens->accessToken.value);
    EXPECT_EQ(zelttest::runCall(client.httpGet("device/get_device_id")).result.value("id").toString(), "fake-7");
    EXPECT_EQ(zelttest::runCall(client.httpPost("device/get_device_id", QJsonObject())).result.value("id").toString(),
              "fake-7");
    // The radar and camera models, and the scripted faults.
    EXPECT_EQ(zelttest::runCall(client.httpGet("radar/get_settings")).result, QJsonObject({{"id", "radar-3"}}));
    EXPECT_EQ(zelttest::runCall(client.httpGet("radar/get_connection_state")).result,
              QJsonObject({{"data", "CONNECTED"}}));
    EXPECT_EQ(zelttest::runCall(client.httpGet("camera/get_control_mode")).result,
              QJsonObject({{"data", "TrackingMode"}}));
    EXPECT_EQ(zelttest::runCall(client.httpPost("camera/wiper", QJsonObject())).code, 404);
    const auto empty = zelttest::runCall(client.httpPost("camera/zoom_in", QJsonObject {{"speed", 1}}));
    EXPECT_EQ(empty.successes, 1);
    EXPECT_EQ(empty.result, QJsonObject());
    program.kill();
    program.waitForFinished(5000);
}
