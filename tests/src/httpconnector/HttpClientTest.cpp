#include "HttpTestSupport.h"

#include <FakeDevice.h>
#include <LogCapture.h>

#include <http/HttpClient>

#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <vector>

using namespace std::chrono_literals;

namespace {

/// Runs one POST of \a route with an empty body for each of \a outcomes, all in a row, and waits
/// until each has completed, and a little more so that a second report would be seen.
bool runPostsInARow(http::HttpClient& client, const QString& route, std::vector<zelttest::CallOutcome>& outcomes)
{
    for (auto& outcome : outcomes) {
        http::Call& call = client.httpPost(route, QJsonObject());
        zelttest::observeCall(call, outcome);
        call.run();
    }
    const bool done = QTest::qWaitFor(
        [&] { return std::all_of(outcomes.begin(), outcomes.end(), [](const auto& o) { return o.completes > 0; }); },
        15000);
    QTest::qWait(50);
    return done;
}

} // namespace

/// A device service with a logged-in HTTP client.
class HttpClientFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        zelttest::FakeDeviceOptions options;
        options.webSocketPort = 0;
        device = std::make_unique<zelttest::FakeDevice>(options);
        device->acceptCredentials("admin", "");
        device->addRoute(http::HttpMethod::POST, "device/switch_on", QJsonObject{{"state", "ON"}});
        device->addRoute(http::HttpMethod::GET, "device/get_device_id", QJsonObject{{"id", "dev-1"}});
        device->addRoute(http::HttpMethod::PUT, "radar/set_sensitivity", QJsonObject());
        device->addRoute(http::HttpMethod::DELETE, "zones/remove", QJsonObject{{"removed", true}});
        device->start();
        client = std::make_unique<http::HttpClient>(device->httpSettings(), 2, nullptr);
        http::AuthHttpClient auth(device->httpSettings(), {"admin", ""}, nullptr);
        const auto tokens = zelttest::login(auth);
        ASSERT_TRUE(tokens);
        client->setAuthToken(tokens->accessToken.value);
    }

    std::unique_ptr<zelttest::FakeDevice> device;
    std::unique_ptr<http::HttpClient> client;
};

TEST_F(HttpClientFixture, EveryMethodReachesItsRouteWithTheBearerToken)
{
    const auto post = zelttest::runCall(client->httpPost("device/switch_on", QJsonObject{{"force", true}}));
    EXPECT_EQ(post.successes, 1);
    EXPECT_EQ(post.errors, 0);
    EXPECT_EQ(post.completes, 1);
    EXPECT_EQ(post.foreignThreadCallbacks, 0);
    EXPECT_EQ(post.result, (QJsonObject{{"state", "ON"}}));
    EXPECT_EQ(device->requests("device/switch_on"), (QList<QJsonObject>{QJsonObject{{"force", true}}}));

    EXPECT_EQ(zelttest::runCall(client->httpGet("device/get_device_id")).result, (QJsonObject{{"id", "dev-1"}}));
    const auto put = zelttest::runCall(client->httpPut("radar/set_sensitivity", QJsonObject{{"value", 3}}));
    EXPECT_EQ(put.successes, 1) << "an empty object reply";
    EXPECT_TRUE(put.result.isEmpty());
    EXPECT_EQ(zelttest::runCall(client->httpDelete("zones/remove", QJsonObject{{"id", 1}})).result,
              (QJsonObject{{"removed", true}}));
    EXPECT_EQ(device->requests("zones/remove").size(), 1);
}

TEST_F(HttpClientFixture, WithoutTokenTheRouteRefusesWith401AndItsMessage)
{
    client->setAuthToken(QString());
    const auto outcome = zelttest::runCall(client->httpPost("device/switch_on", QJsonObject()));
    EXPECT_EQ(outcome.errors, 1);
    EXPECT_EQ(outcome.successes, 0);
    EXPECT_EQ(outcome.completes, 1);
    EXPECT_EQ(outcome.code, 401);
    EXPECT_EQ(outcome.text, "Authorization needed");
}

