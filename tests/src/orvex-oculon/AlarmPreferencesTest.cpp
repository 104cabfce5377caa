#include "orvex-oculon/preferences/OculonAlarmPreferences.h"

#include "JsonFailure.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace zelttest;

namespace {

oculon::OculonAlarmPreferences readAlarmDisplay(const char* text)
{
    return json::fromValue<oculon::OculonAlarmPreferences>(jsonValue(text));
}

QJsonObject writtenAlarmDisplay(const oculon::OculonAlarmPreferences& preferences)
{
    return json::toValue(preferences).toObject();
}

} // namespace

TEST(OculonAlarmPreferences, DefaultsWrittenAndReadBack)
{
    const QJsonObject written = writtenAlarmDisplay(readAlarmDisplay("{}"));
    EXPECT_EQ(written, jsonObject(R"({"alarm_count": 100, "alarm_highlight_duration": 3000,
                                      "alarm_time_interval": {"first": "", "second": ""},
                                      "alarm_object_classes": ["DRONE", "CAR", "TRUCK", "HUMAN", "UNDEFINED"],
                                      "alarm_devices": [], "alarm_levels": ["MEDIUM", "HIGH"]})"));
    EXPECT_EQ(writtenAlarmDisplay(json::fromValue<oculon::OculonAlarmPreferences>(written)), written);
}

TEST(OculonAlarmPreferences, Values)
{
    const auto read = readAlarmDisplay(
        R"({"alarm_count": 50.7, "alarm_levels": ["HIGH", "HIGH"], "alarm_devices": ["dev-1", "dev-2"],
            "alarm_object_classes": ["TREE", "FALSE_ALARM"], "alarm_highlight_duration": null, "other": 1})");
    EXPECT_EQ(read.count, 50);
    EXPECT_EQ(read.highlightDuration, 3000);
    EXPECT_EQ(read.alarmLevels, (oculon::OculonAlarmPreferences::AlarmLevels{orvexcore::AlarmLevel::HIGH,
                                                                              orvexcore::AlarmLevel::HIGH}));
    EXPECT_EQ(read.devices, (QList<QString>{"dev-1", "dev-2"}));
    const QJsonObject written = writtenAlarmDisplay(read);
    EXPECT_EQ(written.value("alarm_object_classes").toArray(), (QJsonArray{"TREE", "FALSE_ALARM"}));
    EXPECT_FALSE(written.contains("other"));

    EXPECT_TRUE(readAlarmDisplay(R"({"alarm_levels": []})").alarmLevels.isEmpty());
    EXPECT_EQ(readAlarmDisplay(R"({"alarm_levels": null})").alarmLevels.size(), 2);

    const auto empty = readAlarmDisplay(R"({"alarm_time_interval": {"first": "", "second": ""}})");
    EXPECT_TRUE(empty.timeInterval.first.isNull());
    EXPECT_TRUE(empty.timeInterval.second.isNull());

    struct Case
    {
        const char* text;
        Qt::TimeSpec spec;
        const char* writtenBack;
    };
    for (const Case& c : {Case{"2024-05-01T08:30:00", Qt::LocalTime, "2024-05-01T08:30:00"},
                          Case{"2024-05-01T08:30:00Z", Qt::UTC, "2024-05-01T08:30:00Z"},
                          Case{"2024-05-01T08:30:00.250", Qt::LocalTime, "2024-05-01T08:30:00"},
                          Case{"2024-05-01T08:30:00+03:00", Qt::OffsetFromUTC, "2024-05-01T08:30:00+03:00"}}) {
        SCOPED_TRACE(c.text);
        const QString text = QStringLiteral(R"({"alarm_time_interval": {"first": "%1", "second": ""}})").arg(c.text);
        const auto read = json::fromValue<oculon::OculonAlarmPreferences>(jsonObject(text.toUtf8().constData()));
        EXPECT_EQ(read.timeInterval.first.timeSpec(), c.spec);
        EXPECT_EQ(writtenAlarmDisplay(read).value("alarm_time_interval").toObject().value("first").toString(),
                  QString::fromLatin1(c.writtenBack));
    }
}

TEST(OculonAlarmPreferences, Errors)
{
    const std::vector<std::tuple<const char*, JsonFailure, const char*>> cases{
        {R"({"alarm_levels": ["high"]})", JsonFailure::ConversionError, "alarm_levels > 0"},
        {R"({"alarm_levels": ["MEDIUM", "2"]})", JsonFailure::ConversionError, "alarm_levels > 1"},
        {R"({"alarm_levels": {"a": 1}})", JsonFailure::UnexpectedType, "alarm_levels"},
        {R"({"alarm_levels": [2]})", JsonFailure::UnexpectedType, "alarm_levels > 0"},
        {R"({"alarm_object_classes": ["DRONE", "drone"]})", JsonFailure::ConversionError, "alarm_object_classes > 1"},
        {R"({"alarm_count": "50"})", JsonFailure::UnexpectedType, "alarm_count"},
        {R"({"alarm_devices": ["a", 3]})", JsonFailure::UnexpectedType, "alarm_devices > 1"},
        {R"({"alarm_time_interval": {"first": ""}})", JsonFailure::MissingNode, "alarm_time_interval > second"},
        {R"({"alarm_time_interval": 5})", JsonFailure::MissingNode, "alarm_time_interval > first"},
        {R"({"alarm_time_interval": {"first": 1, "second": ""}})", JsonFailure::UnexpectedType,
         "alarm_time_interval > first"},
        {R"({"alarm_time_interval": {"first": "yesterday", "second": ""}})", JsonFailure::UnexpectedValue,
         "alarm_time_interval > first"},
        {"[]", JsonFailure::UnexpectedType, ""},
    };
    for (const auto& [text, failure, path] : cases) {
        SCOPED_TRACE(text);
        expectReadFailure<oculon::OculonAlarmPreferences>(jsonValue(text), failure, QString::fromLatin1(path));
    }
    const auto error = expectThrow<exception::ConversionError>([] { readAlarmDisplay(R"({"alarm_levels": ["high"]})"); });
    ASSERT_TRUE(error);
    EXPECT_EQ(errorItem<exception::StringValue>(*error), std::string("high"));
}
