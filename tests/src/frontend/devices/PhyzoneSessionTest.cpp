// The work zone editing session and the jammer data provider over a registry of devices whose
// services are never reached: the radar clients answer from what they hold.
#include "../radar/SignalLog.h"

#include <LogCapture.h>
#include <TestSupport.h>

#include <core/devices/DeviceManager.h>
#include <frontend/devices/JammerDataProvider.h>
#include <frontend/devices/PhyzoneHelper.h>
#include <frontend/devices/SectorModel.h>
#include <frontend/devices/ZoneModel.h>

#include <json/JsonComposer>
#include <json/JsonUtilities>

#include <QJsonDocument>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace zelttest {

using appkit::logger::SeverityLevel;
using oculon::RadarWorkzone;

namespace {

/// A work zone whose every zone is told apart by its outer radius: 100 × sector + zone + 1.
RadarWorkzone numberedWorkzone()
{
    RadarWorkzone workzone(DeviceType::SECTORS_360, Sector::SECTOR_0);
    for (int s = 0; s < 6; ++s) {
        for (int z = 0; z < 4; ++z)
            workzone.sectors[s].zones[z].radiusMax = 100 * s + z + 1;
    }
    return workzone;
}

/// The outer radii of the zones of \a workzone, sector by sector.
QStringList radii(const RadarWorkzone& workzone)
{
    QStringList sectors;
    for (const auto& sector : workzone.sectors) {
        QStringList zones;
        for (const auto& zone : sector.zones)
            zones << QString::number(zone.radiusMax);
        sectors << zones.join(' ');
    }
    return sectors;
}

} // namespace

class PhyzoneSessionTest : public ::testing::Test
{
protected:
    PhyzoneSessionTest()
        : manager(directory.filePath("devices.json"))
    {
        first = addDevice("first", Model::TQ_340, numberedWorkzone());
        RadarWorkzone other(DeviceType::SECTORS_180, Sector::SECTOR_3);
        other.sectors[3].zones[0].radiusMax = 42;
        second = addDevice("second", Model::TQ_210, other);
    }

    QString addDevice(const QString& name, Model::Value model, const RadarWorkzone& workzone)
    {
        orvexcore::Device device(name, model, http::ConnectionSettings {"127.0.0.1", 1});
        device.radar().setWorkzone(workzone);
        return manager.insert(std::move(device))->id();
    }

    orvexcore::Radar& radar(const QString& uid) { return manager.find(uid)->radar(); }
    RadarWorkzone sessionWorkzone() { return json::fromValue<RadarWorkzone>(saved()); }
    /// The session's work zone, through a file.
    QJsonValue saved()
    {
        const QString path = directory.filePath("probe.json");
        const QVariantMap result = helper.saveToFile(QUrl::fromLocalFile(path)).toMap();
        EXPECT_TRUE(result.value("ok").toBool()) << result.value("error").toString().toStdString();
        return json::fromFile(path).value("workzone");
    }

    QTemporaryDir directory;
    orvexcore::DeviceManagerImpl manager;
    QString first;
    QString second;
    PhyzoneHelper helper {&manager, nullptr};
};

TEST_F(PhyzoneSessionTest, CopyPasteAndApplyWorkOnTheSessionCopyOnly)
{
    helper.initSession(first);
    auto* zones = qobject_cast<ZoneModel*>(helper.zoneModel());
    auto* sectors = qobject_cast<SectorModel*>(helper.sectorModel());
    ASSERT_TRUE(zones && sectors);
    EXPECT_EQ(sectors->maxRange(), 800) << "the TQ-340's limits";
    SignalLog zoneLog(zones);

    // Pasting with nothing cached changes and resets nothing.
    helper.popSectorFromCache(1);
    helper.popZoneFromCache(1, 1);
    EXPECT_TRUE(zoneLog.take().isEmpty());

    helper.pushSectorToCache(2);
    helper.pushSectorToCache(6);
    helper.popSectorFromCache(0);
    helper.popSectorFromCache(0);
    helper.pushZoneToCache(4, 3);
    helper.popZoneFromCache(5, 0);
    helper.popZoneFromCache(5, 4);
    EXPECT_EQ(zoneLog.take(), QStringList({"modelReset", "modelReset", "modelReset"}));
    EXPECT_EQ(radii(sessionWorkzone()),
              QStringList({"201 202 203 204", "101 102 103 104", "201 202 203 204", "301 302 303 304",
                           "401 402 403 404", "404 502 503 504"}));

    // Apply to all: zone 3 of the other sectors only, once reset; the cache holds it afterwards.
    helper.copyToAllZones(1, 3);
    EXPECT_EQ(zoneLog.take(), QStringList({"modelReset"}));
    EXPECT_EQ(radii(sessionWorkzone()),
              QStringList({"201 202 203 104", "101 102 103 104", "201 202 203 104", "301 302 303 104",
                           "401 402 403 104", "404 502 503 104"}));
    helper.copyToAllSectors(3);
    helper.popSectorFromCache(5);
    EXPECT_EQ(radii(sessionWorkzone()).toSet().size(), 1);
    helper.copyToAllSectors(6);
    helper.copyToAllZones(0, 4);
    EXPECT_EQ(zoneLog.take(), QStringList({"modelReset", "modelReset"}));

    // Nothing reached the radar.
    EXPECT_EQ(radii(radar(first).workzone()), radii(numberedWorkzone()));
}