TEST_F(HttpClientFixture, FaultsMapToCallOutcomes)
{
    struct Case
    {
        zelttest::FakeFault fault;
        int code;
        QString text; ///< prefix of the error text
    };
    for (const Case& c : {Case{zelttest::FakeFault::Unauthorized, 401, "Token is not valid"},
                          Case{zelttest::FakeFault::Forbidden, 403, "Operation not permitted"},
                          Case{zelttest::FakeFault::ServerError, 500, "Internal server error"},
                          Case{zelttest::FakeFault::NonJsonBody, 500, ""},
                          Case{zelttest::FakeFault::DropConnection, 4, "Read error"}}) {
        device->setFault("device/switch_on", c.fault);
        const auto outcome = zelttest::runCall(client->httpPost("device/switch_on", QJsonObject()));
        EXPECT_EQ(outcome.errors, 1) << static_cast<int>(c.fault);
        EXPECT_EQ(outcome.completes, 1);
        EXPECT_EQ(outcome.code, c.code) << static_cast<int>(c.fault);
        EXPECT_TRUE(outcome.text.startsWith(c.text)) << outcome.text.toStdString();
    }
    device->setFault("device/switch_on", zelttest::FakeFault::WrongContentType);
    const auto outcome = zelttest::runCall(client->httpPost("device/switch_on", QJsonObject()));
    EXPECT_EQ(outcome.successes, 1) << "the REST client reads any 200 body as JSON";
    EXPECT_EQ(outcome.result, (QJsonObject{{"ok", true}}));
}

TEST_F(HttpClientFixture, QueuedCallsAreCancelledBySetSettingsAndReportError7)
{
    // One worker: the first call holds it while the others wait in the queue.
    auto single = std::make_unique<http::HttpClient>(device->httpSettings(), 1, nullptr);
    http::AuthHttpClient auth(device->httpSettings(), {"admin", ""}, nullptr);
    const auto tokens = zelttest::login(auth);
    ASSERT_TRUE(tokens);
    single->setAuthToken(tokens->accessToken.value);
    device->setFault("device/switch_on", zelttest::FakeFault::Delay, 400ms);

    zelttest::CallOutcome running, queued1, queued2;
    http::Call& first = single->httpPost("device/switch_on", QJsonObject());
    zelttest::observeCall(first, running);
    first.run();
    ASSERT_TRUE(QTest::qWaitFor([&] { return device->arrivals("device/switch_on") == 1; }, 10000));
    http::Call& second = single->httpPost("device/switch_on", QJsonObject{{"n", 2}});
    zelttest::observeCall(second, queued1);
    second.run();
    http::Call& third = single->httpGet("device/get_device_id");
    zelttest::observeCall(third, queued2);
    third.run();

    // The running request keeps its token and address although both change now.
    single->setSettings(device->httpSettings());
    EXPECT_EQ(queued1.completes, 0) << "reported from the event loop, not inside setSettings";

    ASSERT_TRUE(QTest::qWaitFor([&] { return running.completes && queued1.completes && queued2.completes; }, 10000));
    QTest::qWait(50);
    EXPECT_EQ(running.successes, 1);
    for (const auto* outcome : {&queued1, &queued2}) {
        EXPECT_EQ(outcome->errors, 1);
        EXPECT_EQ(outcome->completes, 1);
        EXPECT_EQ(outcome->code, 7);
        EXPECT_EQ(outcome->text, "Call cancelled");
    }
    EXPECT_EQ(device->requests("device/switch_on").size(), 1) << "cancelled calls are never sent";

    // After the switch the token is gone until it is set again.
    device->setFault("device/switch_on", zelttest::FakeFault::None);
    EXPECT_EQ(zelttest::runCall(single->httpPost("device/switch_on", QJsonObject())).code, 401);
}

