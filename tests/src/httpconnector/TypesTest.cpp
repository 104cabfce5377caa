#include <http/HttpDefinitions>
#include <http/HttpExceptions>
#include <http/HttpMethod>
#include <http/HttpServer>
#include <http/Permissions>
#include <http/Types>
#include <http/TypesYaml>
#include <rest/RestUtility>

#include <TestSupport.h>

#include <exception/InvalidValue>
#include <json/JsonExceptions>

#include <QJsonArray>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;

TEST(TransportTypes, ConnectionSettingsValidityAndEquality)
{
    struct Case
    {
        QString host;
        int port;
        bool valid;
    };
    for (const Case& c : {Case{"", 80, false}, Case{"a", 0, false}, Case{"a", -1, false}, Case{" ", 1, true},
                          Case{"host", 70000, true}}) {
        EXPECT_EQ(http::testConnectionSettings({c.host, c.port}), c.valid) << c.host.toStdString() << ":" << c.port;
    }
    EXPECT_NE((http::ConnectionSettings{"Server", 80}), (http::ConnectionSettings{"server", 80}));
    EXPECT_NE((http::ConnectionSettings{"server", 80}), (http::ConnectionSettings{"server", 8080}));
    EXPECT_EQ((http::ConnectionSettings{"server", 80}), (http::ConnectionSettings{"server", 80}));
}

TEST(TransportTypes, TokenValidityResetAndComparison)
{
    http::Token token;
    EXPECT_FALSE(http::testToken(token));
    token.expirationPoint = std::chrono::steady_clock::now() + 1min;
    EXPECT_TRUE(http::testToken(token)) << "the value is not looked at";

    http::Token first{"abc", token.expirationPoint};
    http::Token second{"abc", token.expirationPoint + 1ns};
    EXPECT_NE(first, second);
    second.expirationPoint = first.expirationPoint;
    EXPECT_EQ(first, second);

    http::resetToken(first);
    std::this_thread::sleep_for(1ms);
    http::resetToken(second);
    EXPECT_TRUE(first.value.isNull());
    EXPECT_FALSE(http::testToken(first));
    EXPECT_NE(first, second);
}

TEST(TransportTypes, TokenJsonKeepsWholeSeconds)
{
    const http::Token token{"value", http::Token::TimePoint(12900ms)};
    const QJsonObject json = json::toValue(token).toObject();
    EXPECT_EQ(json.value("secs_from_epoch").toInt(), 12);
    const auto back = json::fromValue<http::Token>(json);
    EXPECT_EQ(back.expirationPoint, http::Token::TimePoint(12s));
    EXPECT_EQ(back.value, "value");
    EXPECT_NE(back, token);

    const auto missing = zelttest::expectThrow<exception::json::MissingNode>(
        [] { json::fromValue<http::Token>(zelttest::jsonObject(R"({"value": "v"})")); });
    ASSERT_TRUE(missing);
    EXPECT_EQ(zelttest::errorItem<exception::json::Key>(*missing), QString("secs_from_epoch"));
    EXPECT_TRUE(zelttest::expectThrow<exception::json::UnexpectedType>([] {
        json::fromValue<http::Token>(zelttest::jsonObject(R"({"value": "v", "secs_from_epoch": "5"})"));
    }));
}

TEST(TransportTypes, CredentialsNeverCarryThePasswordThroughJson)
{
    const auto credentials = json::fromValue<http::Credentials>(zelttest::jsonObject(R"({"login": "op", "password": "pw"})"));
    EXPECT_EQ(credentials.login, "op");
    EXPECT_TRUE(credentials.password.isEmpty());
    const QJsonObject written = json::toValue(http::Credentials{"op", "secret"}).toObject();
    EXPECT_EQ(written, zelttest::jsonObject(R"({"login": "op"})"));
}

