// JSON forms of the section records that the preference files hold.
#include "frontend/CommonSettings.h"
#include "frontend/WindowSettings.h"
#include "frontend/alarms/TrackAlarmTrimmerSettings.h"
#include "frontend/controller/ControllerSettings.h"
#include "frontend/map/MapDisplaySettings.h"
#include "frontend/map/MapPluginSettings.h"
#include "frontend/radar/RadarLayers.h"
#include "frontend/targets/TargetParametersVisibility.h"
#include "frontend/tracks/TracksTracesSettings.h"
#include "frontend/videoprocessing/VizorsSettings.h"

#include "JsonFailure.h"
#include "TestSupport.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace zelttest;

namespace {

template<typename T>
QJsonObject written(const T& record)
{
    return json::toValue(record).toObject();
}

template<typename T>
T readSection(const char* text)
{
    return json::fromValue<T>(jsonValue(text));
}

} // namespace

TEST(RadarLayersJson, DefaultsNumbersAndNulls)
{
    const RadarLayers defaults = readSection<RadarLayers>("{}");
    EXPECT_EQ(written(defaults),
              jsonObject(R"({"sectors": false, "zones": true, "blank_zones": true, "logical_zones": true,
                             "grid": true, "sectors_numbers": true, "camera_sector": true})"));

    const RadarLayers layers = readSection<RadarLayers>(R"({"sectors": 1, "grid": 0, "zones": null, "other": "x"})");
    EXPECT_TRUE(layers.sectorModel);
    EXPECT_FALSE(layers.grid);
    EXPECT_TRUE(layers.zoneModel);

    RadarLayers allOff{false, false, false, false, false, false, false};
    const RadarLayers back = json::fromValue<RadarLayers>(json::toValue(allOff));
    EXPECT_EQ(written(back), written(allOff));

    expectReadFailures<RadarLayers>({
        {R"({"zones": "yes"})", JsonFailure::UnexpectedType, "zones"},
        {R"([{"zones": "yes"}])", JsonFailure::UnexpectedType, ""},
        {"null", JsonFailure::UnexpectedType, ""},
    });
}

TEST(TargetParametersVisibilityJson, DefaultsRoundTripAndErrors)
{
    const auto defaults = readSection<oculon::TargetParametersVisibility>("{}");
    const QJsonObject defaultObject = written(defaults);
    EXPECT_EQ(defaultObject.size(), 16);
    int visible = 0;
    for (const QJsonValue& flag : defaultObject)
        visible += flag.toBool() ? 1 : 0;
    EXPECT_EQ(visible, 12);
    for (const char* hidden : {"current_velocity_visible", "radar_cross_section_visible", "radial_velocity_visible",
                               "priority_score_visible"})
        EXPECT_FALSE(defaultObject.value(QLatin1String(hidden)).toBool()) << hidden;

    const auto read = readSection<oculon::TargetParametersVisibility>(
        R"({"id_visible": 0, "range_visible": 1, "priority_score_visible": true, "azimuth_visible": null})");
    EXPECT_FALSE(read.id);
    EXPECT_TRUE(read.range);
    EXPECT_TRUE(read.priorityScore);
    EXPECT_TRUE(read.azimuth);

    oculon::TargetParametersVisibility none;
    for (bool* flag : {&none.id, &none.type, &none.eventTime, &none.coordinate, &none.altitude, &none.averageVelocity,
                       &none.amplitude, &none.distance, &none.range, &none.azimuth, &none.elevation, &none.source})
        *flag = false;
    const auto back = json::fromValue<oculon::TargetParametersVisibility>(json::toValue(none));
    for (const QJsonValue& flag : written(back))
        EXPECT_FALSE(flag.toBool());

    expectReadFailures<oculon::TargetParametersVisibility>({
        {R"({"source_visible": "false"})", JsonFailure::UnexpectedType, "source_visible"},
        {R"("flags")", JsonFailure::UnexpectedType, ""},
    });
}