TEST_F(HttpClientFixture, TokenChangeDoesNotTouchARunningRequest)
{
    device->setFault("device/switch_on", zelttest::FakeFault::Delay, 300ms);
    zelttest::CallOutcome outcome;
    http::Call& call = client->httpPost("device/switch_on", QJsonObject());
    zelttest::observeCall(call, outcome);
    call.run();
    ASSERT_TRUE(QTest::qWaitFor([&] { return device->arrivals("device/switch_on") == 1; }, 10000));
    client->setAuthToken("not-a-token");
    client->setReadTimeout(1ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.completes > 0; }, 10000));
    EXPECT_EQ(outcome.successes, 1);
}

TEST_F(HttpClientFixture, ReadTimeoutEndsACallWithReadError)
{
    device->setFault("device/switch_on", zelttest::FakeFault::Delay, 1500ms);
    client->setReadTimeout(300ms);
    const auto outcome = zelttest::runCall(client->httpPost("device/switch_on", QJsonObject()));
    EXPECT_EQ(outcome.code, 4);
    EXPECT_EQ(outcome.text, "Read error");
}

TEST_F(HttpClientFixture, ACallKeepsTheTimeoutsInForceWhenItWasPosted)
{
    // One request at a time: the two later calls wait behind the held one, and the time-outs
    // set after each was posted must not reach it.
    device->setFault("device/get_device_id", zelttest::FakeFault::Delay, 500ms);
    device->setFault("device/switch_on", zelttest::FakeFault::Delay, 600ms);
    zelttest::CallOutcome held, shortOne, longOne;
    client->setReadTimeout(5000ms);
    http::Call& first = client->httpGet("device/get_device_id");
    zelttest::observeCall(first, held);
    first.run();
    ASSERT_TRUE(QTest::qWaitFor([&] { return device->arrivals("device/get_device_id") == 1; }, 10000));
    client->setReadTimeout(200ms);
    http::Call& second = client->httpPost("device/switch_on", QJsonObject{{"n", 1}});
    zelttest::observeCall(second, shortOne);
    second.run();
    client->setReadTimeout(5000ms);
    http::Call& third = client->httpPost("device/switch_on", QJsonObject{{"n", 2}});
    zelttest::observeCall(third, longOne);
    third.run();
    client->setReadTimeout(1ms);

    ASSERT_TRUE(QTest::qWaitFor([&] { return held.completes && shortOne.completes && longOne.completes; }, 15000));
    EXPECT_EQ(held.successes, 1);
    EXPECT_EQ(shortOne.code, 4) << "posted under 200 ms";
    EXPECT_EQ(longOne.successes, 1) << "posted under 5 s";
}

TEST_F(HttpClientFixture, RequestLogShowsLongTextsByTheirLength)
{
    zelttest::LogCapture capture;
    const QString longText(300, QLatin1Char('A'));
    zelttest::runCall(client->httpPost("device/switch_on", QJsonObject{{"file_content", longText}, {"n", "short"}}));
    EXPECT_TRUE(capture.contains("<300 characters>"));
    for (const std::string& message : capture.messages())
        EXPECT_EQ(message.find(longText.toStdString()), std::string::npos);
    EXPECT_EQ(device->requests("device/switch_on").value(0).value("file_content").toString(), longText)
        << "the wire keeps the text";
}

TEST_F(HttpClientFixture, JsonTextGoesOutAsItIsAndIsLoggedByLength)
{
    zelttest::LogCapture capture;
    const QByteArray text = R"({"file_content":"QUJD","n":1})";
    const auto outcome = zelttest::runCall(client->httpPostJsonText("device/switch_on", text));
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_EQ(device->requests("device/switch_on").value(0), (QJsonObject {{"file_content", "QUJD"}, {"n", 1}}));
    EXPECT_TRUE(capture.contains("body: <29 bytes of JSON>"));
}

TEST_F(HttpClientFixture, PoolOfTwoReportsEveryCallOnce)
{
    device->setFault("device/switch_on", zelttest::FakeFault::Delay, 50ms);
    std::vector<zelttest::CallOutcome> outcomes(5);
    ASSERT_TRUE(runPostsInARow(*client, "device/switch_on", outcomes));
    for (const auto& outcome : outcomes) {
        EXPECT_EQ(outcome.successes, 1);
        EXPECT_EQ(outcome.completes, 1);
    }
}

