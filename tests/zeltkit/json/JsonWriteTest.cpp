#include <json/JsonComposer>
#include <json/JsonParser>

#include "TestSupport.h"

#include <QJsonDocument>
#include <QWindow>

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <vector>

namespace {

/// Writes \a value, checks the JSON against \a expected, reads it back and checks equality.
template<typename T>
void roundTrip(const T& value, const char* expected)
{
    const QJsonValue written = json::toValue(value);
    EXPECT_EQ(written, zelttest::jsonValue(expected)) << expected;
    EXPECT_EQ(json::fromValue<T>(written), value) << expected;
}

} // namespace

TEST(JsonWrite, FamiliesRoundTrip)
{
    roundTrip(true, "true");
    roundTrip(-7, "-7");
    roundTrip(2.5, "2.5");
    roundTrip(0.1f, "0.10000000149011612");
    roundTrip(4294967295u, "4294967295");
    roundTrip(static_cast<unsigned short>(65535), "65535");
    roundTrip(QStringLiteral("text"), "\"text\"");
    roundTrip(QByteArray("\x00\x01\x02\xff", 4), "\"AAEC/w==\"");
    roundTrip(QByteArray(), "\"\"");
    roundTrip(QWindow::FullScreen, "\"FullScreen\"");
    roundTrip(QDate(2026, 12, 16), "\"2026-12-16\"");
    roundTrip(QDateTime(QDate(2026, 12, 16), QTime(20, 1, 2)), "\"2026-12-16T20:01:02\"");
    roundTrip(QUrl(QStringLiteral("http://host:8080/a")), "\"http://host:8080/a\"");
    roundTrip(std::optional<int>(), "null");
    roundTrip(std::optional<int>(5), "5");
    roundTrip(std::pair<QString, int>("a", 1), R"({"first": "a", "second": 1})");
    roundTrip(std::array<bool, 6>{true, false, true, false, false, true}, "[true, false, true, false, false, true]");
    roundTrip(QList<int>(), "[]");
    roundTrip(std::vector<QString>{"x", "y"}, R"(["x", "y"])");
    roundTrip(std::map<QString, bool>{{"b", false}, {"a", true}},
              R"([{"first": "a", "second": true}, {"first": "b", "second": false}])");
    roundTrip(std::map<QWindow::Visibility, int>{{QWindow::Maximized, 1}}, R"([{"first": "Maximized", "second": 1}])");

    const QUuid uuid = QUuid::createUuid();
    EXPECT_EQ(json::toValue(uuid), QJsonValue(uuid.toString()));
    EXPECT_EQ(json::fromValue<QUuid>(json::toValue(uuid)), uuid);
}

TEST(JsonWrite, ValuesTheReaderRefusesAreWrittenAnyway)
{
    EXPECT_EQ(json::toValue(static_cast<QWindow::Visibility>(77)), QJsonValue(QString()));
    EXPECT_EQ(json::toValue(QDateTime()), QJsonValue(QString()));
    // ... and the empty date text reads back as the null date.
    EXPECT_TRUE(json::fromValue<QDateTime>(json::toValue(QDateTime())).isNull());
}

TEST(JsonWrite, Milliseconds)
{
    const QDateTime withMs(QDate(2026, 1, 2), QTime(3, 4, 5, 678));
    EXPECT_EQ(json::fromValue<QDateTime>(json::toValue(withMs)).time().msec(), 0);

    const QJsonValue precise = json::toValueWithFormat(withMs, Qt::ISODateWithMs);
    EXPECT_EQ((json::fromValueWithFormat<QDateTime, Qt::DateFormat>(precise, Qt::ISODateWithMs)), withMs);
}

TEST(JsonWrite, OptionalFieldKeepsItsKey)
{
    json::JsonObjectBuilder builder;
    builder.add(QStringLiteral("opt"), std::optional<QString>()).add(QStringLiteral("a"), 1).add(QStringLiteral("a"), 2);
    const QJsonObject object = builder;
    EXPECT_TRUE(object.contains(QStringLiteral("opt")));
    EXPECT_TRUE(object.value(QStringLiteral("opt")).isNull());
    EXPECT_EQ(object.value(QStringLiteral("a")), QJsonValue(2));
    EXPECT_EQ(json::fromObject<std::optional<QString>>(object, QStringLiteral("opt")), std::nullopt);
}
