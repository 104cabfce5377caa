#include "HttpTestSupport.h"

#include <LogCapture.h>
#include <QueuedSignals.h>
#include <TestSupport.h>

#include <http/AuthHttpServer>
#include <http/HttpExceptions>
#include <http/HttpServer>

#include <exception/DuplicateEntity>
#include <json/JsonExceptions>
#include <json/JsonUtilities>

#include <QCoreApplication>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace zelttest {

/// Grants the groups listed for a token; unknown tokens get none.
class TableAuthorizer : public http::AuthorizeMethod
{
public:
    http::Permissions getPermissions(const QString& token) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        seen << token;
        return table.value(token);
    }

    std::mutex mutex;
    QMap<QString, http::Permissions> table;
    QStringList seen;
};

class RecordingAuthenticator : public http::AuthenticateMethod
{
public:
    http::AuthTokens authenticate(const http::Credentials& credentials) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        calls << "authenticate " + credentials.login + "/" + credentials.password;
        return answer();
    }

    http::AuthTokens refresh(const QString& refreshToken) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        calls << "refresh " + refreshToken;
        return answer();
    }

    http::AuthTokens answer()
    {
        if (failure)
            failure();
        return tokens;
    }

    std::mutex mutex;
    QStringList calls;
    http::AuthTokens tokens;
    std::function<void()> failure;
};

} // namespace zelttest

namespace {

httplib::Headers bearer(const std::string& token)
{
    return {{"Authorization", "Bearer " + token}};
}

} // namespace

class RouteServerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        authorizer.table["admin-token"] = http::Permissions{{"admin", "viewer"}};
        authorizer.table["viewer-token"] = http::Permissions{{"viewer"}};
        authorizer.table["nothing-token"] = http::Permissions{};
        server = std::make_unique<http::HttpServer>(http::ConnectionSettings{"127.0.0.1", 0}, &authorizer, nullptr);
        server->addRoute({http::HttpMethod::POST, "admin/echo", http::Permissions{{"admin"}}},
                         http::HttpServer::JsonHandler([this](const QJsonObject& body) {
                             std::lock_guard<std::mutex> lock(mutex);
                             bodies << body;
                             return QJsonObject{{"echo", body}};
                         }));
        server->addRoute({http::HttpMethod::GET, "open/info", http::Permissions{{http::Permissions::UNAUTHORIZED}}},
                         http::HttpServer::PlainHandler([] { return QJsonObject{{"open", true}}; }));
        server->addRoute({http::HttpMethod::GET, "viewer/info", http::Permissions{{"viewer"}}},
                         http::HttpServer::PlainHandler([] { return QJsonObject(); }));
        server->addRoute({http::HttpMethod::POST, "nogroups", http::Permissions{}},
                         http::HttpServer::PlainHandler([] { return QJsonObject(); }));
        server->addRoute({http::HttpMethod::POST, "fail/forbidden", http::Permissions{{"admin"}}},
                         http::HttpServer::JsonHandler([](const QJsonObject&) -> QJsonObject {
                             BOOST_THROW_EXCEPTION(exception::http::Exception()
                                                   << exception::http::ResponseStatus(http::HttpCode::Forbidden)
                                                   << exception::http::ResponseMessage("Zone is locked"));
                         }));
        server->addRoute({http::HttpMethod::POST, "fail/json", http::Permissions{{"admin"}}},
                         http::HttpServer::JsonHandler([](const QJsonObject& body) {
                             return QJsonObject{{"n", json::fromObject<int>(body, "count")}};
                         }));
        server->addRoute({http::HttpMethod::POST, "fail/runtime", http::Permissions{{"admin"}}},
                         http::HttpServer::JsonHandler([](const QJsonObject&) -> QJsonObject {
                             throw std::runtime_error("disk on fire at /srv/secret/path");
                         }));
        server->listen();
        ASSERT_GT(server->port(), 0);
        client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
    }

    httplib::Result post(const char* route, const std::string& body, const httplib::Headers& headers,
                         const char* contentType = "application/json")
    {
        return client->Post((std::string("/api/v1/") + route).c_str(), headers, body, contentType);
    }

    zelttest::TableAuthorizer authorizer;
    std::unique_ptr<http::HttpServer> server;
    std::unique_ptr<httplib::Client> client;
    std::mutex mutex;
    QList<QJsonObject> bodies;
};