TEST_F(HttpClientFixture, CallIsDeletedAfterItsCallbacksAndAnUnrunCallLivesWithTheClient)
{
    http::Call& call = client->httpGet("device/get_device_id");
    QPointer<http::Call> watched(&call);
    int order = 0, successAt = 0, completeAt = 0, secondSuccessAt = 0;
    call.onSuccess([&](const QJsonObject&) { successAt = ++order; })
        .onSuccess([&](const QJsonObject&) { secondSuccessAt = ++order; })
        .onComplete([&]() { completeAt = ++order; });
    call.run();
    ASSERT_TRUE(QTest::qWaitFor([&] { return watched.isNull(); }, 10000));
    EXPECT_EQ(successAt, 1);
    EXPECT_EQ(secondSuccessAt, 2);
    EXPECT_EQ(completeAt, 3);

    QPointer<http::Call> idle(&client->httpPost("device/switch_on", QJsonObject()));
    QTest::qWait(50);
    EXPECT_FALSE(idle.isNull());
    EXPECT_TRUE(device->requests("device/switch_on").isEmpty());
    client.reset();
    EXPECT_TRUE(idle.isNull());
}

TEST_F(HttpClientFixture, AnAnswerOnItsWayBackIsReportedOnceOrDiesWithTheClient)
{
    // The reply has come and its outcome waits in the owner's event queue when the client is
    // switched to another server or destroyed.
    enum class Then { SwitchServer, Destroy };
    for (const Then then : {Then::SwitchServer, Then::Destroy}) {
        zelttest::CallOutcome outcome;
        http::Call& call = client->httpGet("device/get_device_id");
        QPointer<http::Call> watched(&call);
        zelttest::observeCall(call, outcome);
        const int before = device->arrivals("device/get_device_id");
        call.run();
        // The worker posts the outcome before its task ends: once the client's pool is idle, the
        // outcome is queued, and no event has been handled since run() to deliver it.
        auto* pool = client->findChild<QThreadPool*>();
        ASSERT_NE(pool, nullptr);
        ASSERT_TRUE(pool->waitForDone(15000)) << "the request never ended";
        ASSERT_EQ(device->arrivals("device/get_device_id"), before + 1) << "the request reached the device";
        ASSERT_EQ(outcome.completes, 0) << "nothing is reported before the event loop runs";
        if (then == Then::SwitchServer)
            client->setSettings(device->httpSettings());
        else
            client.reset();
        // Posted after the outcome and after anything the switch or the destruction posts: once it
        // has run, every report of the call has been delivered or dropped with it.
        QObject marker;
        bool drained = false;
        QMetaObject::invokeMethod(
            &marker, [&drained] { drained = true; }, Qt::QueuedConnection);
        ASSERT_TRUE(QTest::qWaitFor([&] { return drained && watched.isNull(); }, 15000))
            << "the call outlived its report: " << outcome.completes;
        if (then == Then::SwitchServer) {
            EXPECT_EQ(outcome.successes, 1) << "a finished call is not cancelled: " << outcome.code;
            EXPECT_EQ(outcome.errors, 0);
            EXPECT_EQ(outcome.completes, 1) << "and is deleted after its report, so reports once";
        } else {
            EXPECT_EQ(outcome.completes, 0) << "callbacks die with the client";
        }
    }
}

TEST_F(HttpClientFixture, ACallbackMayDestroyTheClient)
{
    bool succeeded = false, completed = false;
    client->httpGet("device/get_device_id")
        .onSuccess([&](const QJsonObject&) {
            succeeded = true;
            client.reset();
        })
        .onComplete([&] { completed = true; })
        .run();
    ASSERT_TRUE(QTest::qWaitFor([&] { return succeeded; }, 10000));
    QTest::qWait(50);
    EXPECT_FALSE(completed) << "the call went with its client";
}