TEST_F(PhyzoneSessionTest, CachesOutliveSessionsAndDevices)
{
    helper.initSession(first);
    helper.pushSectorToCache(4);
    helper.pushZoneToCache(2, 2);
    helper.clear();
    EXPECT_EQ(helper.sectorModel(), nullptr);
    EXPECT_EQ(helper.zoneModel(), nullptr);

    helper.initSession(second);
    EXPECT_EQ(qobject_cast<SectorModel*>(helper.sectorModel())->startSector(), Sector::SECTOR_3);
    helper.popSectorFromCache(0);
    helper.popZoneFromCache(3, 1);
    const RadarWorkzone session = sessionWorkzone();
    EXPECT_EQ(radii(session).value(0), "401 402 403 404");
    EXPECT_EQ(radii(session).value(3), "42 203 0 0");
    EXPECT_EQ(session.deviceType, DeviceType::SECTORS_180);
}

TEST_F(PhyzoneSessionTest, SessionsAndTheirModels)
{
    LogCapture log;
    // No session: nothing to edit, nothing to submit, files refused.
    helper.submit();
    helper.pushSectorToCache(0);
    helper.copyToAllSectors(0);
    const QString path = directory.filePath("none.json");
    const QVariantMap refused = helper.saveToFile(QUrl::fromLocalFile(path)).toMap();
    EXPECT_EQ(refused.value("ok"), false);
    EXPECT_EQ(refused.value("error").toString(), "Unable to save settings to " + path + ": General failure");
    EXPECT_EQ(helper.loadFromFile(QUrl::fromLocalFile(path)).toMap().value("error").toString(),
              "Unable to load settings from " + path + ": General failure");
    EXPECT_EQ(log.messages(SeverityLevel::Warning).size(), 2u);
    EXPECT_TRUE(log.messages(SeverityLevel::Error).empty());

    // A new session over an open one replaces its models.
    helper.initSession(first);
    QPointer<QObject> firstModel = helper.zoneModel();
    helper.initSession(second);
    EXPECT_TRUE(firstModel.isNull());
    ASSERT_NE(helper.zoneModel(), nullptr);

    // An unknown uid keeps the session but is the device a submit then looks for.
    log.clear();
    QPointer<QObject> kept = helper.zoneModel();
    helper.initSession("nobody");
    EXPECT_EQ(helper.zoneModel(), kept.data());
    helper.submit();
    EXPECT_EQ(log.messages(SeverityLevel::Error),
              std::vector<std::string> {"Failed to save physical zones: device nobody not found"});
    helper.clear();
    log.clear();
    helper.submit();
    EXPECT_TRUE(log.messages().empty());

    // A submit sends the session whole to the radar, which stores it; nothing is checked, so an
    // inner radius beyond the outer one goes too.
    helper.initSession(first);
    helper.copyToAllSectors(5);
    qobject_cast<ZoneModel*>(helper.zoneModel())->setMinRadius(900);
    helper.submit();
    EXPECT_EQ(radii(radar(first).workzone()).value(0), "501 502 503 504");
    EXPECT_EQ(radar(first).workzone().sectors[0].zones[0].radiusMin, 900);
    EXPECT_EQ(radar(second).workzone().sectors[3].zones[0].radiusMax, 42);
}

