#include "HttpTestSupport.h"

#include <FakeDevice.h>
#include <LogCapture.h>
#include <QueuedSignals.h>

#include <http/AuthHttpClient>
#include <http/HttpDefinitions>

#include <json/JsonParser>

#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace {

const char* const TokensBody = R"({"access_token": {"value": "A", "secs_from_epoch": 100},
                                   "refresh_token": {"value": "R", "secs_from_epoch": 200}, "extra": 1})";

} // namespace

TEST(TokenLogin, BasicThenBearerAgainstTheLoginServer)
{
    zelttest::FakeDeviceOptions options;
    options.webSocketPort = 0;
    zelttest::FakeDevice device(options);
    device.acceptCredentials("admin", "");
    device.start();

    http::AuthHttpClient client(device.httpSettings(), {"admin", ""}, nullptr);
    const auto first = zelttest::login(client);
    ASSERT_TRUE(first) << "an empty password is handed to the authentication method";
    EXPECT_EQ(first->accessToken.value.size(), 40);

    // A refresh token logs in without the credentials.
    client.setCredentials({"nobody", "wrong"});
    const auto second = zelttest::login(client, first->refreshToken);
    ASSERT_TRUE(second);
    EXPECT_NE(second->accessToken.value, first->accessToken.value);
    EXPECT_EQ(device.loginCount(), 2);

    zelttest::LogCapture capture;
    EXPECT_FALSE(zelttest::login(client, first->refreshToken)) << "a used refresh token is refused";
    EXPECT_FALSE(zelttest::login(client)) << "wrong credentials";
    std::vector<std::string> clientWarnings;
    for (const std::string& message : capture.messages(appkit::logger::SeverityLevel::Warning)) {
        if (message.rfind("Authentication request failed", 0) == 0)
            clientWarnings.push_back(message);
    }
    EXPECT_EQ(clientWarnings,
              (std::vector<std::string>{"Authentication request failed. Error = 0, status = 401",
                                        "Authentication request failed. Error = 0, status = 401"}));
}

TEST(TokenLogin, EveryFailureFormEndsInOneFailedSignalAndOneWarning)
{
    zelttest::RawHttpServer raw;
    std::string mode;
    std::vector<std::string> authorizations;
    std::mutex mutex;
    raw.server.Post("/api/v1/login", [&](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard<std::mutex> lock(mutex);
        authorizations.push_back(request.get_header_value("Authorization"));
        if (mode == "ok") {
            response.set_content(TokensBody, "application/json");
        } else if (mode == "charset") {
            response.set_content(TokensBody, "application/json; charset=utf-8");
        } else if (mode == "lowercase") {
            response.body = TokensBody;
            response.set_header("content-type", "application/json");
        } else if (mode == "notype") {
            response.body = TokensBody;
        } else if (mode == "array") {
            response.set_content("[]", "application/json");
        } else if (mode == "norefresh") {
            response.set_content(R"({"access_token": {"value": "A", "secs_from_epoch": 1}})", "application/json");
        } else if (mode == "status") {
            response.status = 401;
            response.set_content("nope", "text/plain");
        } else if (mode == "forbidden") {
            response.status = 403;
        } else if (mode == "unavailable") {
            response.status = 503;
        }
    });
    raw.start();
    http::AuthHttpClient client(raw.settings(), {"user", "pä:ss"}, nullptr);

    using Failure = http::AuthFailure;
    struct Case
    {
        std::string mode;
        bool succeeds;
        std::string warning; ///< prefix
        Failure failure = Failure::Other;
    };
    for (const Case& c :
         {Case{"ok", true, ""}, Case{"lowercase", true, ""},
          Case{"charset", false, "Authentication request failed. Error = 0, status = 415"},
          Case{"notype", false, "Authentication request failed. Error = 0, status = 415"},
          Case{"status", false, "Authentication request failed. Error = 0, status = 401", Failure::Refused},
          Case{"forbidden", false, "Authentication request failed. Error = 0, status = 403"},
          Case{"unavailable", false, "Authentication request failed. Error = 0, status = 503", Failure::ServerError},
          Case{"array", false, "Authentication request failed with a code = 500 "},
          Case{"norefresh", false, "Authentication request failed with a code = 500 "}}) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            mode = c.mode;
        }
        zelttest::LogCapture capture(appkit::logger::SeverityLevel::Warning);
        zelttest::QueuedSignals failed(&client, &http::AuthHttpClient::authenticationFailed);
        const auto tokens = zelttest::login(client);
        EXPECT_EQ(tokens.has_value(), c.succeeds) << c.mode;
        if (tokens) {
            EXPECT_EQ(tokens->accessToken.value, "A");
            EXPECT_EQ(tokens->refreshToken.expirationPoint, http::Token::TimePoint(std::chrono::seconds(200)));
            EXPECT_TRUE(capture.messages().empty());
        } else {
            ASSERT_EQ(failed.count(), 1) << c.mode;
            // The cause travels with the failure: the owner decides by it whether to try again.
            EXPECT_EQ(failed.at(0).at(0).value<Failure>(), c.failure) << c.mode;
            const auto messages = capture.messages();
            ASSERT_EQ(messages.size(), 1u) << c.mode;
            EXPECT_EQ(messages[0].rfind(c.warning, 0), 0u) << messages[0];
        }
    }
    std::lock_guard<std::mutex> lock(mutex);
    // Basic with the Latin-1 bytes of login, colon and password.
    const QByteArray expected = "Basic " + QByteArray("user:p\xe4:ss").toBase64();
    EXPECT_EQ(authorizations.front(), expected.toStdString());
}

