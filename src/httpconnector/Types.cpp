#include <http/Types>
#include <http/TypesYaml>

#include <qt/Strings>
#include <yaml/yamlConverter>

#include <QCryptographicHash>
#include <QJsonObject>
#include <QUuid>

namespace http {

const char* const ConnectionSettings::Tag::host = "host";
const char* const ConnectionSettings::Tag::port = "port";

bool ConnectionSettings::operator==(const ConnectionSettings& other) const
{
    return host == other.host && port == other.port;
}

bool testConnectionSettings(const ConnectionSettings& settings)
{
    return !settings.host.isEmpty() && settings.port > 0;
}

Token Token::generate(Duration lifetime)
{
    const QByteArray uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1();
    Token token;
    token.value = QString::fromLatin1(QCryptographicHash::hash(uuid, QCryptographicHash::Sha1).toHex());
    token.expirationPoint = std::chrono::steady_clock::now() + lifetime;
    return token;
}

bool operator==(const Token& left, const Token& right)
{
    return left.expirationPoint == right.expirationPoint && left.value == right.value;
}

bool operator!=(const Token& left, const Token& right)
{
    return !(left == right);
}

bool testToken(const Token& token)
{
    return std::chrono::steady_clock::now() < token.expirationPoint;
}

void resetToken(Token& token)
{
    token.expirationPoint = std::chrono::steady_clock::now();
    token.value = QString();
}

QString AuthType::toString(Value value)
{
    switch (value) {
    case BASIC:
        return QStringLiteral("Basic");
    case BEARER:
        return QStringLiteral("Bearer");
    default:
        return QStringLiteral("Unknown");
    }
}

AuthType::Value AuthType::fromString(const QString& text)
{
    if (text == QLatin1String("Basic"))
        return BASIC;
    if (text == QLatin1String("Bearer"))
        return BEARER;
    return UNKNOWN;
}

} // namespace http

template<>
QJsonValue ToJsonConverter<http::ConnectionSettings>::convert(const http::ConnectionSettings& value)
{
    return QJsonObject{{"host", value.host}, {"port", value.port}};
}

template<>
http::ConnectionSettings FromJsonConverter<http::ConnectionSettings>::get(const QJsonValue& json)
{
    const QJsonObject object = FromJsonConverter<QJsonObject>::get(json);
    http::ConnectionSettings settings;
    settings.host = json::fromObject<QString>(object, "host");
    settings.port = json::fromObject<int>(object, "port");
    return settings;
}

template<>
QJsonValue ToJsonConverter<http::Credentials>::convert(const http::Credentials& value)
{
    return QJsonObject{{"login", value.login}};
}

template<>
http::Credentials FromJsonConverter<http::Credentials>::get(const QJsonValue& json)
{
    const QJsonObject object = FromJsonConverter<QJsonObject>::get(json);
    http::Credentials credentials;
    credentials.login = json::fromObject<QString>(object, "login");
    return credentials;
}

template<>
QJsonValue ToJsonConverter<http::Token>::convert(const http::Token& value)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(value.expirationPoint.time_since_epoch());
    return QJsonObject{{"value", value.value}, {"secs_from_epoch", static_cast<qint32>(seconds.count())}};
}

template<>
http::Token FromJsonConverter<http::Token>::get(const QJsonValue& json)
{
    const QJsonObject object = FromJsonConverter<QJsonObject>::get(json);
    http::Token token;
    token.value = json::fromObject<QString>(object, "value");
    token.expirationPoint = http::Token::TimePoint(std::chrono::seconds(json::fromObject<qint32>(object, "secs_from_epoch")));
    return token;
}

template<>
QJsonValue ToJsonConverter<http::AuthTokens>::convert(const http::AuthTokens& value)
{
    return QJsonObject{{"access_token", json::toValue(value.accessToken)},
                       {"refresh_token", json::toValue(value.refreshToken)}};
}

template<>
http::AuthTokens FromJsonConverter<http::AuthTokens>::get(const QJsonValue& json)
{
    const QJsonObject object = FromJsonConverter<QJsonObject>::get(json);
    http::AuthTokens tokens;
    tokens.accessToken = json::fromObject<http::Token>(object, "access_token");
    tokens.refreshToken = json::fromObject<http::Token>(object, "refresh_token");
    return tokens;
}

template<>
QJsonValue ToJsonConverter<http::AuthTokensMap>::convert(const http::AuthTokensMap& value)
{
    QJsonObject object;
    for (const auto& [name, tokens] : value)
        object.insert(name, json::toValue(tokens));
    return object;
}

template<>
http::AuthTokensMap FromJsonConverter<http::AuthTokensMap>::get(const QJsonValue& json)
{
    const QJsonObject object = FromJsonConverter<QJsonObject>::get(json);
    http::AuthTokensMap result;
    for (auto it = object.begin(); it != object.end(); ++it) {
        try {
            result.emplace(it.key(), FromJsonConverter<http::AuthTokens>::get(it.value()));
        } catch (const std::exception&) {
            // An unreadable entry costs only itself: the other servers keep their tokens.
        }
    }
    return result;
}

namespace YAML {

Node convert<http::ConnectionSettings>::encode(const http::ConnectionSettings& settings)
{
    Node node;
    node[http::ConnectionSettings::Tag::host] = settings.host;
    node[http::ConnectionSettings::Tag::port] = settings.port;
    return node;
}

bool convert<http::ConnectionSettings>::decode(const Node& node, http::ConnectionSettings& settings)
{
    settings.host = node[http::ConnectionSettings::Tag::host].as<QString>();
    settings.port = node[http::ConnectionSettings::Tag::port].as<std::uint16_t>();
    return true;
}

} // namespace YAML