TEST(TracksTracesSettingsJson, ValuesColoursAndErrors)
{
    const auto defaults = readSection<oculon::TracksTracesSettings>("{}");
    EXPECT_EQ(written(defaults),
              jsonObject(R"({"tracks_traces_visible": false, "tracks_traces_max_count": 4000,
                             "tracks_traces_color": "#000000"})"));

    struct Case
    {
        const char* json;
        bool visible;
        int maxCount;
        const char* writtenColor;
    };
    const std::vector<Case> cases{
        {R"({"tracks_traces_visible": 1})", true, 4000, "#000000"},
        {R"({"tracks_traces_visible": 0.5})", false, 4000, "#000000"},
        {R"({"tracks_traces_max_count": 12.7})", false, 12, "#000000"},
        {R"({"tracks_traces_color": "#80ff0000"})", false, 4000, "#ff0000"},
        {R"({"tracks_traces_color": ""})", false, 4000, "#000000"},
        {R"({"tracks_traces_color": "no colour"})", false, 4000, "#000000"},
        {R"({"tracks_traces_color": "red", "tracks_traces_visible": null})", false, 4000, "#ff0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto settings = readSection<oculon::TracksTracesSettings>(c.json);
        EXPECT_EQ(settings.visible, c.visible);
        EXPECT_EQ(settings.maxCount, c.maxCount);
        EXPECT_EQ(written(settings).value(QStringLiteral("tracks_traces_color")).toString().toStdString(),
                  c.writtenColor);
    }
    EXPECT_EQ(readSection<oculon::TracksTracesSettings>(R"({"tracks_traces_color": "#80ff0000"})").color.alpha(), 128);
    EXPECT_FALSE(readSection<oculon::TracksTracesSettings>(R"({"tracks_traces_color": ""})").color.isValid());

    expectReadFailures<oculon::TracksTracesSettings>({
        {R"({"tracks_traces_visible": "true"})", JsonFailure::UnexpectedType, "tracks_traces_visible"},
        {R"({"tracks_traces_max_count": "5"})", JsonFailure::UnexpectedType, "tracks_traces_max_count"},
        {R"({"tracks_traces_color": 5})", JsonFailure::UnexpectedType, "tracks_traces_color"},
        {"[]", JsonFailure::UnexpectedType, ""},
    });
}

TEST(VizorsSettingsJson, GroupsAreRequiredMembersAreNot)
{
    const auto defaults = readSection<videoprocessing::VizorsSettings>(R"({"pipSettings": {}, "rtspSettings": {}})");
    EXPECT_EQ(videoprocessing::toJsonObject(defaults),
              jsonObject(R"({"pipSettings": {"widthScale": 0.2, "pipAspectWidth": 4, "pipAspectHeight": 3},
                             "rtspSettings": {"latency": 0}})"));

    const auto read = readSection<videoprocessing::VizorsSettings>(
        R"({"pipSettings": {"pipAspectWidth": 4.7, "pipAspectHeight": null, "widthScale": -1, "x": 1},
            "rtspSettings": {"latency": 200}, "extra": true})");
    EXPECT_EQ(read.pipSettings.pipAspectWidth, 4);
    EXPECT_EQ(read.pipSettings.pipAspectHeight, 3);
    EXPECT_EQ(read.pipSettings.widthScale, -1);
    EXPECT_EQ(read.rtspSettings.latency, 200);
    const QJsonObject back = videoprocessing::toJsonObject(read);
    EXPECT_EQ(back.keys(), (QStringList{"pipSettings", "rtspSettings"}));
    EXPECT_EQ(back.value("pipSettings").toObject().size(), 3);

    expectReadFailures<videoprocessing::VizorsSettings>({
        {R"({"pipSettings": {"widthScale": 0.3}})", JsonFailure::MissingNode, "rtspSettings"},
        {R"({"rtspSettings": {}})", JsonFailure::MissingNode, "pipSettings"},
        {R"({"pipSettings": null, "rtspSettings": {}})", JsonFailure::UnexpectedType, "pipSettings"},
        {R"({"pipSettings": {"widthScale": "big"}, "rtspSettings": {}})", JsonFailure::UnexpectedType,
         "pipSettings > widthScale"},
        {R"({"pipSettings": {}, "rtspSettings": {"latency": "200"}})", JsonFailure::UnexpectedType,
         "rtspSettings > latency"},
    });
}

TEST(SmallSettingsJson, TrimmerControllerAndCommonSettings)
{
    EXPECT_EQ(written(readSection<oculon::TrackAlarmTrimmerSettings>("{}")), jsonObject(R"({"alarm_max_count": 1000})"));
    EXPECT_EQ(readSection<oculon::TrackAlarmTrimmerSettings>(R"({"alarm_max_count": null})").alarmMaxCount, 1000);
    EXPECT_EQ(readSection<oculon::TrackAlarmTrimmerSettings>(R"({"alarm_max_count": 250})").alarmMaxCount, 250);

    EXPECT_EQ(written(readSection<oculon::ControllerSettings>("{}")),
              jsonObject(R"({"controller_port": 80, "controller_break_port": 81, "connection_timeout": 2000,
                             "upload_file_part_size": 1048576, "download_file_part_size": 1048576})"));
    const auto controller = readSection<oculon::ControllerSettings>(
        R"({"controller_port": 8080, "connection_timeout": null, "upload_file_part_size": 65536.9, "x": 1})");
    EXPECT_EQ(controller.port, 8080);
    EXPECT_EQ(controller.breakPort, 81);
    EXPECT_EQ(controller.connectionTimeout, 2000);
    EXPECT_EQ(controller.uploadFilePartSize, 65536);

    EXPECT_EQ(written(readSection<oculon::CommonSettings>("{}")), jsonObject(R"({"common_manual_mode_timeout": -1})"));
    EXPECT_EQ(readSection<oculon::CommonSettings>(R"({"common_manual_mode_timeout": null})").manualModeTimeout, -1);
    EXPECT_EQ(readSection<oculon::CommonSettings>(R"({"common_manual_mode_timeout": 45})").manualModeTimeout, 45);

    expectReadFailures<oculon::TrackAlarmTrimmerSettings>({
        {R"({"alarm_max_count": "250"})", JsonFailure::UnexpectedType, "alarm_max_count"},
        {"5", JsonFailure::UnexpectedType, ""},
    });
    expectReadFailures<oculon::ControllerSettings>({
        {R"({"controller_port": "80"})", JsonFailure::UnexpectedType, "controller_port"},
        {R"({"download_file_part_size": [1]})", JsonFailure::UnexpectedType, "download_file_part_size"},
        {"[]", JsonFailure::UnexpectedType, ""},
    });
    expectReadFailures<oculon::CommonSettings>({
        {R"({"common_manual_mode_timeout": "15"})", JsonFailure::UnexpectedType, "common_manual_mode_timeout"},
        {"null", JsonFailure::UnexpectedType, ""},
    });
}

TEST(WindowSettingsJson, RectangleVisibilityAndRequiredMembers)
{
    const auto window = readSection<WindowSettings>(
        R"({"screen_id": "HDMI-1", "visibility": "Maximized", "rect_x": 10, "rect_y": 20, "rect_width": 300,
            "rect_height": 200})");
    EXPECT_EQ(window.screenId, "HDMI-1");
    EXPECT_EQ(window.visibility, QWindow::Maximized);
    EXPECT_EQ(window.rect, QRect(QPoint(10, 20), QPoint(309, 219)));
    EXPECT_FALSE(window.staysOnTop);
    EXPECT_EQ(written(window),
              jsonObject(R"({"screen_id": "HDMI-1", "visibility": "Maximized", "rect_x": 10, "rect_y": 20,
                             "rect_width": 300, "rect_height": 200, "stays_on_top": false})"));

    const QJsonObject nullRect = written(WindowSettings());
    EXPECT_EQ(nullRect, jsonObject(R"({"screen_id": "", "visibility": "Windowed", "rect_x": 0, "rect_y": 0,
                                       "rect_width": 0, "rect_height": 0, "stays_on_top": false})"));
    EXPECT_TRUE(json::fromValue<WindowSettings>(nullRect).rect.isNull());

    expectReadFailures<WindowSettings>({
        {R"({"screen_id": "", "visibility": "maximized", "rect_x": 0, "rect_y": 0, "rect_width": 0, "rect_height": 0})",
         JsonFailure::ConversionError, "visibility"},
        {R"({"screen_id": "", "visibility": "Windowed", "rect_x": 0, "rect_y": 0, "rect_width": 0})",
         JsonFailure::MissingNode, "rect_height"},
        {R"({"visibility": "Windowed"})", JsonFailure::MissingNode, "screen_id"},
        {R"({"screen_id": 1})", JsonFailure::UnexpectedType, "screen_id"},
        {R"({"screen_id": "", "visibility": "Windowed", "rect_x": 0, "rect_y": 0, "rect_width": 0, "rect_height": 0,
             "stays_on_top": "yes"})",
         JsonFailure::UnexpectedType, "stays_on_top"},
    });
}

