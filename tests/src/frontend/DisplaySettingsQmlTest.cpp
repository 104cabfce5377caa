#include "LogCapture.h"
#include "QtMessageCapture.h"

#include "frontend/DisplaySettingsQml.h"
#include "frontend/radar/RadarLayersQml.h"

#include <json/JsonUtilities>

#include <QFile>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace zelttest {

using appkit::logger::SeverityLevel;

namespace {

bool ok(const QVariant& result)
{
    return result.toMap().value("ok").toBool();
}

QString error(const QVariant& result)
{
    return result.toMap().value("error").toString();
}

RadarLayers allOn()
{
    RadarLayers layers;
    layers.sectorModel = true;
    return layers;
}

bool same(const RadarLayers& a, const RadarLayers& b)
{
    return a.sectorModel == b.sectorModel && a.zoneModel == b.zoneModel && a.blankZoneModel == b.blankZoneModel
        && a.logicalZoneModel == b.logicalZoneModel && a.grid == b.grid && a.sectorNumbers == b.sectorNumbers
        && a.cameraSector == b.cameraSector;
}

} // namespace

/// A main and an archive display settings object over records of their own, as start-up makes them.
class DisplaySettingsQmlTest : public ::testing::Test
{
protected:
    QUrl url(const char* name) const { return QUrl::fromLocalFile(dir.filePath(name)); }

    QTemporaryDir dir;
    RadarLayers mainRecord;
    RadarLayers archiveRecord;
    oculon::RadarLayersQml mainLayers {&mainRecord, nullptr};
    oculon::RadarLayersQml archiveLayers {&archiveRecord, nullptr};
    DisplaySettingsQml main {&mainLayers, nullptr};
    DisplaySettingsQml archive {&archiveLayers, nullptr};
};

TEST_F(DisplaySettingsQmlTest, SavesOneKeyThatEitherWindowLoads)
{
    mainLayers.set(allOn());
    EXPECT_EQ(main.saveToFile(url("layers.json")).toMap(), (QVariantMap {{"ok", true}}));
    const QJsonObject file = json::fromFile(dir.filePath("layers.json"));
    EXPECT_EQ(file.keys(), QStringList {"archive_radar_layers"});
    const QJsonObject layers = file.value("archive_radar_layers").toObject();
    EXPECT_EQ(layers.size(), 7);
    for (const QString& key : layers.keys())
        EXPECT_TRUE(layers.value(key).toBool()) << key.toStdString();

    archiveRecord.grid = false;
    archiveRecord.cameraSector = false;
    EXPECT_TRUE(ok(archive.loadFromFile(url("layers.json"))));
    EXPECT_TRUE(same(archiveRecord, allOn()));
    EXPECT_TRUE(same(mainRecord, allOn()));
}

TEST_F(DisplaySettingsQmlTest, LoadingAnnouncesEveryChangedSwitch)
{
    RadarLayers stored;
    stored.sectorModel = true;
    stored.zoneModel = false;
    stored.sectorNumbers = false;
    json::toFile(QJsonObject {{"archive_radar_layers", json::toValue(stored)}}, dir.filePath("stored.json"));

    // What a map binding sees: the switches as QML reads them after the load.
    QtMessageCapture messages;
    QQmlEngine engine;
    engine.rootContext()->setContextProperty("displaySettings", &main);
    QQmlComponent component(&engine);
    component.setData("import QtQml 2.15\n"
                      "QtObject {\n"
                      "    property bool sectors: displaySettings.radarLayers.sectorModel\n"
                      "    property bool zones: displaySettings.radarLayers.zoneModel\n"
                      "    property bool numbers: displaySettings.radarLayers.sectorNumbers\n"
                      "    property bool grid: displaySettings.radarLayers.grid\n"
                      "}\n",
                      QUrl());
    std::unique_ptr<QObject> binding(component.create());
    ASSERT_TRUE(binding) << component.errorString().toStdString();
    EXPECT_FALSE(binding->property("sectors").toBool());
    EXPECT_TRUE(binding->property("zones").toBool());

    QSignalSpy sectors(&mainLayers, &oculon::RadarLayersQml::sectorModelChanged);
    QSignalSpy zones(&mainLayers, &oculon::RadarLayersQml::zoneModelChanged);
    QSignalSpy numbers(&mainLayers, &oculon::RadarLayersQml::sectorNumbersChanged);
    QSignalSpy grid(&mainLayers, &oculon::RadarLayersQml::gridChanged);
    EXPECT_TRUE(ok(main.loadFromFile(url("stored.json"))));
    EXPECT_EQ(sectors.count(), 1);
    EXPECT_EQ(zones.count(), 1);
    EXPECT_EQ(numbers.count(), 1);
    EXPECT_EQ(grid.count(), 0) << "an unchanged switch stays silent";
    EXPECT_TRUE(same(mainRecord, stored));
    EXPECT_TRUE(binding->property("sectors").toBool());
    EXPECT_FALSE(binding->property("zones").toBool());
    EXPECT_FALSE(binding->property("numbers").toBool());
    EXPECT_TRUE(binding->property("grid").toBool());
    EXPECT_TRUE(messages.texts(QtWarningMsg).isEmpty()) << messages.texts(QtWarningMsg).join('\n').toStdString();
}