TEST_F(RouteServerFixture, AuthorizationTable)
{
    struct Case
    {
        const char* route;
        bool get;
        httplib::Headers headers;
        int status;
        std::string body;
    };
    const std::vector<Case> cases{
        {"open/info", true, {}, 200, R"({"open":true})"},
        {"open/info", true, {{"Authorization", "garbage"}}, 200, R"({"open":true})"},
        {"viewer/info", true, {}, 401, "Authorization needed"},
        {"viewer/info", true, {{"Authorization", "Bearer"}}, 400, "Auth header not complete"},
        {"viewer/info", true, {{"Authorization", "Bearer a b"}}, 400, "Auth header not complete"},
        {"viewer/info", true, {{"Authorization", "bearer viewer-token"}}, 406, "Auth type not supported"},
        {"viewer/info", true, {{"Authorization", "Basic YTpi"}}, 406, "Auth type not supported"},
        {"viewer/info", true, bearer("unknown"), 401, "Token is not valid"},
        {"viewer/info", true, bearer("nothing-token"), 401, "Token is not valid"},
        {"viewer/info", true, {{"Authorization", "Bearer    viewer-token"}}, 200, "{}"},
        {"viewer/info", true, bearer("admin-token"), 200, "{}"},
        {"admin/echo", false, bearer("viewer-token"), 403, "Operation not permitted"},
        {"nogroups", false, bearer("admin-token"), 403, "Operation not permitted"},
        {"nogroups", false, {}, 401, "Authorization needed"},
    };
    for (const Case& c : cases) {
        const std::string path = std::string("/api/v1/") + c.route;
        const httplib::Result result = c.get ? client->Get(path.c_str(), c.headers)
                                             : client->Post(path.c_str(), c.headers, "{}", "application/json");
        ASSERT_TRUE(result) << c.route;
        EXPECT_EQ(result->status, c.status) << c.route << " " << (c.headers.empty() ? "" : c.headers.begin()->second);
        EXPECT_EQ(result->body, c.body) << c.route;
        EXPECT_EQ(result->get_header_value("Content-Type"), c.status == 200 ? "application/json" : "text/plain");
    }
}

TEST_F(RouteServerFixture, ContentTypeAndBodies)
{
    const auto missing = client->Post("/api/v1/admin/echo", bearer("admin-token"), "{}", "");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 415);
    for (const char* type : {"application/json; charset=utf-8", "Application/JSON", "text/json"}) {
        const auto result = post("admin/echo", "{}", bearer("admin-token"), type);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 415) << type;
        EXPECT_EQ(result->body, std::string("Content type ") + type + " is not supported");
    }
    // Authorization comes first.
    EXPECT_EQ(post("admin/echo", "{}", {}, "text/plain")->status, 401);
    // The plain route takes any content type and ignores the body.
    EXPECT_EQ(post("nogroups", "junk", {{"Authorization", "Bearer admin-token"}}, "text/plain")->status, 403);

    EXPECT_EQ(post("admin/echo", "", bearer("admin-token"))->body, R"({"echo":{}})");
    EXPECT_EQ(post("admin/echo", "[1,2]", bearer("admin-token"))->body, R"({"echo":{}})");
    EXPECT_EQ(post("admin/echo", R"({"a": [1, {"b": null}]})", bearer("admin-token"))->body,
              R"({"echo":{"a":[1,{"b":null}]}})");
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(bodies.size(), 3);
}

TEST_F(RouteServerFixture, ErrorRepliesCarryAMessageAndTheDiagnosticGoesToTheLog)
{
    zelttest::LogCapture capture(appkit::logger::SeverityLevel::Warning);
    struct Case
    {
        const char* route;
        std::string body;
        int status;
        std::string reply;
    };
    for (const Case& c : {Case{"admin/echo", "not json", 400, "Bad request"},
                          Case{"admin/echo", "42", 400, "Bad request"},
                          Case{"fail/forbidden", "{}", 403, "Zone is locked"},
                          Case{"fail/json", R"({"count": "x"})", 400, "Bad request: count"},
                          Case{"fail/json", "{}", 400, "Bad request: count"},
                          Case{"fail/runtime", "{}", 500, "Internal server error"}}) {
        const auto result = post(c.route, c.body, bearer("admin-token"));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, c.status) << c.route << " " << c.body;
        EXPECT_EQ(result->body, c.reply) << c.route << " " << c.body;
        EXPECT_EQ(result->body.find(".cpp"), std::string::npos);
    }
    EXPECT_TRUE(capture.contains("disk on fire at /srv/secret/path")) << "the diagnostic is logged";
}

