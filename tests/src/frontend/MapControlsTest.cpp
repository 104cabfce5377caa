#include "frontend/map/MapControls.h"
#include "frontend/map/MapDisplaySettingsModel.h"

#include <exception/InvalidValue>

#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

TEST(MapControls, NumericSettersFilterAndAnnounceOnlyChanges)
{
    struct Case
    {
        const char* what;
        std::function<void(MapControls&, double)> set;
        std::function<double(const MapControls&)> get;
        const char* signal;
        double value;
        bool accepted;
    };
    const auto zoom = [](MapControls& c, double v) { c.setZoom(v); };
    const auto bearing = [](MapControls& c, double v) { c.setBearing(v); };
    const auto tilt = [](MapControls& c, double v) { c.setTilt(v); };
    const auto getZoom = [](const MapControls& c) { return c.getZoom(); };
    const auto getBearing = [](const MapControls& c) { return c.getBearing(); };
    const auto getTilt = [](const MapControls& c) { return c.getTilt(); };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases{
        {"zoom 0", zoom, getZoom, SIGNAL(zoomChanged(double)), 0, false},
        {"zoom -1", zoom, getZoom, SIGNAL(zoomChanged(double)), -1, false},
        {"zoom 0.5", zoom, getZoom, SIGNAL(zoomChanged(double)), 0.5, true},
        {"zoom nan", zoom, getZoom, SIGNAL(zoomChanged(double)), nan, false},
        {"bearing 360", bearing, getBearing, SIGNAL(bearingChanged(double)), 360, false},
        {"bearing -0.1", bearing, getBearing, SIGNAL(bearingChanged(double)), -0.1, false},
        {"bearing 359.99", bearing, getBearing, SIGNAL(bearingChanged(double)), 359.99, true},
        {"bearing nan", bearing, getBearing, SIGNAL(bearingChanged(double)), nan, false},
        {"tilt 90", tilt, getTilt, SIGNAL(tiltChanged(double)), 90, false},
        {"tilt 89.9", tilt, getTilt, SIGNAL(tiltChanged(double)), 89.9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapControls controls(nullptr);
        const double before = c.get(controls);
        QSignalSpy spy(&controls, c.signal);
        c.set(controls, c.value);
        EXPECT_EQ(spy.count(), c.accepted ? 1 : 0);
        if (c.accepted) {
            EXPECT_EQ(c.get(controls), c.value);
            EXPECT_EQ(spy.at(0).at(0).toDouble(), c.value);
            c.set(controls, c.value);
            EXPECT_EQ(spy.count(), 1) << "the same value again is no change";
        } else {
            EXPECT_EQ(c.get(controls), before);
        }
    }

    MapControls controls(nullptr);
    QSignalSpy bearingSpy(&controls, &MapControls::bearingChanged);
    controls.setBearing(10);
    controls.setBearing(0);
    EXPECT_EQ(bearingSpy.count(), 2) << "0 is inside the range";
}

TEST(MapControls, CoordinatePluginAndAlwaysAnnouncedProperties)
{
    MapControls controls(nullptr);
    EXPECT_FALSE(controls.getCoordinate().isValid());
    EXPECT_TRUE(controls.getPlugin().isEmpty());

    QSignalSpy coordinateSpy(&controls, &MapControls::coordinateChanged);
    controls.setCoordinate(QGeoCoordinate(55.7, 37.6));
    controls.setCoordinate(QGeoCoordinate(55.7, 37.6));
    controls.setCoordinate(QGeoCoordinate());
    EXPECT_EQ(coordinateSpy.count(), 1);
    EXPECT_EQ(controls.getCoordinate(), QGeoCoordinate(55.7, 37.6));

    QSignalSpy pluginSpy(&controls, &MapControls::pluginChanged);
    QVariantMap plugin{{"current", "osm"}, {"attributes", QVariantMap{{"has3d", false}}}};
    controls.setPlugin(plugin);
    controls.setPlugin(QVariantMap(plugin));
    EXPECT_EQ(pluginSpy.count(), 1);
    plugin.insert("next", "mapboxgl");
    controls.setPlugin(plugin);
    ASSERT_EQ(pluginSpy.count(), 2);
    EXPECT_EQ(pluginSpy.at(1).at(0).toMap().value("next").toString(), "mapboxgl");
    plugin.remove("next");
    controls.setPlugin(plugin);
    EXPECT_EQ(pluginSpy.count(), 3);

    QSignalSpy satelliteSpy(&controls, &MapControls::satelliteEnabledChanged);
    QSignalSpy enabled3DSpy(&controls, &MapControls::enabled3DChanged);
    QSignalSpy iconSpy(&controls, &MapControls::targetIconSizeChanged);
    QSignalSpy themeSpy(&controls, &MapControls::radarThemeChanged);
    for (int i = 0; i < 2; ++i) {
        controls.setSatelliteEnabled(true);
        controls.setEnabled3D(false);
        controls.setTargetIconSize(18);
        controls.setRadarTheme(RadarColorTheme::DARK);
    }
    EXPECT_EQ(satelliteSpy.count(), 2);
    EXPECT_EQ(enabled3DSpy.count(), 2);
    EXPECT_EQ(iconSpy.count(), 2);
    EXPECT_EQ(themeSpy.count(), 2);
}

TEST(MapControls, ThemeNamesAndQmlPublication)
{
    MapControls controls(nullptr);
    EXPECT_EQ(controls.radarThemeToString(RadarColorTheme::DARK), "Dark");
    EXPECT_EQ(controls.radarThemeToString(RadarColorTheme::LIGHT), "Light");
    EXPECT_EQ(controls.radarThemeFromString("Light"), RadarColorTheme::LIGHT);
    // Unknown names from QML are answered, not thrown through the engine.
    EXPECT_EQ(controls.radarThemeFromString("light"), RadarColorTheme::COUNT);
    EXPECT_EQ(controls.radarThemeToString(RadarColorTheme::COUNT), QString());

    QQmlEngine engine;
    controls.registrate(engine.rootContext(), "mainMapControls");
    EXPECT_EQ(engine.rootContext()->contextProperty("mainMapControls").value<QObject*>(), &controls);
}

TEST(RadarColorTheme, DisplayNames)
{
    EXPECT_EQ(RadarColorTheme::toString(RadarColorTheme::DARK), "Dark");
    EXPECT_EQ(RadarColorTheme::fromString("Light"), RadarColorTheme::LIGHT);
    for (const char* bad : {"dark", "DARK", ""})
        EXPECT_THROW(RadarColorTheme::fromString(bad), exception::InvalidValue) << bad;
    EXPECT_THROW(RadarColorTheme::toString(RadarColorTheme::COUNT), exception::InvalidValue);
    EXPECT_THROW(RadarColorTheme::toString(static_cast<RadarColorTheme::Value>(7)), exception::InvalidValue);
}

namespace {

MapDisplaySettings namedView(const QString& name, int iconSize)
{
    MapDisplaySettings view;
    view.name = name;
    view.targetIconSize = iconSize;
    view.radarTheme = RadarColorTheme::LIGHT;
    return view;
}

} // namespace

TEST(MapDisplaySettingsModel, SaveRenameDelete)
{
    MapDisplaySettingsModel model({namedView("A", 30), namedView("B", 20), namedView("A", 40)}, nullptr);
    EXPECT_EQ(model.roleNames(), (QHash<int, QByteArray>{{257, "view"}}));
    QSignalSpy changed(&model, &MapDisplaySettingsModel::modelChanged);
    QSignalSpy dataChanged(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

    model.saveView("A", 5, 10, 20, 1.5, 2.5, true, true);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(inserted.count(), 0);
    ASSERT_EQ(dataChanged.count(), 1);
    EXPECT_EQ(dataChanged.at(0).at(0).toModelIndex().row(), 0);
    auto views = model.getSettings();
    EXPECT_EQ(views[0].zoom, 5);
    EXPECT_EQ(views[0].targetIconSize, 30) << "overwriting keeps icon size and theme";
    EXPECT_EQ(views[0].radarTheme, RadarColorTheme::LIGHT);

    model.saveView("C", 7, 0, 0, 0, 0, false, false);
    EXPECT_EQ(inserted.count(), 1);
    views = model.getSettings();
    ASSERT_EQ(views.size(), 4u);
    EXPECT_EQ(views[3].targetIconSize, 18);
    EXPECT_EQ(views[3].radarTheme, RadarColorTheme::DARK);
    const QVariantMap data = model.data(model.index(3), 0).toMap();
    EXPECT_EQ(data.value("zoom").toDouble(), 7);
    EXPECT_TRUE(data.contains("satelliteEnabled"));
    EXPECT_FALSE(data.contains("targetIconSize"));
    EXPECT_EQ(model.data(model.index(3), 999), model.data(model.index(3), 257));
    EXPECT_FALSE(model.data(model.index(9), 257).isValid());
    EXPECT_EQ(changed.count(), 2);

    model.renameView("Z", "Y");
    model.deleteView("Z");
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(dataChanged.count(), 1);

    model.renameView("B", "A");
    model.deleteView("A");
    views = model.getSettings();
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(views[0].name, "A");
    EXPECT_EQ(views[0].targetIconSize, 20) << "only the first view named A went";
    EXPECT_EQ(changed.count(), 4);
}