TEST(MapDisplaySettingsJson, DefaultsThemesAndErrors)
{
    const auto defaults = readSection<MapDisplaySettings>("{}");
    EXPECT_EQ(written(defaults),
              jsonObject(R"({"name": "View", "bearing": 0, "tilt": 0, "zoom": 12, "latitude": 0, "longitude": 0,
                             "satellite": false, "3D": false, "target_icon_size": 18, "radar_theme": "DARK"})"));
    EXPECT_EQ(readSection<MapDisplaySettings>(R"({"radar_theme": "LIGHT"})").radarTheme, RadarColorTheme::LIGHT);
    EXPECT_EQ(readSection<MapDisplaySettings>(R"({"radar_theme": null})").radarTheme, RadarColorTheme::DARK);

    MapDisplaySettings view;
    view.name = "North";
    view.bearing = 45.5;
    view.latitude = 55.75;
    view.longitude = 37.61;
    view.satelliteEnabled = true;
    view.enabled3D = true;
    view.targetIconSize = 24;
    view.radarTheme = RadarColorTheme::LIGHT;
    EXPECT_EQ(written(json::fromValue<MapDisplaySettings>(json::toValue(view))), written(view));

    expectReadFailures<MapDisplaySettings>({
        {R"({"radar_theme": "Light"})", JsonFailure::ConversionError, "radar_theme"},
        {R"({"zoom": "12"})", JsonFailure::UnexpectedType, "zoom"},
        {R"({"satellite": "on"})", JsonFailure::UnexpectedType, "satellite"},
        {"[]", JsonFailure::UnexpectedType, ""},
    });
}

