#include <json/JsonParser>

#include "TestSupport.h"

#include <QJsonDocument>
#include <QWindow>

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <map>
#include <vector>

using namespace zelttest;

namespace {

/// Reads key "v" of {"v": <text>} as T and returns the failure's key path.
template<typename E, typename T>
std::optional<QString> failurePath(const char* text)
{
    const QJsonObject object = jsonObject((std::string("{\"v\":") + text + "}").c_str());
    const auto error = expectThrow<E>([&] { json::fromObject<T>(object, QStringLiteral("v")); });
    if (!error)
        return std::nullopt;
    return errorItem<exception::json::Key>(*error);
}

struct Address
{
    QString host;
    int port = 0;
};

struct Device
{
    QString name;
    Address address;
};

} // namespace

template<>
Address FromJsonConverter<Address>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    return {json::fromObject<QString>(object, QStringLiteral("host")), json::fromObject<int>(object, QStringLiteral("port"))};
}

template<>
Device FromJsonConverter<Device>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    return {json::fromObject<QString>(object, QStringLiteral("name")),
            json::fromObject<Address>(object, QStringLiteral("address"))};
}

TEST(JsonRead, Numbers)
{
    struct Case
    {
        const char* json;
        int expected;
    };
    for (const Case& c : {Case{"2.9", 2}, Case{"-2.9", -2}, Case{"0", 0}, Case{"-2147483648", -2147483648}})
        EXPECT_EQ(json::fromValue<int>(jsonValue(c.json)), c.expected) << c.json;

    // The unsigned reader keeps the low 32 bits of the truncated 64-bit value.
    EXPECT_EQ(json::fromValue<unsigned int>(jsonValue("4294967295")), 4294967295u);
    EXPECT_EQ(json::fromValue<unsigned int>(jsonValue("4294967296")), 0u);
    EXPECT_EQ(json::fromValue<unsigned int>(jsonValue("-1")), 4294967295u);
    EXPECT_EQ(json::fromValue<unsigned short>(jsonValue("65537.7")), 1);
    EXPECT_EQ(json::fromValue<unsigned long>(jsonValue("18446744073709549568")), 18446744073709549568ul);
    EXPECT_DOUBLE_EQ(json::fromValue<double>(jsonValue("1.25e3")), 1250.0);
    EXPECT_FLOAT_EQ(json::fromValue<float>(jsonValue("0.1")), 0.1f);

    for (const char* bad : {"\"2\"", "true", "null", "[]", "{}"}) {
        EXPECT_EQ((failurePath<exception::json::UnexpectedType, int>(bad)), QStringLiteral("v")) << bad;
        EXPECT_EQ((failurePath<exception::json::UnexpectedType, double>(bad)), QStringLiteral("v")) << bad;
    }
    // No 64-bit integer holds these: refused rather than undefined.
    for (const char* huge : {"1e19", "-1e19", "1e300"})
        EXPECT_EQ((failurePath<exception::json::UnexpectedValue, int>(huge)), QStringLiteral("v")) << huge;
    EXPECT_EQ((failurePath<exception::json::UnexpectedValue, unsigned long>("2e19")), QStringLiteral("v"));
}

TEST(JsonRead, Bool)
{
    EXPECT_TRUE(json::fromValue<bool>(QJsonValue(true)));
    EXPECT_FALSE(json::fromValue<bool>(QJsonValue(false)));
    EXPECT_TRUE(json::fromValue<bool>(QJsonValue(3)));
    EXPECT_FALSE(json::fromValue<bool>(QJsonValue(0)));
    EXPECT_FALSE(json::fromValue<bool>(QJsonValue(0.5)));
    for (const char* bad : {"\"true\"", "null", "{}"})
        EXPECT_EQ((failurePath<exception::json::UnexpectedType, bool>(bad)), QStringLiteral("v")) << bad;
}