TEST_F(DisplaySettingsQmlTest, FailuresLeaveTheSwitchesAndSayWhy)
{
    {
        QFile broken(dir.filePath("broken.json"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("{ nope");
    }
    json::toFile(QJsonObject {{"radar_layers", json::toValue(allOn())}}, dir.filePath("otherkey.json"));
    json::toFile(QJsonObject {{"archive_radar_layers", QJsonObject {{"grid", "yes"}}}}, dir.filePath("badtype.json"));
    json::toFile(QJsonObject {{"archive_radar_layers", 5}}, dir.filePath("notobject.json"));

    mainRecord.grid = false;
    const RadarLayers before = mainRecord;
    LogCapture log;
    struct Case
    {
        QUrl url;
        const char* ending;
    };
    for (const Case& bad : std::vector<Case> {{url("none.json"), "No such file or directory"},
                                              {url("broken.json"), ""},
                                              {url("otherkey.json"), ""},
                                              {url("badtype.json"), ""},
                                              {url("notobject.json"), ""},
                                              {QUrl("relative.json"), "not an absolute local file"},
                                              {QUrl("http://example.invalid/x.json"), "not an absolute local file"}}) {
        SCOPED_TRACE(bad.url.toString().toStdString());
        QSignalSpy grid(&mainLayers, &oculon::RadarLayersQml::gridChanged);
        const QVariant result = main.loadFromFile(bad.url);
        EXPECT_FALSE(ok(result));
        const QString prefix = "Failed to load radar layers parameters from " + bad.url.toLocalFile() + ": ";
        EXPECT_TRUE(error(result).startsWith(prefix)) << error(result).toStdString();
        EXPECT_GT(error(result).size(), prefix.size()) << "a reason follows the file";
        EXPECT_TRUE(error(result).endsWith(bad.ending)) << error(result).toStdString();
        EXPECT_TRUE(same(mainRecord, before));
        EXPECT_EQ(grid.count(), 0);
    }
    EXPECT_EQ(log.messages(SeverityLevel::Warning).size(), 7u);

    const QString unwritable = dir.filePath("no/such/dir/x.json");
    const QVariant saved = main.saveToFile(QUrl::fromLocalFile(unwritable));
    EXPECT_FALSE(ok(saved));
    const QString prefix = "Failed to save radar layers parameters to " + unwritable + ": ";
    EXPECT_TRUE(error(saved).startsWith(prefix)) << error(saved).toStdString();
    EXPECT_GT(error(saved).size(), prefix.size());
    EXPECT_TRUE(log.contains(error(saved).toStdString()));
}

TEST_F(DisplaySettingsQmlTest, RadarLayersPropertyAnnouncesOnlyAChange)
{
    QSignalSpy changed(&main, &DisplaySettingsQml::radarLayersChanged);
    main.setRadarLayers(&mainLayers);
    EXPECT_EQ(changed.count(), 0);
    main.setRadarLayers(&archiveLayers);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(main.radarLayers(), &archiveLayers);
}

} // namespace zelttest