TEST(TransportTypes, TokenMapSkipsUnreadableEntries)
{
    const QJsonObject json = zelttest::jsonObject(R"({
        "a": {"access_token": {"value": "1", "secs_from_epoch": 1}, "refresh_token": {"value": "2", "secs_from_epoch": 2}},
        "b": 5,
        "c": {"access_token": {"value": "1", "secs_from_epoch": 1}}})");
    const auto map = json::fromValue<http::AuthTokensMap>(json);
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.begin()->first, "a");
    EXPECT_EQ(map.begin()->second.refreshToken.value, "2");
    EXPECT_EQ(json::toValue(map).toObject().keys(), QStringList{"a"});
    EXPECT_TRUE(zelttest::expectThrow<exception::json::UnexpectedType>(
        [] { json::fromValue<http::AuthTokensMap>(QJsonArray{}); }));
}

TEST(TransportTypes, AuthTypeNames)
{
    EXPECT_EQ(http::AuthType::fromString("Bearer"), http::AuthType::BEARER);
    EXPECT_EQ(http::AuthType::fromString("Basic"), http::AuthType::BASIC);
    for (const char* text : {"bearer", " Basic", "", "Unknown"})
        EXPECT_EQ(http::AuthType::fromString(text), http::AuthType::UNKNOWN) << text;
    EXPECT_EQ(http::AuthType::toString(static_cast<http::AuthType::Value>(7)), "Unknown");
    EXPECT_EQ(http::AuthType::toString(http::AuthType::BEARER), "Bearer");
}

TEST(TransportTypes, ConnectionSettingsYaml)
{
    const auto settings = YAML::Load("{host: 10.0.0.5, port: 8080}").as<http::ConnectionSettings>();
    EXPECT_EQ(settings, (http::ConnectionSettings{"10.0.0.5", 8080}));
    EXPECT_THROW(YAML::Load("{host: a, port: 70000}").as<http::ConnectionSettings>(), YAML::BadConversion);
    EXPECT_THROW(YAML::Load("{host: a}").as<http::ConnectionSettings>(), YAML::Exception);
    const YAML::Node node(settings);
    EXPECT_EQ(node["host"].as<std::string>(), "10.0.0.5");
    EXPECT_EQ(node["port"].as<int>(), 8080);
}

TEST(HttpVocabulary, MethodNames)
{
    EXPECT_EQ(http::HttpMethod::toString(http::HttpMethod::UNDEFINED), "UNDEFINED");
    EXPECT_EQ(http::HttpMethod::toString(http::HttpMethod::DELETE), "DELETE");
    EXPECT_THROW(http::HttpMethod::toString(http::HttpMethod::COUNT), exception::InvalidValue);
    EXPECT_THROW(http::HttpMethod::toString(static_cast<http::HttpMethod::Value>(7)), exception::InvalidValue);
    EXPECT_EQ(http::HttpMethod::fromString("PUT"), http::HttpMethod::PUT);
    EXPECT_EQ(http::HttpMethod::fromString("UNDEFINED"), http::HttpMethod::UNDEFINED);
    for (const char* name : {"put", "GET ", ""})
        EXPECT_THROW(http::HttpMethod::fromString(name), exception::InvalidValue) << name;
}

TEST(HttpVocabulary, PathsErrorTextsAndResults)
{
    EXPECT_EQ(http::resolvePath(1, "device/get_device_id"), "/api/v1/device/get_device_id");
    EXPECT_EQ(http::resolvePath(1, "/x"), "/api/v1//x");
    EXPECT_EQ(http::resolvePath(1, ""), "/api/v1/");
    EXPECT_EQ(http::resolvePath(2, "a%1b"), "/api/v2/a%1b");

    EXPECT_EQ(http::errorToString(0), "No error");
    EXPECT_EQ(http::errorToString(2), "Connection error");
    EXPECT_EQ(http::errorToString(7), "Call cancelled");
    for (int error : {1, 11, 12, 13, -1, 1000})
        EXPECT_EQ(http::errorToString(error), "Unknown error") << error;

    using zelt::rest::OperationResult;
    EXPECT_EQ(zelt::rest::toOperationResult(http::HttpCode::Ok), OperationResult::SUCCESS);
    EXPECT_EQ(zelt::rest::toOperationResult(http::HttpCode::Unauthorized), OperationResult::UNAUTHORIZED);
    EXPECT_EQ(zelt::rest::toOperationResult(http::HttpCode::Forbidden), OperationResult::NOT_PERMITTED);
    for (int code : {404, 500, 2, 7})
        EXPECT_EQ(zelt::rest::toOperationResult(static_cast<http::HttpCode>(code)), OperationResult::UNKNOWN) << code;
}

