#include "orvex-oculon/MapControlsManager.h"
#include "orvex-oculon/TargetParamsVisibilitiesManager.h"

#include <QQmlApplicationEngine>
#include <QRegularExpression>
#include <QQmlContext>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

template<typename T>
T* published(QQmlApplicationEngine& engine, const char* name)
{
    return qobject_cast<T*>(engine.rootContext()->contextProperty(QString::fromLatin1(name)).value<QObject*>());
}

} // namespace

TEST(MapControlsManager, PluginDataPerPluginName)
{
    struct Case
    {
        const char* name;
        QVariantMap attributes;
        QVariantMap parameters;
    };
    const std::vector<Case> cases{
        {"osm",
         {{"streetIndex", 0}, {"satelliteIndex", -1}, {"has3d", false}},
         {{"osm.mapping.cache.directory", "/cache/maps"}}},
        {"mapboxgl",
         {{"streetIndex", 0}, {"satelliteIndex", 5}, {"has3d", true}},
         {{"mapboxgl.access_token", "tok"}, {"mapboxgl.mapping.cache.directory", "/cache/maps"}}},
        {"OSM", {}, {}},
        {"", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QQmlApplicationEngine engine;
        MapDisplaySettings display;
        oculon::MapPluginSettings plugin;
        plugin.name = c.name;
        plugin.cacheDirectory = "/cache/maps";
        plugin.accessToken = "tok";
        oculon::MapControlsManager manager(&engine);
        manager.addMapControls("mainMapControls", display, plugin);
        MapControls* controls = published<MapControls>(engine, "mainMapControls");
        ASSERT_NE(controls, nullptr);
        const QVariantMap data = controls->getPlugin();
        EXPECT_EQ(data.value("current").toString(), QString::fromLatin1(c.name));
        EXPECT_EQ(data.value("attributes").toMap(), c.attributes);
        EXPECT_EQ(data.value("parameters").toMap(), c.parameters);
        EXPECT_FALSE(data.contains("next"));
        EXPECT_EQ(controls->parent(), &engine);
    }
}

TEST(MapControlsManager, StateFromRecordsAndChangesWrittenBack)
{
    QQmlApplicationEngine engine;
    MapDisplaySettings mainView;
    mainView.latitude = 55.5;
    mainView.longitude = 37.5;
    mainView.zoom = 0; // refused by the controls; the record keeps it until the zoom changes
    mainView.bearing = 90;
    mainView.radarTheme = RadarColorTheme::LIGHT;
    MapDisplaySettings archiveView;
    oculon::MapPluginSettings mainPlugin;
    mainPlugin.name = "mapboxgl";
    oculon::MapPluginSettings archivePlugin;
    archivePlugin.name = "osm";

    oculon::MapControlsManager manager(&engine);
    manager.addMapControls("mainMapControls", mainView, mainPlugin);
    manager.addMapControls("archiveMapControls", archiveView, archivePlugin);
    MapControls* main = published<MapControls>(engine, "mainMapControls");
    MapControls* archive = published<MapControls>(engine, "archiveMapControls");
    ASSERT_TRUE(main && archive);

    EXPECT_EQ(main->getCoordinate(), QGeoCoordinate(55.5, 37.5));
    EXPECT_EQ(main->getBearing(), 90);
    EXPECT_EQ(main->getRadarTheme(), RadarColorTheme::LIGHT);
    EXPECT_EQ(mainView.zoom, 0) << "setting the initial state writes nothing back";

    main->setCoordinate(QGeoCoordinate(10, 20, 300));
    main->setZoom(7);
    main->setTilt(30);
    main->setSatelliteEnabled(true);
    main->setEnabled3D(true);
    main->setTargetIconSize(24);
    main->setRadarTheme(RadarColorTheme::DARK);
    EXPECT_EQ(mainView.latitude, 10);
    EXPECT_EQ(mainView.longitude, 20);
    EXPECT_EQ(mainView.zoom, 7);
    EXPECT_EQ(mainView.tilt, 30);
    EXPECT_TRUE(mainView.satelliteEnabled);
    EXPECT_TRUE(mainView.enabled3D);
    EXPECT_EQ(mainView.targetIconSize, 24);
    EXPECT_EQ(mainView.radarTheme, RadarColorTheme::DARK);
    EXPECT_EQ(archiveView.latitude, 0) << "each map writes only into its own record";

    QVariantMap plugin = main->getPlugin();
    plugin.insert("next", "osm");
    main->setPlugin(plugin);
    EXPECT_EQ(mainPlugin.name, "osm");
    EXPECT_EQ(main->getPlugin().value("current").toString(), "mapboxgl") << "the running map keeps its plug-in";
    plugin.remove("next");
    main->setPlugin(plugin);
    EXPECT_EQ(mainPlugin.name, "mapboxgl");
    EXPECT_EQ(archivePlugin.name, "osm");
}

TEST(TargetParamsVisibilitiesManager, FlagsFromRecordsAndChangesWrittenBack)
{
    QQmlApplicationEngine engine;
    oculon::TargetParametersVisibility mainRecord;
    oculon::TargetParametersVisibility archiveRecord;
    archiveRecord.id = false;
    archiveRecord.priorityScore = true;
    const oculon::TargetParametersVisibility archiveBefore = archiveRecord;
    oculon::TargetParamsVisibilitiesManager manager(&engine);
    manager.addTargetParamsVisibility("mainTargetParamsVisibility", mainRecord);
    manager.addTargetParamsVisibility("archiveTargetParamsVisibility", archiveRecord);
    auto* main = published<TargetParamsVisibility>(engine, "mainTargetParamsVisibility");
    auto* archive = published<TargetParamsVisibility>(engine, "archiveTargetParamsVisibility");
    ASSERT_TRUE(main && archive);

    EXPECT_TRUE(main->getId());
    EXPECT_FALSE(main->getPriorityScore());
    EXPECT_FALSE(archive->getId());
    EXPECT_TRUE(archive->getPriorityScore());
    EXPECT_TRUE(archive->getSource());

    const QMetaObject* meta = main->metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!property.isWritable())
            continue; // isEmpty has no field of its own
        oculon::TargetParametersVisibility expected = mainRecord;
        property.write(main, !property.read(main).toBool());
        // Exactly the field of the same name changed.
        const QJsonObject before = json::toValue(expected).toObject();
        const QJsonObject after = json::toValue(mainRecord).toObject();
        int differences = 0;
        for (const QString& key : before.keys())
            differences += before.value(key) != after.value(key) ? 1 : 0;
        EXPECT_EQ(differences, 1) << property.name();
        EXPECT_EQ(property.read(main).toBool(), after.value(QString::fromLatin1(property.name())
                                                                 .replace(QRegularExpression("([A-Z])"), "_\\1")
                                                                 .toLower() + "_visible").toBool())
            << property.name();
    }
    EXPECT_EQ(json::toValue(archiveRecord), json::toValue(archiveBefore)) << "the other window's record is untouched";
}