TEST(JsonRead, TextAndFriends)
{
    EXPECT_EQ(json::fromValue<QString>(QJsonValue(QStringLiteral("x"))), QStringLiteral("x"));
    EXPECT_EQ(json::fromValue<const QString>(QJsonValue(QStringLiteral("y"))), QStringLiteral("y"));
    EXPECT_EQ(json::fromValue<QByteArray>(QJsonValue(QStringLiteral("AAEC/w=="))), QByteArray("\x00\x01\x02\xff", 4));
    EXPECT_EQ(json::fromValue<QByteArray>(QJsonValue(QString())), QByteArray());
    EXPECT_TRUE(json::fromValue<QUuid>(QJsonValue(QStringLiteral("not a uuid"))).isNull());
    const QUuid uuid = QUuid::createUuid();
    EXPECT_EQ(json::fromValue<QUuid>(QJsonValue(uuid.toString())), uuid);
    EXPECT_EQ(json::fromValue<QUrl>(QJsonValue(QStringLiteral("http://host:80/a b"))).port(), 80);

    EXPECT_EQ((failurePath<exception::json::UnexpectedType, QString>("null")), QStringLiteral("v"));
    EXPECT_EQ((failurePath<exception::json::UnexpectedType, QByteArray>("1")), QStringLiteral("v"));
    EXPECT_EQ((failurePath<exception::json::UnexpectedType, QJsonObject>("[]")), QStringLiteral("v"));
    EXPECT_EQ((failurePath<exception::json::UnexpectedType, QJsonArray>("{}")), QStringLiteral("v"));
}