TEST_F(HttpClientFixture, RequestLogNeverShowsSecrets)
{
    zelttest::LogCapture capture;
    zelttest::runCall(client->httpPost("device/switch_on", QJsonObject{{"password", "hunter2"}, {"name", "x"}}));
    const auto debug = capture.messages(appkit::logger::SeverityLevel::Debug);
    const auto line = std::find_if(debug.begin(), debug.end(),
                                   [](const std::string& m) { return m.rfind("Running request POST ", 0) == 0; });
    ASSERT_NE(line, debug.end());
    EXPECT_NE(line->find("/api/v1/device/switch_on body: "), std::string::npos) << *line;
    EXPECT_EQ(line->find("hunter2"), std::string::npos) << *line;
    EXPECT_NE(line->find("***"), std::string::npos) << *line;
    for (const std::string& message : capture.messages())
        EXPECT_EQ(message.find("hunter2"), std::string::npos) << message;
}

TEST(HttpClientOutcomes, RepliesOfEveryKind)
{
    zelttest::RawHttpServer raw;
    auto reply = [&raw](const char* path, int status, std::string body, const char* type = "application/json") {
        raw.server.Post(path, [status, body, type](const httplib::Request&, httplib::Response& response) {
            response.status = status;
            response.set_content(body, type);
        });
    };
    reply("/api/v1/empty", 200, "");
    reply("/api/v1/array", 200, "[1, 2]");
    reply("/api/v1/text", 200, "plain words", "text/plain");
    reply("/api/v1/nocontent", 204, "");
    reply("/api/v1/unauthorized", 401, "go away", "text/plain");
    reply("/api/v1/nul", 404, std::string("before\0after", 12), "text/plain");
    std::string receivedType, receivedBody;
    raw.server.Post("/api/v1/echo", [&](const httplib::Request& request, httplib::Response& response) {
        receivedType = request.get_header_value("Content-Type");
        receivedBody = request.body;
        response.set_content("{}", "application/json");
    });
    raw.start();
    http::HttpClient client(raw.settings(), 2, nullptr);

    struct Case
    {
        const char* route;
        int successes;
        int code;
        QString text;
    };
    for (const Case& c : {Case{"empty", 1, 0, ""}, Case{"array", 1, 0, ""}, Case{"nocontent", 0, 204, ""},
                          Case{"unauthorized", 0, 401, "go away"}, Case{"nul", 0, 404, "before"},
                          Case{"missing", 0, 404, ""}}) {
        const auto outcome = zelttest::runCall(client.httpPost(c.route, QJsonObject()));
        EXPECT_EQ(outcome.successes, c.successes) << c.route;
        EXPECT_EQ(outcome.completes, 1) << c.route;
        if (c.successes) {
            EXPECT_TRUE(outcome.result.isEmpty()) << c.route;
        } else {
            EXPECT_EQ(outcome.code, c.code) << c.route;
            EXPECT_EQ(outcome.text, c.text) << c.route;
        }
    }
    const auto text = zelttest::runCall(client.httpPost("text", QJsonObject()));
    EXPECT_EQ(text.code, 500);
    EXPECT_FALSE(text.text.isEmpty()) << "the parser's exception text";

    zelttest::runCall(client.httpPost("echo", QJsonObject()));
    EXPECT_EQ(receivedType, "application/json");
    EXPECT_EQ(receivedBody, "") << "an empty object goes out as an empty body";
}