TEST_F(PhyzoneSessionTest, WorkZoneFilesRoundTripAndFailuresKeepTheSession)
{
    LogCapture log;
    helper.initSession(first);
    const QString path = directory.filePath("zones.json");
    const QVariant result = helper.saveToFile(QUrl::fromLocalFile(path));
    EXPECT_EQ(result.toMap(), QVariantMap({{"ok", true}}));
    const QByteArray text = readFile(path);
    const QJsonObject file = QJsonDocument::fromJson(text).object();
    EXPECT_EQ(file.keys(), QStringList({"workzone"}));
    EXPECT_EQ(file.value("workzone"), json::toValue(numberedWorkzone()));
    EXPECT_EQ(text, QJsonDocument(file).toJson(QJsonDocument::Indented));

    // Loading another file's layout: the rows follow after the reset, with no property signal.
    helper.initSession(second);
    auto* sectors = qobject_cast<SectorModel*>(helper.sectorModel());
    SignalLog sectorLog(sectors);
    SignalLog zoneLog(helper.zoneModel());
    EXPECT_EQ(helper.loadFromFile(QUrl::fromLocalFile(path)).toMap(), QVariantMap({{"ok", true}}));
    EXPECT_EQ(sectorLog.take(), QStringList({"modelReset"}));
    EXPECT_EQ(zoneLog.take(), QStringList({"modelReset"}));
    EXPECT_EQ(sectors->startSector(), Sector::SECTOR_0);
    EXPECT_EQ(radii(sessionWorkzone()), radii(numberedWorkzone()));

    // Failures: the prefix with the path, the cause, one warning each; the session stays.
    helper.initSession(second);
    const RadarWorkzone before = sessionWorkzone();
    writeFile(directory.filePath("bad.json"), "{ not json");
    writeFile(directory.filePath("other.json"), R"({"zones": {}})");
    const QString missing = directory.filePath("missing.json");
    struct Row
    {
        QUrl url;
        QString prefix;
        bool generalFailure;
    };
    const Row rows[] = {
        {QUrl("http://127.0.0.1/zones.json"), "Unable to load settings from : ", false},
        {QUrl("file://127.0.0.1" + missing), "Unable to load settings from //127.0.0.1" + missing + ": ", false},
        {QUrl("file:zones.json"), "Unable to load settings from zones.json: ", false},
        {QUrl::fromLocalFile(missing), "Unable to load settings from " + missing + ": ", false},
        {QUrl::fromLocalFile(directory.filePath("bad.json")),
         "Unable to load settings from " + directory.filePath("bad.json") + ": ", false},
        {QUrl::fromLocalFile(directory.filePath("other.json")),
         "Unable to load settings from " + directory.filePath("other.json") + ": ", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.url.toString().toStdString());
        log.clear();
        const QVariantMap failed = helper.loadFromFile(row.url).toMap();
        EXPECT_EQ(failed.value("ok"), false);
        const QString error = failed.value("error").toString();
        EXPECT_TRUE(error.startsWith(row.prefix)) << error.toStdString();
        if (row.generalFailure)
            EXPECT_EQ(error, row.prefix + "General failure");
        else
            EXPECT_GT(error.size(), row.prefix.size());
        EXPECT_EQ(log.messages(SeverityLevel::Warning), std::vector<std::string> {error.toStdString()});
    }
    EXPECT_EQ(sessionWorkzone(), before);
    const QVariantMap notLocal = helper.saveToFile(QUrl("http://127.0.0.1/zones.json")).toMap();
    EXPECT_TRUE(notLocal.value("error").toString().startsWith("Unable to save settings to : "));
}

TEST_F(PhyzoneSessionTest, QmlKeepsNoModelAlive)
{
    QQmlEngine engine;
    engine.rootContext()->setContextProperty("phyzoneHelper", &helper);
    engine.rootContext()->setContextProperty("firstUid", first);
    engine.rootContext()->setContextProperty("secondUid", second);
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQml 2.15
QtObject {
    property var sectors
    property var zones
    function open(uid) {
        phyzoneHelper.initSession(uid)
        sectors = phyzoneHelper.sectorModel()
        zones = phyzoneHelper.zoneModel()
        return zones.rowCount() + sectors.rowCount()
    }
    function drop() { sectors = null; zones = null }
})",
                      QUrl("qrc:/session.qml"));
    std::unique_ptr<QObject> page(component.create());
    ASSERT_TRUE(page) << component.errorString().toStdString();

    QVariant rowsSeen;
    QMetaObject::invokeMethod(page.get(), "open", Q_RETURN_ARG(QVariant, rowsSeen), Q_ARG(QVariant, first));
    EXPECT_EQ(rowsSeen.toInt(), 30);
    const QPointer<QObject> model = helper.zoneModel();
    QMetaObject::invokeMethod(page.get(), "drop");
    engine.collectGarbage();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(model.isNull()) << "the collector took the helper's model";

    QMetaObject::invokeMethod(page.get(), "open", Q_RETURN_ARG(QVariant, rowsSeen), Q_ARG(QVariant, second));
    helper.clear();
    engine.collectGarbage();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(page->property("zones").value<QObject*>(), nullptr);
    QMetaObject::invokeMethod(page.get(), "open", Q_RETURN_ARG(QVariant, rowsSeen), Q_ARG(QVariant, first));
    EXPECT_EQ(rowsSeen.toInt(), 30);
}