TEST(MapPluginSettingsJson, DefaultPluginNeedsAToken)
{
    // Without a tile service token "mapboxgl" draws nothing, so only a build with one names it.
    EXPECT_EQ(oculon::MapPluginSettings::defaultName(""), "osm");
    EXPECT_EQ(oculon::MapPluginSettings::defaultName("pk.abc.def"), "mapboxgl");
}

TEST(MapPluginSettingsJson, DefaultsAndMembers)
{
    const oculon::MapPluginSettings defaults;
    EXPECT_EQ(defaults.name, oculon::MapPluginSettings::defaultName(defaults.accessToken));
    EXPECT_EQ(defaults.cacheDirectory, "/var/lib/orvex/cache/maps");

    const auto osm = readSection<oculon::MapPluginSettings>(R"({"name": "osm"})");
    EXPECT_EQ(osm.name, "osm");
    EXPECT_EQ(osm.cacheDirectory, defaults.cacheDirectory);
    EXPECT_EQ(osm.accessToken, defaults.accessToken);
    const auto back = json::fromValue<oculon::MapPluginSettings>(
        json::toValue(readSection<oculon::MapPluginSettings>(R"({"access_token": "t", "cache_directory": "/c"})")));
    EXPECT_EQ(written(back), QJsonObject({{"name", defaults.name}, {"cache_directory", "/c"}, {"access_token", "t"}}));

    const auto mapbox = readSection<oculon::MapPluginSettings>(R"({"name": "mapboxgl"})");
    EXPECT_EQ(mapbox.name, "mapboxgl") << "a stored name wins over the default";

    expectReadFailures<oculon::MapPluginSettings>({
        {R"({"name": 5})", JsonFailure::UnexpectedType, "name"},
        {R"({"access_token": true})", JsonFailure::UnexpectedType, "access_token"},
        {"\"osm\"", JsonFailure::UnexpectedType, ""},
    });
}
