#include <json/JsonParser>

namespace json::detail {

void rethrowWithSegment(boost::exception& error, const QString& segment)
{
    QString path = segment;
    if (const QString* inner = boost::get_error_info<exception::json::Key>(error))
        path += QStringLiteral(" > ") + *inner;
    error << exception::json::Key(path);
    throw;
}

namespace {

[[noreturn]] void throwOutOfRange(double value)
{
    BOOST_THROW_EXCEPTION(exception::json::UnexpectedValue()
                          << exception::json::Value(QString::number(value, 'g', 17)));
}

// 2^63 and 2^64 are exact doubles; every double below them truncates into range.
constexpr double twoPow63 = 9223372036854775808.0;
constexpr double twoPow64 = 18446744073709551616.0;

} // namespace

std::int64_t truncateToInt64(double value)
{
    // Written so that NaN fails too. Every double in [-2^63, 2^63) truncates into range.
    if (!(value >= -twoPow63 && value < twoPow63))
        throwOutOfRange(value);
    return static_cast<std::int64_t>(value);
}

std::uint64_t truncateToUInt64(double value)
{
    if (!(value >= -twoPow63 && value < twoPow64))
        throwOutOfRange(value);
    if (value < 0)
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
    return static_cast<std::uint64_t>(value);
}

} // namespace json::detail

namespace {

QString readText(const QJsonValue& json)
{
    if (!json.isString())
        BOOST_THROW_EXCEPTION(exception::json::UnexpectedType());
    return json.toString();
}

} // namespace

template<>
QString FromJsonConverter<QString>::get(const QJsonValue& json)
{
    return readText(json);
}

template<>
bool FromJsonConverter<bool>::get(const QJsonValue& json)
{
    if (json.isBool())
        return json.toBool();
    if (json.isDouble())
        return json.toInt(0) != 0;
    BOOST_THROW_EXCEPTION(exception::json::UnexpectedType());
}

template<>
QJsonObject FromJsonConverter<QJsonObject>::get(const QJsonValue& json)
{
    if (!json.isObject())
        BOOST_THROW_EXCEPTION(exception::json::UnexpectedType());
    return json.toObject();
}

template<>
QJsonArray FromJsonConverter<QJsonArray>::get(const QJsonValue& json)
{
    if (!json.isArray())
        BOOST_THROW_EXCEPTION(exception::json::UnexpectedType());
    return json.toArray();
}

template<>
QByteArray FromJsonConverter<QByteArray>::get(const QJsonValue& json)
{
    return QByteArray::fromBase64(readText(json).toLatin1());
}

template<>
QUuid FromJsonConverter<QUuid>::get(const QJsonValue& json)
{
    return QUuid(readText(json));
}

template<>
QUrl FromJsonConverter<QUrl>::get(const QJsonValue& json)
{
    return QUrl(readText(json), QUrl::TolerantMode);
}
