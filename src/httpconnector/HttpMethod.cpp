#include <http/HttpDefinitions>
#include <http/HttpExceptions>
#include <http/HttpMethod>

#include <exception/InvalidValue>

#include <QJsonArray>
#include <QMap>

namespace http {

namespace {

const QMap<QString, HttpMethod::Value>& methods()
{
    static const QMap<QString, HttpMethod::Value> table{
        {"UNDEFINED", HttpMethod::UNDEFINED}, {"PUT", HttpMethod::PUT},       {"GET", HttpMethod::GET},
        {"POST", HttpMethod::POST},           {"DELETE", HttpMethod::DELETE},
    };
    return table;
}

/// Longer texts are logged by their length only.
constexpr int longTextLimit = 256;

bool isSecretKey(const QString& key)
{
    return key.contains(QLatin1String("password"), Qt::CaseInsensitive)
           || key.contains(QLatin1String("token"), Qt::CaseInsensitive);
}

QJsonValue redactValue(const QJsonValue& value)
{
    if (value.isObject())
        return redactSecrets(value.toObject());
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue& element : value.toArray())
            array.append(redactValue(element));
        return array;
    }
    // File parts travel as long Base64 texts: the log gives their length, not their bytes.
    if (value.isString()) {
        const QString text = value.toString();
        if (text.size() > longTextLimit)
            return QStringLiteral("<%1 characters>").arg(text.size());
    }
    return value;
}

} // namespace

QString HttpMethod::toString(Value value)
{
    const QString name = methods().key(value);
    if (name.isEmpty())
        BOOST_THROW_EXCEPTION(exception::InvalidValue());
    return name;
}

HttpMethod::Value HttpMethod::fromString(const QString& name)
{
    const Value value = methods().value(name, COUNT);
    if (value == COUNT)
        BOOST_THROW_EXCEPTION(exception::InvalidValue());
    return value;
}

QString errorToString(int error)
{
    switch (error) {
    case 0:
        return QStringLiteral("No error");
    case 2:
        return QStringLiteral("Connection error");
    case 3:
        return QStringLiteral("Bind IP address error");
    case 4:
        return QStringLiteral("Read error");
    case 5:
        return QStringLiteral("Write error");
    case 6:
        return QStringLiteral("Redirect count exceeded");
    case 7:
        return QStringLiteral("Call cancelled");
    case 8:
        return QStringLiteral("SSL connection error");
    case 9:
        return QStringLiteral("SSL certificate loading error");
    case 10:
        return QStringLiteral("SSL server verification error");
    default:
        return QStringLiteral("Unknown error");
    }
}

QJsonObject redactSecrets(const QJsonObject& object)
{
    QJsonObject result;
    for (auto it = object.begin(); it != object.end(); ++it)
        result.insert(it.key(), isSecretKey(it.key()) ? QJsonValue(QStringLiteral("***")) : redactValue(it.value()));
    return result;
}

} // namespace http

namespace exception {
namespace http {

int httpErrorInfo(const boost::exception& error)
{
    const int* value = boost::get_error_info<HttpErrorInfo>(error);
    return value ? *value : 0;
}

::http::HttpCode responseErrorStatus(const boost::exception& error)
{
    const ::http::HttpCode* value = boost::get_error_info<ResponseStatus>(error);
    return value ? *value : ::http::HttpCode::InternalServerError;
}

} // namespace http
} // namespace exception