TEST(HttpVocabulary, RedactionMasksSecretsAtAnyDepth)
{
    const QJsonObject body = zelttest::jsonObject(R"({
        "login": "admin", "Password": "p", "nested": {"refresh_TOKEN": "t", "items": [{"new_password": "x", "keep": 1}]},
        "tokens": {"a": 1}})");
    const QJsonObject redacted = http::redactSecrets(body);
    EXPECT_EQ(redacted, zelttest::jsonObject(R"({
        "login": "admin", "Password": "***", "nested": {"refresh_TOKEN": "***", "items": [{"new_password": "***", "keep": 1}]},
        "tokens": "***"})"));
}

TEST(Permissions, MatchingAndFlags)
{
    const http::Permissions ab{{"A", "B"}};
    EXPECT_TRUE(ab.match(http::Permissions{{"B", "C"}}));
    EXPECT_FALSE(http::Permissions{{"A"}}.match(http::Permissions{{"a"}}));
    EXPECT_FALSE(http::Permissions{}.match(ab));
    EXPECT_FALSE(http::Permissions{}.match(http::Permissions{}));
    EXPECT_TRUE((http::Permissions{{"X", http::Permissions::UNAUTHORIZED}}.unauthorized()));
    EXPECT_FALSE(http::Permissions{{"unauthorized"}}.unauthorized());
    EXPECT_TRUE(http::Permissions{}.empty());
}

TEST(Permissions, Json)
{
    EXPECT_TRUE(json::fromValue<http::Permissions>(zelttest::jsonObject(R"({"groups": []})")).empty());
    EXPECT_EQ(json::fromValue<http::Permissions>(zelttest::jsonObject(R"({"groups": ["a", "a"], "x": 1})")).groups,
              http::Permissions::Groups{"a"});

    struct Case
    {
        const char* json;
        QString key;
    };
    const auto missing = zelttest::expectThrow<exception::json::MissingNode>(
        [] { json::fromValue<http::Permissions>(QJsonObject()); });
    ASSERT_TRUE(missing);
    EXPECT_EQ(zelttest::errorItem<exception::json::Key>(*missing), QString("groups"));
    for (const Case& c : {Case{R"({"groups": "a"})", "groups"}, Case{R"({"groups": ["a", 5]})", "groups > 1"}}) {
        const auto error = zelttest::expectThrow<exception::json::UnexpectedType>(
            [&] { json::fromValue<http::Permissions>(zelttest::jsonObject(c.json)); });
        ASSERT_TRUE(error) << c.json;
        EXPECT_EQ(zelttest::errorItem<exception::json::Key>(*error), c.key) << c.json;
    }
    EXPECT_TRUE(zelttest::expectThrow<exception::json::UnexpectedType>(
        [] { json::fromValue<http::Permissions>(QJsonArray{}); }));

    const http::Permissions groups{{"x", "y", "z"}};
    EXPECT_EQ(json::fromValue<http::Permissions>(json::toValue(groups)).groups, groups.groups);
}