TEST(TokenLogin, BearerWhenTheTokenHasAValueEvenIfExpired)
{
    zelttest::RawHttpServer raw;
    std::string authorization;
    raw.server.Post("/api/v1/login", [&](const httplib::Request& request, httplib::Response& response) {
        authorization = request.get_header_value("Authorization");
        response.set_content(TokensBody, "application/json");
    });
    raw.start();
    http::AuthHttpClient client(raw.settings(), {"", ""}, nullptr);
    ASSERT_TRUE(zelttest::login(client, http::Token{"old-refresh", http::Token::TimePoint()}));
    EXPECT_EQ(authorization, "Bearer old-refresh");
    ASSERT_TRUE(zelttest::login(client));
    EXPECT_EQ(authorization, "Basic " + QByteArray(":").toBase64().toStdString());
}

TEST(TokenLogin, UnreachableServerAndTwoLoginsInARow)
{
    zelttest::LogCapture capture(appkit::logger::SeverityLevel::Warning);
    http::AuthHttpClient client({"127.0.0.1", zelttest::closedPort()}, {"a", "b"}, nullptr);
    zelttest::QueuedSignals failed(&client, &http::AuthHttpClient::authenticationFailed);
    client.authenticate(http::Token());
    client.authenticate(http::Token());
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.count() == 2; }, 10000));
    EXPECT_EQ(failed.at(0).at(0).value<http::AuthFailure>(), http::AuthFailure::Unreachable);
    EXPECT_EQ(capture.messages(),
              (std::vector<std::string>{"Authentication request failed. Error = 2, status = 500",
                                        "Authentication request failed. Error = 2, status = 500"}));
}

/// The outcome, sent from the client's pool task, is counted on the test's thread: a record made
/// and dropped while the round's other logins end on the pool's threads is never written there.
/// (The rounds' QSignalSpy was written on the pool's threads while the test read and destroyed it.)
TEST(TokenLogin, OutcomesAreCountedOnTheTestsThreadWhileOtherLoginsEnd)
{
    zelttest::LogCapture capture(appkit::logger::SeverityLevel::Warning);
    http::AuthHttpClient client({"127.0.0.1", zelttest::closedPort()}, {"a", "b"}, nullptr);
    for (int round = 0; round < 100; ++round) {
        zelttest::QueuedSignals failed(&client, &http::AuthHttpClient::authenticationFailed);
        for (int login = 0; login < 16; ++login)
            client.authenticate(http::Token());
        // Dropped at the first outcome, the others' still on their way.
        ASSERT_TRUE(QTest::qWaitFor([&] { return failed.count() > 0; }, 10000)) << "round " << round;
        EXPECT_EQ(failed.at(0).at(0).value<http::AuthFailure>(), http::AuthFailure::Unreachable);
    }
    QThreadPool::globalInstance()->waitForDone();
}

TEST(TokenLogin, DestroyedClientDropsTheOutcome)
{
    zelttest::RawHttpServer raw;
    raw.server.Post("/api/v1/login", [](const httplib::Request&, httplib::Response& response) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        response.set_content(TokensBody, "application/json");
    });
    raw.start();
    auto client = std::make_unique<http::AuthHttpClient>(raw.settings(), http::Credentials{"a", "b"}, nullptr);
    client->authenticate(http::Token());
    client.reset();
    QThreadPool::globalInstance()->waitForDone();
}

TEST(TokenLogin, ReplyParser)
{
    const http::AuthTokens tokens = http::parseAuthResponseBody(TokensBody);
    EXPECT_EQ(tokens.refreshToken.value, "R");
    EXPECT_THROW(http::parseAuthResponseBody("not json"), exception::json::InvalidJson);
    EXPECT_THROW(http::parseAuthResponseBody("[]"), exception::json::MissingNode);
}