TEST_F(RouteServerFixture, RouteRegistration)
{
    const auto duplicate = zelttest::expectThrow<exception::DuplicateEntity>([&] {
        server->addRoute({http::HttpMethod::POST, "admin/echo", http::Permissions{{"other"}}},
                         http::HttpServer::PlainHandler([] { return QJsonObject(); }));
    });
    ASSERT_TRUE(duplicate);
    EXPECT_EQ(zelttest::errorItem<exception::KeyInfo>(*duplicate), std::string("admin/echo"));

    http::HttpServer idle({"127.0.0.1", 0}, &authorizer, nullptr);
    zelttest::LogCapture capture(appkit::logger::SeverityLevel::Debug);
    for (auto method : {http::HttpMethod::DELETE, http::HttpMethod::GET, http::HttpMethod::PUT, http::HttpMethod::POST})
        idle.addRoute({method, "same", {}}, http::HttpServer::PlainHandler([] { return QJsonObject(); }));
    EXPECT_THROW(idle.addRoute({http::HttpMethod::UNDEFINED, "odd", {}},
                               http::HttpServer::PlainHandler([] { return QJsonObject(); })),
                 exception::http::UnsupportedMethod);
    EXPECT_THROW(idle.addRoute({http::HttpMethod::UNDEFINED, "odd", {}},
                               http::HttpServer::PlainHandler([] { return QJsonObject(); })),
                 exception::DuplicateEntity);
    std::vector<std::pair<QString, http::HttpMethod::Value>> order;
    for (const http::HttpRoute& route : idle.routes())
        order.emplace_back(route.path, route.method);
    const std::vector<std::pair<QString, http::HttpMethod::Value>> expected{
        {"odd", http::HttpMethod::UNDEFINED}, {"same", http::HttpMethod::PUT},   {"same", http::HttpMethod::GET},
        {"same", http::HttpMethod::POST},     {"same", http::HttpMethod::DELETE}};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(capture.messages(appkit::logger::SeverityLevel::Debug).size(), 6u);
    EXPECT_TRUE(capture.contains("Registering route odd"));
}

TEST(RouteServer, WithoutAuthorizerProtectedRoutesAreRefused)
{
    http::HttpServer server({"127.0.0.1", 0}, nullptr, nullptr);
    server.addRoute({http::HttpMethod::GET, "closed", http::Permissions{{"admin"}}},
                    http::HttpServer::PlainHandler([] { return QJsonObject(); }));
    server.addRoute({http::HttpMethod::GET, "open", http::Permissions{{http::Permissions::UNAUTHORIZED}}},
                    http::HttpServer::PlainHandler([] { return QJsonObject{{"ok", 1}}; }));
    server.listen();
    httplib::Client client("127.0.0.1", server.port());
    const auto closed = client.Get("/api/v1/closed", bearer("anything"));
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->status, 401);
    EXPECT_EQ(closed->body, "Authorization needed");
    EXPECT_EQ(client.Get("/api/v1/open")->status, 200);
}

TEST(RouteServer, ListeningLifecycle)
{
    // Destroyed at once after listen, before the accept loop may have started: never blocks.
    for (int i = 0; i < 20; ++i) {
        http::HttpServer server({"127.0.0.1", 0}, nullptr, nullptr);
        server.listen();
    }
    {
        http::HttpServer never({"127.0.0.1", 0}, nullptr, nullptr);
    }

    QTcpServer occupant;
    ASSERT_TRUE(occupant.listen(QHostAddress::LocalHost, 0));
    zelttest::LogCapture capture;
    http::HttpServer second({"127.0.0.1", occupant.serverPort()}, nullptr, nullptr);
    // Sent here on this thread, and from the server's thread where listening fails after binding.
    zelttest::QueuedSignals failures(&second, &http::HttpServer::listenFailure);
    second.listen();
    ASSERT_TRUE(QTest::qWaitFor([&] { return failures.count() > 0; }, 10000));
    QCoreApplication::processEvents();
    ASSERT_EQ(failures.count(), 1);
    EXPECT_EQ(failures.at(0).at(0).toInt(), -1);
    const std::string port = std::to_string(occupant.serverPort());
    EXPECT_TRUE(capture.contains("Http server is listening on 127.0.0.1:" + port));
    EXPECT_TRUE(capture.contains("Can't listen host: 127.0.0.1 port: " + port));
    EXPECT_EQ(second.port(), 0);
}

class LoginServerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        authenticator.tokens.accessToken = http::Token{"acc", http::Token::TimePoint(std::chrono::seconds(10))};
        authenticator.tokens.refreshToken = http::Token{"ref", http::Token::TimePoint(std::chrono::seconds(20))};
        server = std::make_unique<http::AuthHttpServer>(http::ConnectionSettings{"127.0.0.1", 0}, &authenticator,
                                                        &authorizer, nullptr);
        server->listen();
        client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
    }

    httplib::Result login(const httplib::Headers& headers)
    {
        return client->Post("/api/v1/login", headers, "ignored", "text/whatever");
    }

    static httplib::Headers basic(const QByteArray& plain)
    {
        return {{"Authorization", "Basic " + plain.toBase64().toStdString()}};
    }

    zelttest::TableAuthorizer authorizer;
    zelttest::RecordingAuthenticator authenticator;
    std::unique_ptr<http::AuthHttpServer> server;
    std::unique_ptr<httplib::Client> client;
};

TEST_F(LoginServerFixture, SuccessfulLogins)
{
    const auto basicReply = login(basic("admin:"));
    ASSERT_TRUE(basicReply);
    EXPECT_EQ(basicReply->status, 200);
    EXPECT_EQ(basicReply->get_header_value("Content-Type"), "application/json");
    EXPECT_EQ(basicReply->body, R"({"access_token":{"secs_from_epoch":10,"value":"acc"},)"
                                R"("refresh_token":{"secs_from_epoch":20,"value":"ref"}})");
    EXPECT_EQ(login(basic("op:pa:ss"))->status, 200);
    EXPECT_EQ(login(bearer("refresh-me"))->status, 200);
    std::lock_guard<std::mutex> lock(authenticator.mutex);
    EXPECT_EQ(authenticator.calls, (QStringList{"authenticate admin/", "authenticate op/pa:ss", "refresh refresh-me"}));
}

TEST_F(LoginServerFixture, Refusals)
{
    zelttest::LogCapture capture;
    struct Case
    {
        httplib::Headers headers;
        std::function<void()> failure;
        int status;
        std::string body;
    };
    const std::vector<Case> cases{
        {{}, nullptr, 401, "Authorization needed"},
        {{{"Authorization", "Basic"}}, nullptr, 400, "Auth header not complete"},
        {{{"Authorization", "Digest abc"}}, nullptr, 406, "Auth type not supported"},
        {basic(":secret"), nullptr, 400, "Basic auth parameters not complete"},
        {basic("admin:x"),
         [] {
             BOOST_THROW_EXCEPTION(exception::http::Exception()
                                   << exception::http::ResponseStatus(http::HttpCode::Unauthorized)
                                   << exception::http::ResponseMessage("Wrong password"));
         },
         401, "Wrong password"},
        {basic("admin:x"),
         [] {
             BOOST_THROW_EXCEPTION(exception::http::Exception()
                                   << exception::http::ResponseStatus(http::HttpCode::Forbidden));
         },
         403, "Internal server error"},
        {basic("admin:x"), [] { throw std::runtime_error("database password is hunter2"); }, 500,
         "Internal server error"},
    };
    for (const Case& c : cases) {
        {
            std::lock_guard<std::mutex> lock(authenticator.mutex);
            authenticator.failure = c.failure;
        }
        const auto result = login(c.headers);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, c.status) << c.body;
        EXPECT_EQ(result->body, c.body);
        EXPECT_EQ(result->get_header_value("Content-Type"), "text/plain");
    }
    EXPECT_TRUE(capture.contains("Auth exception with code 401: Authorization needed"));
    EXPECT_TRUE(capture.contains("Authentication request from 127.0.0.1:"));
    for (const std::string& message : capture.messages())
        EXPECT_EQ(message.find("hunter2"), std::string::npos);
}

TEST_F(LoginServerFixture, LoginRouteIsRegisteredAndOnlyPost)
{
    ASSERT_EQ(server->routes().size(), 1u);
    const http::HttpRoute& route = *server->routes().begin();
    EXPECT_EQ(route.method, http::HttpMethod::POST);
    EXPECT_EQ(route.path, "login");
    EXPECT_TRUE(route.permissions.unauthorized());
    EXPECT_THROW(server->addRoute({http::HttpMethod::POST, "login", {}},
                                  http::HttpServer::PlainHandler([] { return QJsonObject(); })),
                 exception::DuplicateEntity);
    EXPECT_EQ(client->Get("/api/v1/login")->status, 404);
}