TEST(AuthorizationHeader, Parsing)
{
    struct Refusal
    {
        std::string header;
        http::HttpCode status;
        std::string message;
    };
    for (const Refusal& c : {Refusal{"", http::HttpCode::BadRequest, "Empty auth header"},
                             Refusal{"Bearer", http::HttpCode::BadRequest, "Auth header not complete"},
                             Refusal{"Bearer a b", http::HttpCode::BadRequest, "Auth header not complete"},
                             Refusal{"bearer token", http::HttpCode::NotAcceptable, "Auth type not supported"},
                             Refusal{"Digest x", http::HttpCode::NotAcceptable, "Auth type not supported"}}) {
        const auto error = zelttest::expectThrow<exception::http::Exception>([&] { http::parseAuthHeaderParams(c.header); });
        ASSERT_TRUE(error) << c.header;
        EXPECT_EQ(exception::http::responseErrorStatus(*error), c.status) << c.header;
        EXPECT_EQ(exception::http::responseErrorMessage(*error), c.message) << c.header;
    }
    EXPECT_EQ(http::parseAuthHeaderParams("Bearer    tok  "), http::AuthHeaderData(http::AuthType::BEARER, "tok"));
    EXPECT_EQ(http::parseAuthHeaderParams("Basic YTpi"), http::AuthHeaderData(http::AuthType::BASIC, "YTpi"));
}

TEST(AuthorizationHeader, BasicDataSplitsAtTheFirstColon)
{
    auto encode = [](const QString& text) { return QString::fromLatin1(text.toUtf8().toBase64()); };
    struct Case
    {
        QString plain;
        QString login;
        QString password;
    };
    for (const Case& c : {Case{"user:pass", "user", "pass"}, Case{"user:pa:ss", "user", "pa:ss"},
                          Case{"admin:", "admin", ""}, Case{"юзер:пароль", "юзер", "пароль"}}) {
        const http::Credentials credentials = http::parseBasicAuthData(encode(c.plain));
        EXPECT_EQ(credentials.login, c.login) << c.plain.toStdString();
        EXPECT_EQ(credentials.password, c.password) << c.plain.toStdString();
    }
    for (const QString& plain : {QString(":pass"), QString("nocolon"), QString()}) {
        const auto error = zelttest::expectThrow<exception::http::Exception>([&] { http::parseBasicAuthData(encode(plain)); });
        ASSERT_TRUE(error) << plain.toStdString();
        EXPECT_EQ(exception::http::responseErrorStatus(*error), http::HttpCode::BadRequest);
        EXPECT_EQ(exception::http::responseErrorMessage(*error), "Basic auth parameters not complete");
    }
}

TEST(TokenGeneration, RandomHexValueAndExpiry)
{
    const auto before = std::chrono::steady_clock::now();
    const http::Token first = http::Token::generate(http::Token::Duration(60));
    const http::Token second = http::Token::generate(http::Token::Duration(0));
    const auto after = std::chrono::steady_clock::now();
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{40}$").match(first.value).hasMatch()) << first.value.toStdString();
    EXPECT_NE(first.value, second.value);
    EXPECT_GE(first.expirationPoint, before + 60s);
    EXPECT_LE(first.expirationPoint, after + 60s);
    EXPECT_LE(second.expirationPoint, after);
}

TEST(HttpExceptions, ReadersGiveDefaults)
{
    const exception::http::Exception bare;
    EXPECT_EQ(exception::http::httpErrorInfo(bare), 0);
    EXPECT_EQ(exception::http::responseErrorStatus(bare), http::HttpCode::InternalServerError);
    EXPECT_EQ(exception::http::responseErrorMessage(bare), "Internal server error");
    EXPECT_EQ(exception::http::responseErrorMessage(std::runtime_error("secret detail")), "Internal server error");
    const auto both = exception::http::Exception() << exception::http::HttpErrorInfo(4)
                                                   << exception::http::ResponseStatus(http::HttpCode::Forbidden);
    EXPECT_EQ(exception::http::httpErrorInfo(both), 4);
    EXPECT_EQ(exception::http::responseErrorStatus(both), http::HttpCode::Forbidden);
}