TEST(HttpClientOutcomes, TextAnswersComeAsTheyCameAndFailuresStayFailures)
{
    zelttest::RawHttpServer raw;
    raw.server.Post("/api/v1/text", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("plain words", "text/plain");
    });
    raw.server.Post("/api/v1/refused", [](const httplib::Request&, httplib::Response& response) {
        response.status = 401;
        response.set_content("go away", "text/plain");
    });
    raw.start();
    http::HttpClient client(raw.settings(), 2, nullptr);
    struct Case
    {
        const char* route;
        QByteArray text;
        int code;
    };
    for (const Case& c : {Case{"text", "plain words", 0}, Case{"refused", "", 401}}) {
        QByteArray text;
        int texts = 0, successes = 0, code = 0, completes = 0;
        client.httpPost(c.route, QJsonObject())
            .onSuccessText([&](const QByteArray& body) { text = body, ++texts; })
            .onSuccess([&](const QJsonObject&) { ++successes; })
            .onError([&](int error, const QString&) { code = error; })
            .onComplete([&] { ++completes; })
            .run();
        ASSERT_TRUE(QTest::qWaitFor([&] { return completes > 0; }, 15000)) << c.route;
        EXPECT_EQ(text, c.text) << c.route;
        EXPECT_EQ(texts, c.code == 0 ? 1 : 0) << c.route;
        EXPECT_EQ(successes, 0) << c.route << ": the text takes the place of the object";
        EXPECT_EQ(code, c.code) << c.route;
    }
}

TEST(HttpClientOutcomes, PoolOfTwoSendsOneRequestAtATimeWhateverTheOutcome)
{
    // Two workers share one server: the second waits while the first request is on the wire, and
    // takes its turn as soon as that reply is read and its outcome posted, while the first call's
    // warning is still being written.
    zelttest::RawHttpServer raw;
    std::mutex mutex;
    int inside = 0, mostInside = 0, arrivals = 0;
    raw.server.Post("/api/v1/slow", [&](const httplib::Request&, httplib::Response& response) {
        bool fails = false;
        {
            std::lock_guard<std::mutex> lock(mutex);
            mostInside = std::max(mostInside, ++inside);
            // Every other request fails, so that warnings are logged between requests too.
            fails = ++arrivals % 2 == 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        if (fails) {
            response.status = 500;
            response.set_content("busy", "text/plain");
        } else {
            response.set_content("{}", "application/json");
        }
        std::lock_guard<std::mutex> lock(mutex);
        --inside;
    });
    raw.start();
    zelttest::LogCapture capture;
    http::HttpClient client(raw.settings(), 2, nullptr);
    std::vector<zelttest::CallOutcome> outcomes(6);
    ASSERT_TRUE(runPostsInARow(client, "slow", outcomes));
    {
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_EQ(mostInside, 1);
    }
    int successes = 0, errors = 0;
    for (const auto& outcome : outcomes) {
        EXPECT_EQ(outcome.completes, 1);
        successes += outcome.successes;
        errors += outcome.errors;
    }
    EXPECT_EQ(successes, 3);
    EXPECT_EQ(errors, 3);
    EXPECT_TRUE(capture.contains("Request /api/v1/slow is failed with a code = 500 busy"));
}

TEST(HttpClientOutcomes, RefusedConnectionIsAConnectionError)
{
    zelttest::LogCapture capture;
    http::HttpClient client({"127.0.0.1", zelttest::closedPort()}, 2, nullptr);
    const auto outcome = zelttest::runCall(client.httpGet("device/get_device_id"));
    EXPECT_EQ(outcome.code, 2);
    EXPECT_EQ(outcome.text, "Connection error");
    EXPECT_TRUE(capture.contains("Request /api/v1/device/get_device_id is failed with a code = 2: Connection error"));
}

TEST(HttpClientOutcomes, DestroyingTheClientWithCallsQueuedAndRunningReturns)
{
    zelttest::RawHttpServer raw;
    raw.server.Post("/api/v1/slow", [](const httplib::Request&, httplib::Response& response) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        response.set_content("{}", "application/json");
    });
    raw.start();
    auto client = std::make_unique<http::HttpClient>(raw.settings(), 2, nullptr);
    bool reported = false;
    for (int i = 0; i < 6; ++i)
        client->httpPost("slow", QJsonObject()).onComplete([&reported]() { reported = true; }).run();
    QTest::qWait(50);
    client.reset();
    QTest::qWait(50);
    EXPECT_FALSE(reported) << "callbacks die with the client";
}