TEST(JsonRead, MissingAndNullKeys)
{
    const QJsonObject object = jsonObject(R"({"a": null, "x": 5})");
    const auto missing = expectThrow<exception::json::MissingNode>(
        [&] { json::fromObject<std::optional<int>>(QJsonObject(), QStringLiteral("x")); });
    ASSERT_TRUE(missing);
    EXPECT_EQ(errorItem<exception::json::Key>(*missing), QStringLiteral("x"));

    EXPECT_EQ(json::fromObject<std::optional<int>>(object, QStringLiteral("a")), std::nullopt);
    EXPECT_EQ(json::fromObject<std::optional<int>>(object, QStringLiteral("x")), 5);
    EXPECT_EQ(json::fromObjectWithDefault<QString>(object, QStringLiteral("a"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(json::fromObjectWithDefault<QString>(object, QStringLiteral("none"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(json::fromObjectWithDefault<int>(object, QStringLiteral("x"), 1), 5);

    const auto wrong = expectThrow<exception::json::UnexpectedType>(
        [&] { json::fromObjectWithDefault<QString>(object, QStringLiteral("x"), QString()); });
    ASSERT_TRUE(wrong);
    EXPECT_EQ(errorItem<exception::json::Key>(*wrong), QStringLiteral("x"));
}

TEST(JsonRead, Dates)
{
    const QDateTime expected(QDate(2026, 3, 4), QTime(5, 6, 7));
    EXPECT_EQ(json::fromValue<QDateTime>(QJsonValue(QStringLiteral("2026-03-04T05:06:07"))), expected);
    EXPECT_EQ(json::fromValue<QDate>(QJsonValue(QStringLiteral("2026-03-04"))), QDate(2026, 3, 4));

    // The writer writes an invalid date as "": it reads back as the null value.
    EXPECT_TRUE(json::fromValue<QDateTime>(QJsonValue(QString())).isNull());
    EXPECT_TRUE(json::fromValue<QDate>(QJsonValue(QString())).isNull());
    EXPECT_TRUE((json::fromValueWithFormat<QDateTime, Qt::DateFormat>(QJsonValue(QString()), Qt::ISODateWithMs)).isNull());

    const QJsonObject bad = jsonObject(R"({"t": "2026-13-04T05:06:07"})");
    const auto error = expectThrow<exception::json::UnexpectedValue>(
        [&] { json::fromObject<QDateTime>(bad, QStringLiteral("t")); });
    ASSERT_TRUE(error);
    EXPECT_EQ(errorItem<exception::json::Value>(*error), QStringLiteral("2026-13-04T05:06:07"));
    EXPECT_EQ(errorItem<exception::json::Key>(*error), QStringLiteral("t"));

    const QJsonObject ms = jsonObject(R"({"t": "2026-03-04T05:06:07.123"})");
    EXPECT_EQ((json::fromObjectWithFormat<QDateTime, Qt::DateFormat>(ms, QStringLiteral("t"), Qt::ISODateWithMs)).time().msec(),
              123);
    EXPECT_THROW((json::fromObjectWithFormat<QDateTime, Qt::DateFormat>(QJsonObject(), QStringLiteral("t"), Qt::ISODate)),
                 exception::json::MissingNode);
}

TEST(JsonRead, Enumerations)
{
    EXPECT_EQ(json::fromValue<QWindow::Visibility>(QJsonValue(QStringLiteral("Maximized"))), QWindow::Maximized);
    const auto error = expectThrow<exception::ConversionError>([&] {
        json::fromObject<std::map<QString, QWindow::Visibility>>(jsonObject(R"({"m": [{"first": "a", "second": "Bad"}]})"),
                                                                 QStringLiteral("m"));
    });
    ASSERT_TRUE(error);
    EXPECT_EQ(errorItem<exception::json::Key>(*error), QStringLiteral("m > 0 > second"));
    EXPECT_EQ(errorItem<exception::StringValue>(*error), std::string("Bad"));
}

TEST(JsonRead, Containers)
{
    EXPECT_EQ(json::fromValue<QList<int>>(jsonValue("[1, 2, 3]")), (QList<int>{1, 2, 3}));
    EXPECT_EQ(json::fromValue<std::vector<int>>(jsonValue("[]")), std::vector<int>());
    EXPECT_EQ(json::fromValue<std::deque<QString>>(jsonValue(R"(["a", "b"])")), (std::deque<QString>{"a", "b"}));
    EXPECT_EQ(json::fromValue<QStringList>(jsonValue(R"(["a", "b"])")), (QStringList{"a", "b"}));
    EXPECT_EQ(json::fromValue<QSet<QString>>(jsonValue(R"(["a", "b", "a"])")).size(), 2);

    const auto map = json::fromValue<std::map<QString, bool>>(
        jsonValue(R"([{"first": "a", "second": true}, {"first": "a", "second": false}])"));
    EXPECT_EQ(map, (std::map<QString, bool>{{"a", true}}));

    const auto intKeys = json::fromValue<std::map<int, QString>>(jsonValue(R"([{"first": 2, "second": "b"}, {"first": 1, "second": "a"}])"));
    EXPECT_EQ(intKeys, (std::map<int, QString>{{1, "a"}, {2, "b"}}));

    EXPECT_EQ((failurePath<exception::json::UnexpectedType, QList<int>>("{}")), QStringLiteral("v"));
    EXPECT_EQ((failurePath<exception::json::UnexpectedType, QList<int>>("[1, \"x\"]")), QStringLiteral("v > 1"));
}

TEST(JsonRead, PairsAndFixedArrays)
{
    EXPECT_EQ((json::fromValue<std::pair<QString, int>>(jsonValue(R"({"first": "a", "second": 1})"))),
              (std::pair<QString, int>("a", 1)));
    EXPECT_EQ((failurePath<exception::json::MissingNode, std::pair<QString, bool>>(R"(["a", true])")),
              QStringLiteral("v > first"));
    EXPECT_EQ((failurePath<exception::json::UnexpectedType, std::pair<QString, QString>>(R"({"first": "a", "second": 1})")),
              QStringLiteral("v > second"));

    const auto six = json::fromValue<std::array<bool, 3>>(jsonValue("[true, false, true]"));
    EXPECT_EQ(six, (std::array<bool, 3>{true, false, true}));

    std::string fifteen = "[";
    for (int i = 0; i < 15; ++i)
        fifteen += (i ? ",1" : "1");
    fifteen += "]";
    EXPECT_EQ((failurePath<exception::json::UnexpectedType, std::array<double, 16>>(fifteen.c_str())), QStringLiteral("v"));
    EXPECT_EQ((failurePath<exception::json::UnexpectedType, std::array<int, 2>>("[1, null]")), QStringLiteral("v > 1"));
}

TEST(JsonRead, NestedRecordsNameTheKeyPath)
{
    const QJsonObject object = jsonObject(R"({"devices": [
        {"name": "a", "address": {"host": "h", "port": 1}},
        {"name": "b", "address": {"host": "h", "port": 2}},
        {"name": "c", "address": {"host": "h"}}
    ]})");
    const auto error = expectThrow<exception::json::MissingNode>(
        [&] { json::fromObject<QList<Device>>(object, QStringLiteral("devices")); });
    ASSERT_TRUE(error);
    EXPECT_EQ(errorItem<exception::json::Key>(*error), QStringLiteral("devices > 2 > address > port"));

    const QJsonObject noAddress = jsonObject(R"({"devices": [{"name": "a"}]})");
    const auto missing = expectThrow<exception::json::MissingNode>(
        [&] { json::fromObject<QList<Device>>(noAddress, QStringLiteral("devices")); });
    ASSERT_TRUE(missing);
    EXPECT_EQ(errorItem<exception::json::Key>(*missing), QStringLiteral("devices > 0 > address"));

    const auto empty = expectThrow<exception::json::MissingNode>([&] { json::fromValue<Device>(QJsonObject()); });
    ASSERT_TRUE(empty);
    EXPECT_EQ(errorItem<exception::json::Key>(*empty), QStringLiteral("name"));
}

TEST(JsonRead, ForeignExceptionsPassUnchanged)
{
    EXPECT_THROW(json::detail::withSegment(QStringLiteral("k"), []() -> int { throw std::runtime_error("x"); }),
                 std::runtime_error);
}
