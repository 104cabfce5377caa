#include "orvex-oculon/PreferencesHolder.h"
#include "orvex-oculon/preferences/OculonPreferences.h"

#include "JsonFailure.h"
#include "LogCapture.h"
#include "TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zelttest;

namespace {

oculon::OculonPreferences readMain(const char* text)
{
    return json::fromValue<oculon::OculonPreferences>(jsonObject(text));
}

} // namespace

TEST(OculonPreferences, DefaultsWritten)
{
    const QJsonObject written = oculon::toJsonObject(oculon::OculonPreferences());
    EXPECT_EQ(written.size(), 18);
    EXPECT_EQ(written.value("host").toString(), "127.0.0.1");
    EXPECT_TRUE(written.value("service_mode").isString());
    EXPECT_EQ(written.value("service_mode").toString(), "");
    EXPECT_EQ(written.value("map_display").toArray().size(), 0);
    EXPECT_EQ(written.value("fast_actions_visibility").toArray().size(), 0);
    EXPECT_EQ(written.value("tracks_visibility_by_device_unit_type").toObject(),
              jsonObject(R"({"RADAR": true, "CAMERA": false, "COMBINER": false, "UNDEFINED": false})"));
    const QJsonObject classes = written.value("tracks_visibility_by_object_class").toObject();
    EXPECT_EQ(classes.size(), 6);
    EXPECT_FALSE(classes.contains("tree"));
    EXPECT_EQ(written.value("common").toObject(), jsonObject(R"({"common_manual_mode_timeout": -1})"));
    EXPECT_EQ(written.value("target_display").toObject(),
              jsonObject(R"({"target_display_priority_mode": "NONE", "target_display_priority_count": 1,
                             "target_display_info_highlight": "NONE", "target_display_track_highlight": "NONE"})"));
    EXPECT_EQ(written.value("controller").toObject().value("controller_port").toInt(), 80);

    // Reading what was written gives the same file back.
    EXPECT_EQ(oculon::toJsonObject(json::fromValue<oculon::OculonPreferences>(written)), written);
}

TEST(OculonPreferences, TopLevelRules)
{
    const auto empty = readMain("{}");
    EXPECT_EQ(empty.serviceMode, "disabled");
    EXPECT_EQ(empty.host, "127.0.0.1");
    EXPECT_EQ(readMain(R"({"service_mode": null})").serviceMode, "disabled");
    EXPECT_EQ(readMain(R"({"service_mode": "enabled"})").serviceMode, "enabled");

    const auto read = readMain(R"({"tracks_visibility_by_object_class": {},
                                   "tracks_visibility_by_device_unit_type": {"RADAR": "yes"},
                                   "fast_actions_visibility": [{"first": "filter.drone", "second": true},
                                                               {"first": "filter.drone", "second": false}],
                                   "map_display": [{"name": "A"}, {"name": "B", "zoom": 3}],
                                   "alarm": {"medium": 0.4, "high": 0.8},
                                   "unknown": 1})");
    EXPECT_TRUE(read.tracksVisibilityByObjectClass.empty());
    EXPECT_EQ(read.tracksVisibilityByDeviceUnitType.size(), 1u);
    EXPECT_FALSE(read.tracksVisibilityByDeviceUnitType.at(orvexcore::DeviceUnitType::RADAR));
    EXPECT_EQ(read.fastActionsVisibility, (std::map<QString, bool>{{"filter.drone", true}}));
    ASSERT_EQ(read.mapDisplaySettings.size(), 2u);
    EXPECT_EQ(read.mapDisplaySettings[1].zoom, 3);
    EXPECT_EQ(read.alarm.highThreshold, 0.8);
    EXPECT_FALSE(oculon::toJsonObject(read).contains("unknown"));
}

TEST(OculonPreferences, ErrorsInReadingOrder)
{
    const std::vector<std::tuple<const char*, JsonFailure, const char*>> cases{
        {R"({"host": null})", JsonFailure::UnexpectedType, "host"},
        {R"({"service_mode": 1})", JsonFailure::UnexpectedType, "service_mode"},
        {R"({"alarm": {"medium": 0.5}})", JsonFailure::MissingNode, "alarm > high"},
        {R"({"alarm_display": {"alarm_levels": ["MEDIUM", "high"]}})", JsonFailure::ConversionError,
         "alarm_display > alarm_levels > 1"},
        {R"({"map_display": [{}, {"zoom": "far"}]})", JsonFailure::UnexpectedType, "map_display > 1 > zoom"},
        {R"({"tracks_visibility_by_object_class": {"Drone": true}})", JsonFailure::InvalidValue,
         "tracks_visibility_by_object_class"},
        {R"({"tracks_visibility_by_device_unit_type": {"radar": true}})", JsonFailure::ConversionError,
         "tracks_visibility_by_device_unit_type"},
        {R"({"fast_actions_visibility": [5]})", JsonFailure::MissingNode, "fast_actions_visibility > 0 > first"},
        {R"({"target_display": {"target_display_info_highlight": "all"}})", JsonFailure::ConversionError,
         "target_display > target_display_info_highlight"},
        {R"({"map_parameters": {"radar_theme": "Dark"}})", JsonFailure::ConversionError, "map_parameters > radar_theme"},
        // "ui" is read before "plugin", so a file bad in both names "ui".
        {R"({"plugin": {"name": 1}, "ui": {}})", JsonFailure::MissingNode, "ui > window"},
        {R"({"ui": {"window": {}, "cameras_window": {}, "camera_windows": []}})", JsonFailure::MissingNode,
         "ui > window > screen_id"},
        {R"({"common": [], "host": 1})", JsonFailure::UnexpectedType, "common"},
    };
    for (const auto& [text, failure, path] : cases) {
        SCOPED_TRACE(text);
        expectReadFailure<oculon::OculonPreferences>(jsonObject(text), failure, QString::fromLatin1(path));
    }
    expectReadFailure<oculon::OculonPreferences>(QJsonValue(3), JsonFailure::UnexpectedType, "");
}

TEST(OculonPreferences, HolderKeepsBadFileAndWritesOwnerOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("orvex-oculon.conf");
    writeFile(path, R"({"host": "10.1.1.1", "alarm_display": {"alarm_levels": ["high"]}})");
    LogCapture log;
    {
        oculon::PreferencesHolder<oculon::OculonPreferences> holder(path);
        EXPECT_EQ(holder.get().host, "127.0.0.1") << "one bad section discards the whole file";
        EXPECT_TRUE(log.contains("alarm_display > alarm_levels > 0"));
        holder.get().mapPlugin.accessToken = "secret-token";
    }
    EXPECT_EQ(readFile(path + ".bad"), QByteArray(R"({"host": "10.1.1.1", "alarm_display": {"alarm_levels": ["high"]}})"));
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    EXPECT_FALSE(log.contains("secret-token"));

    // Without a file the service mode stays empty and is written so.
    QFile::remove(path);
    {
        oculon::PreferencesHolder<oculon::OculonPreferences> holder(path);
        EXPECT_EQ(holder.get().serviceMode, "");
    }
    oculon::PreferencesHolder<oculon::OculonPreferences> again(path);
    EXPECT_EQ(again.get().serviceMode, "");
}