class JammerProviderTest : public PhyzoneSessionTest
{
protected:
    orvexcore::JammerData levels(double value)
    {
        orvexcore::JammerData data;
        data.levels.fill(value);
        return data;
    }

    oculon::JammerDataProvider provider {&manager, nullptr};
    QSignalSpy updated {&provider, &oculon::JammerDataProvider::updated};
    QSignalSpy scanChanged {&provider, &oculon::JammerDataProvider::scanEnabledChanged};
};

TEST_F(JammerProviderTest, LevelsAreComparedWhetherOrNotAScanRuns)
{
    provider.setData(levels(0));
    EXPECT_EQ(updated.count(), 0) << "the levels it starts with";
    provider.setData(levels(2.5));
    EXPECT_EQ(updated.count(), 1);
    EXPECT_EQ(provider.data().levels[15], 2.5);

    // A level that is not a number is a change every time: the scan never ends by itself.
    auto undefined = levels(2.5);
    undefined.levels[3] = std::nan("");
    provider.enableScan(first);
    for (int i = 0; i < 5; ++i)
        provider.setData(undefined);
    EXPECT_EQ(updated.count(), 6);
    EXPECT_TRUE(provider.isScanEnabled());
    provider.disableScan();
    provider.disableScan();
    EXPECT_EQ(scanChanged.count(), 2);
}

TEST_F(JammerProviderTest, MisuseIsLoggedAndTheProviderFollowsItsDevice)
{
    LogCapture log;
    provider.enableScan("");
    provider.enableScan("nobody");
    EXPECT_FALSE(provider.isScanEnabled());
    EXPECT_EQ(scanChanged.count(), 0);
    EXPECT_EQ(log.messages(SeverityLevel::Error),
              std::vector<std::string> {"Failed to enable jammer scan: device nobody not found"});

    log.clear();
    provider.enableScan(first);
    provider.enableScan(second);
    provider.enableScan("");
    EXPECT_EQ(log.messages(SeverityLevel::Error),
              std::vector<std::string>(2, "An attempt to enable jammer scan when it is already enabled"));
    EXPECT_EQ(scanChanged.count(), 1);

    // The device is renamed by its service: the scan goes on under the new uid.
    log.clear();
    auto device = manager.find(first);
    device->setId("renamed");
    emit manager.idChanged(first, "renamed");
    manager.remove(second);
    EXPECT_TRUE(provider.isScanEnabled());
    provider.disableScan();
    EXPECT_FALSE(provider.isScanEnabled());
    EXPECT_TRUE(log.messages(SeverityLevel::Error).empty());

    // The scanned device is removed: logged, the scan state ends, a new scan can start.
    provider.enableScan("renamed");
    manager.remove("renamed");
    EXPECT_EQ(
        log.messages(SeverityLevel::Error),
        std::vector<std::string> {"An attempt to remove device, selected in JammerDataProvider, uid: \"renamed\""});
    EXPECT_FALSE(provider.isScanEnabled());
    EXPECT_EQ(scanChanged.count(), 4);
    provider.disableScan();
    EXPECT_EQ(scanChanged.count(), 4);
    const QString third = addDevice("third", Model::TQ_210, numberedWorkzone());
    provider.enableScan(third);
    EXPECT_TRUE(provider.isScanEnabled());
}

TEST_F(PhyzoneSessionTest, ASessionFollowsItsRenamedDevice)
{
    LogCapture log;
    helper.initSession(first);
    manager.find(first)->setId("renamed");
    emit manager.idChanged(first, "renamed");
    helper.copyToAllSectors(2);
    helper.submit();
    EXPECT_TRUE(log.messages(SeverityLevel::Error).empty());
    EXPECT_EQ(radii(radar("renamed").workzone()).value(5), "201 202 203 204");
}

} // namespace zelttest
