#include "../src/orvex-oculon/ProgramDevices.h"
#include "E2eHarness.h"
#include "FakeSiteScenes.h"
#include "OperatorSteps.h"

#include "LoopbackBlocks.h"
#include "TestSupport.h"

#include <frontend/alarms/AlarmObject.h>

#include <json/JsonComposer>

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

namespace zelttest::e2e {

namespace {

// The connection's ping interval and pong limit: a peer that vanished shows within their sum.
const int pongLimitMs = 5000 + 4000;

// The radar icon's colours on the map: the theme's normal green and its inactive grey.
const QColor radarNormal(0x4C, 0xAF, 0x50);
const QColor radarInactive(0x9E, 0x9E, 0x9E);

/// The sensitivity on the radar page of the settings dialog \a dialog: its text, which reads
/// "Unknown" while the radar's settings are not known.
QRect radarPageSensitivity(const QRect& dialog)
{
    return QRect(dialog.topLeft() + QPoint(243, 202) - QPoint(45, 10), QSize(90, 20));
}

/// How many pixels of \a shot inside \a area are the radar icon's normal green, close to it in
/// every channel, and their bounding box in \a box. The targets' track lines are a darker green of
/// nearly the same hue: a look at the hue alone takes them, and the edges they blend with the map,
/// for the icon once they have grown.
int normalGreenPixels(const QImage& shot, const QRect& area, QRect* box = nullptr)
{
    constexpr int tolerance = 12;
    QRect found;
    int count = 0;
    const QRect within = area.intersected(shot.rect());
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x) {
            const QRgb pixel = shot.pixel(x, y);
            if (std::abs(qRed(pixel) - radarNormal.red()) <= tolerance
                && std::abs(qGreen(pixel) - radarNormal.green()) <= tolerance
                && std::abs(qBlue(pixel) - radarNormal.blue()) <= tolerance) {
                found = found.united(QRect(x, y, 1, 1));
                ++count;
            }
        }
    }
    if (box)
        *box = found;
    return count;
}

/// How many pixels inside \a area differ between \a first and \a second; -1 when either is null: a
/// grab that failed tells neither that the map stood still nor that it moved.
int changedPixels(const QImage& first, const QImage& second, const QRect& area)
{
    if (first.isNull() || second.isNull())
        return -1;
    int changed = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            changed += first.pixel(x, y) != second.pixel(x, y) ? 1 : 0;
    }
    return changed;
}

/// A drone crossing the view from west to east for \a steps pushes (as long as the test runs).
FakeTarget crossingDrone(int source, int steps = 3000)
{
    FakeTarget drone;
    drone.source = source;
    drone.objectClass = orvexcore::ObjectClass::DRONE;
    drone.from = QGeoCoordinate(sceneCentre.latitude() + 0.001, sceneCentre.longitude() - 0.004, 60);
    drone.stepLongitude = 0.00005;
    drone.steps = steps;
    return drone;
}

} // namespace

class FaultsE2eTest : public OperatorE2eTest
{
protected:
    /// Writes the device list of one device "Kilo" at \a host and the main map's view.
    void writeClientFiles(const QString& host)
    {
        writeFile(
            cacheFile("orvex-oculon_devices.json"),
            QJsonDocument(QJsonObject {{"devices", QJsonArray {deviceEntry("device-k", "Kilo", host)}}}).toJson());
        writeMainMapView(sceneCentre, 16);
    }

    Process* startDevice(const QString& host, const QString& pushes, const QStringList& more = {})
    {
        writeFile(path("routes.json"), QJsonDocument(fakeDeviceRoutes("device-k", "unit-k")).toJson());
        return startFakeDevice("device-k",
                               QStringList {"--address", host, "--http-port", "18080", "--routes", path("routes.json"),
                                            "--push", pushes, "--push-interval-ms", "200", "--push-when-heard"}
                                   + more);
    }

    /// One simulated device service at \a address with \a targets targets, without cameras,
    /// archive or agents.
    static SiteOptions simulatedDevice(const QString& address, int targets, const QStringList& faults = {})
    {
        SiteOptions options;
        options.devices = 1;
        options.targets = targets;
        options.firstAddress = address;
        options.faults = faults;
        options.extraArguments
            = QStringList {"--no-cameras", "--no-archive", "--no-agents", "--fault-after-ms", "1000"};
        return options;
    }

    static QGeoCoordinate siteCentre(const Site& site)
    {
        return QGeoCoordinate(site.description.value("latitude").toDouble(),
                              site.description.value("longitude").toDouble());
    }

    /// The client logs \a logged, still paints within 200 ms of an input (the median of five) and
    /// ends cleanly.
    void expectLoggedAndResponsive(const QRect& window, const char* logged)
    {
        EXPECT_TRUE(waitForLog(logged, 45000)) << clientLog().toStdString();
        const qint64 latency = medianPaintLatency(window);
        EXPECT_GE(latency, 0) << "no frame after an input";
        EXPECT_LE(latency, 200) << "median paint latency after input";
        grab("responsive");
        EXPECT_TRUE(stopClient()) << "the client did not end cleanly";
    }

    /// The median of five paint latencies after an input over the main window's map.
    qint64 medianPaintLatency(const QRect& window)
    {
        QVector<qint64> latencies;
        for (int i = 0; i < 5; ++i)
            latencies.append(paintLatencyAfterInput(window.center() + QPoint(150, 0)));
        std::sort(latencies.begin(), latencies.end());
        std::cerr << "paint latencies after input (ms):";
        for (qint64 latency : latencies)
            std::cerr << ' ' << latency;
        std::cerr << '\n';
        return latencies.first() < 0 ? -1 : latencies.at(latencies.size() / 2);
    }
};

/// A device service killed with SIGKILL (its own site-sim process of one device) shows as
/// unavailable within the pong limit (its radar icon on the map turns grey) and its live targets
/// leave the map; started again, it is reconnected, logged in again by itself, its radar page
/// shows the radar's values again and its targets move again.
TEST_F(FaultsE2eTest, KilledServiceShowsUnavailableThenReconnectsAndItsTargetsMoveAgain)
{
    const double viewZoom = 14.5;
    Site* site = startSite("site", simulatedDevice(loopback::e2eHarness.address(12), 6));
    ASSERT_NE(site, nullptr);
    // The journal through the outage (1 of 2): a row of a run before for each of the site's six
    // tracks, whose events its device does not send again.
    const QString journalDevice = site->devices().at(0).toObject().value("id").toString();
    {
        QJsonArray rows;
        for (int source = 1; source <= 6; ++source) {
            oculon::AlarmObject row;
            row.trackId = {source, QStringLiteral("%1-%2").arg(journalDevice).arg(source), "radar-unit", journalDevice};
            row.event.currentLevel = orvexcore::AlarmLevel::MEDIUM;
            row.event.timestamp = QDateTime(QDate(2026, 2, 1), QTime(8, 0), Qt::UTC).addSecs(source);
            row.point.coord = siteCentre(*site);
            row.point.timestamp = row.event.timestamp;
            rows.append(json::toValue(row));
        }
        writeFile(cacheFile("orvex-oculon_alarms.json"), QJsonDocument(QJsonObject {{"alarm_events", rows}}).toJson());
    }
    writeMainMapView(siteCentre(*site), viewZoom);
    ASSERT_TRUE(startClient());
    const QRect window = mainWindowGeometry();
    ASSERT_TRUE(window.isValid());
    const QRect map = window.adjusted(100, 40, -120, -100);
    ASSERT_TRUE(waitForLog("state set to CONNECTED", 30000)) << clientLog().toStdString();
    ASSERT_TRUE(waitForLog("Device track", 30000)) << clientLog().toStdString();
    int shown = 0;
    ASSERT_TRUE(waitUntil([&] { return (shown = strongPixels(grab("service_up"), map)) > 100; }, 15000, 500))
        << "no targets on the map";

    // -- The radar icon and the radar page while the service is up. --
    // The radar icon on the map, in the normal colour of a connected radar, where the radar
    // stands: the map is centred on the site, the map's centre on the window's. It is looked for
    // once it shows: the targets may come first, and their markers cross it as they move.
    const QJsonObject device = site->devices().at(0).toObject();
    const QPointF radarOnScreen
        = mercatorScreenPoint(QGeoCoordinate(device.value("latitude").toDouble(), device.value("longitude").toDouble()),
                              siteCentre(*site), viewZoom, QRectF(window).center());
    const QRect iconSearch(radarOnScreen.toPoint() - QPoint(24, 24), QSize(48, 48));
    QImage iconUp;
    QRect iconBox;
    int iconPixels = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
            iconUp = grab("radar_icon_up");
            iconPixels = normalGreenPixels(iconUp, iconSearch, &iconBox);
            return iconPixels > 10;
        },
        30000, 500))
        << "no radar icon in the normal colour at " << radarOnScreen.x() << "," << radarOnScreen.y() << ": "
        << iconPixels << " pixels";
    const QRect iconArea = iconBox.adjusted(-4, -4, 4, 4);
    const auto inactivePixels = [&](const QImage& shot) {
        int count = 0;
        for (int y = iconArea.top(); y <= iconArea.bottom(); ++y) {
            for (int x = iconArea.left(); x <= iconArea.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                count += std::abs(c.red() - radarInactive.red()) <= 40
                    && std::abs(c.green() - radarInactive.green()) <= 40
                    && std::abs(c.blue() - radarInactive.blue()) <= 40 && c.hsvSaturationF() < 0.1;
            }
        }
        return count;
    };
    const int greyAtIconUp = inactivePixels(iconUp);
    // The radar page shows the radar's sensitivity, once the radar's settings have been read.
    ASSERT_TRUE(waitUntil([&] { return countInLog("radar/get_settings") >= 1; }, 30000)) << clientLog().toStdString();
    QImage pageUp;
    QRect dialog = openDevicePage(window, 0, RadarPage, &pageUp);
    ASSERT_FALSE(dialog.isEmpty());
    const QRect sensitivity = radarPageSensitivity(dialog);
    clickAndSettle(dialog.topLeft() + QPoint(dialog.width() - 18, 24), QStringLiteral("settings_closed"));
    // -- end --

    const int killedAt = clientLog().size();
    QElapsedTimer sinceKill;
    sinceKill.start();
    site->process->signal(SIGKILL);
    ASSERT_TRUE(site->process->waitForExit(10000));
    ASSERT_TRUE(waitForLog("state set to DISCONNECTED", 60000, killedAt)) << clientLog().toStdString();
    EXPECT_LE(sinceKill.elapsed(), pongLimitMs + 3000) << "unavailable only after " << sinceKill.elapsed() << " ms";

    // -- The radar icon turns to the inactive colour within the pong limit. --
    int grey = 0;
    int green = 0;
    EXPECT_TRUE(waitUntil(
        [&] {
            const QImage shot = grab("radar_icon_killed");
            grey = inactivePixels(shot);
            green = normalGreenPixels(shot, iconArea);
            return green == 0 && grey - greyAtIconUp >= iconPixels / 2;
        },
        std::max<int>(0, pongLimitMs + 3000 - int(sinceKill.elapsed())), 250))
        << "the radar icon is not inactive: " << green << " normal and " << grey
        << " inactive pixels (before: " << iconPixels << " and " << greyAtIconUp << ")";
    // -- end --
    // Its live targets leave the map with it: the coloured pixels of icons, overlays and tracks go
    // (the zones' outlines stay), and nothing on the map moves any more.
    int left = 0;
    // A grab that failed holds no coloured pixel, and shows no target gone.
    EXPECT_TRUE(waitUntil(
        [&] {
            const QImage shot = grab("service_killed");
            return !shot.isNull() && (left = strongPixels(shot, map)) < shown * 3 / 5;
        },
        10000, 500))
        << "the dead service's targets are still shown: " << left << " of " << shown << " coloured pixels";
    EXPECT_EQ(changedPixels(grab("service_killed"), (QTest::qWait(1500), grab("service_killed_later")), map), 0)
        << "something still moves on the map (-1: a grab failed)";

    const int restartedAt = clientLog().size();
    ASSERT_TRUE(restartSite(*site));
    ASSERT_TRUE(waitForLog("state set to CONNECTED", 60000, restartedAt)) << clientLog().toStdString();
    ASSERT_TRUE(waitForLog("Device track", 30000, restartedAt)) << clientLog().toStdString();
    // The targets come back on the map, then move there.
    QImage first;
    int back = 0;
    EXPECT_TRUE(waitUntil(
        [&] {
            first = grab("service_back_1");
            return (back = strongPixels(first, map)) > 100;
        },
        30000, 500))
        << "no targets after the restart: " << back << " coloured pixels";
    int moved = 0;
    EXPECT_TRUE(waitUntil([&] { return (moved = changedPixels(first, grab("service_back_2"), map)) > 50; }, 30000, 500))
        << "the targets do not move again: " << moved << " pixels changed (-1: a grab failed)";

    // -- The radar page shows the radar's values again, with no click on LOG IN: the login the
    // restarted service refused was made again by itself. --
    QImage pageBack;
    dialog = openDevicePage(window, 0, RadarPage, &pageBack);
    ASSERT_FALSE(dialog.isEmpty());
    // The dialog's height follows its contents: the sensitivity is looked for where it is now.
    EXPECT_TRUE(waitUntil(
        [&] {
            pageBack = look();
            const QRect dialogBack = settingsDialog(pageBack, window);
            return !dialogBack.isEmpty() && pageUp.copy(sensitivity) == pageBack.copy(radarPageSensitivity(dialogBack));
        },
        30000, 500))
        << "the radar page does not show the radar's values again";
    pageBack.save(artefactFolder() + "/radar_page_back.png");
    EXPECT_TRUE(waitForLog("authentication state set to SUCCESS", 1000, restartedAt)) << clientLog().toStdString();
    // -- end --

    // The journal through the outage (2 of 2): its rows from before the kill, those of the run
    // before and those the journal logged, are all still there after the restart: the outage took
    // none of them with the tracks. Counted per track, against its file once the client has ended.
    {
        const auto rowsPerTrack = [](const QString& log) {
            static const QRegularExpression inserted(QStringLiteral("Alarms\\((\\d+)\\) for track (\\d+) inserted"));
            QMap<int, int> rows;
            for (auto match = inserted.globalMatch(log); match.hasNext();) {
                const auto line = match.next();
                rows[line.captured(2).toInt()] += line.captured(1).toInt();
            }
            return rows;
        };
        QMap<int, int> beforeKill = rowsPerTrack(clientLog().left(killedAt));
        for (int source = 1; source <= 6; ++source)
            ++beforeKill[source];
        ASSERT_TRUE(stopClient());
        QMap<int, int> inFile;
        for (const QJsonValue& row : readCacheJson("orvex-oculon_alarms.json").value("alarm_events").toArray()) {
            const QJsonObject id = row.toObject().value("track_id").toObject();
            if (id.value("device").toString() == journalDevice)
                ++inFile[id.value("source").toInt()];
        }
        for (auto track = beforeKill.cbegin(); track != beforeKill.cend(); ++track)
            EXPECT_GE(inFile.value(track.key()), track.value()) << "rows of track " << track.key() << " lost";
    }
}

/// A device service that misbehaves, and the line the client logs about it.
struct Misbehaviour
{
    const char* name;
    std::function<QJsonArray()> pushes;
    QStringList options;
    const char* logged;
};

void PrintTo(const Misbehaviour& misbehaviour, std::ostream* out)
{
    *out << misbehaviour.name;
}

static QJsonArray pushesWithGarbage()
{
    QJsonArray pushes = fakeTrackPushes("device-k", "unit-k", {crossingDrone(51, 10)}, 600);
    for (int i = 3; i < pushes.size(); i += 4)
        pushes[i] = QJsonObject {{"type", "tracks"}, {"tracks", "no tracks here"}};
    return pushes;
}

static QJsonArray pushesWithHugeMessage()
{
    QJsonArray pushes = fakeTrackPushes("device-k", "unit-k", {crossingDrone(52, 10)}, 600);
    pushes[5] = QJsonObject {{"type", "tracks"}, {"tracks", QString(16 * 1024 * 1024, QLatin1Char('x'))}};
    return pushes;
}

class MisbehavingServiceE2eTest : public FaultsE2eTest, public ::testing::WithParamInterface<Misbehaviour>
{
};

/// A device service that sends frames that are not the protocol, a 16 MB message, or answers
/// after 30 s: the client logs the fault and still paints within 200 ms of an input.
TEST_P(MisbehavingServiceE2eTest, ClientStaysResponsiveAndLogsTheFault)
{
    const QString host = loopback::e2eHarness.address(16);
    writeFile(path("pushes.json"), QJsonDocument(GetParam().pushes()).toJson(QJsonDocument::Compact));
    ASSERT_NE(startDevice(host, path("pushes.json"), GetParam().options), nullptr);
    writeClientFiles(host);
    ASSERT_TRUE(startClient());
    const QRect window = mainWindowGeometry();
    ASSERT_TRUE(window.isValid());
    expectLoggedAndResponsive(window, GetParam().logged);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, MisbehavingServiceE2eTest,
    ::testing::Values(Misbehaviour {"Garbage", pushesWithGarbage, {}, "WebSocket message handling failed"},
                      Misbehaviour {"HugeMessage", pushesWithHugeMessage, {}, "WebSocket message handling failed"},
                      Misbehaviour {"SlowAnswers",
                                    [] { return fakeTrackPushes("device-k", "unit-k", {crossingDrone(53, 10)}, 600); },
                                    {"--fault", "device/get_unit_info_list=0@30000", "--fault",
                                     "device/get_service_settings=0@30000"},
                                    "device/get_unit_info_list failed: Read error"}),
    [](const ::testing::TestParamInfo<Misbehaviour>& info) { return std::string(info.param.name); });

/// Faults of site-sim's own, each with the line that only it makes the client log.
struct SimulatedFaults
{
    const char* name;
    QStringList faults;
    const char* logged;
};

void PrintTo(const SimulatedFaults& faults, std::ostream* out)
{
    *out << faults.name;
}

class SimulatedFaultsE2eTest : public FaultsE2eTest, public ::testing::WithParamInterface<SimulatedFaults>
{
};

/// A simulated device service with its moving targets and site-sim's faults: one 16 MB message of
/// a type the client reads with REST answers after 30 s, or garbage frames. The client logs the
/// refused messages and still paints within 200 ms of an input.
TEST_P(SimulatedFaultsE2eTest, ClientLogsTheFaultAndStaysResponsive)
{
    // Pushes at 2 Hz: between them the window comes to rest, so that a frame measured answers the input.
    SiteOptions options = simulatedDevice(loopback::e2eHarness.address(28), 20, GetParam().faults);
    options.rate = 2;
    Site* site = startSite("site", options);
    ASSERT_NE(site, nullptr);
    writeMainMapView(siteCentre(*site), 14.5);
    ASSERT_TRUE(startClient());
    const QRect window = mainWindowGeometry();
    ASSERT_TRUE(window.isValid());
    expectLoggedAndResponsive(window, GetParam().logged);
}

// The huge message's tracks are a text, refused where a list is read; garbage frames that are not
// JSON are refused before any handler.
INSTANTIATE_TEST_SUITE_P(
    SiteSim, SimulatedFaultsE2eTest,
    ::testing::Values(SimulatedFaults {"HugeAndSlow", {"huge@0", "slow@0"}, "[with T = QJsonArray; U = QJsonArray]"},
                      SimulatedFaults {"Garbage", {"garbage@0"}, "QJsonObject json::fromByteArray"}),
    [](const ::testing::TestParamInfo<SimulatedFaults>& info) { return std::string(info.param.name); });

/// The client killed with SIGKILL while alarms keep coming and it writes its files starts again
/// with every file readable (no ".bad" copy, no load warning) and the journal whole.
TEST_F(FaultsE2eTest, ClientKilledWhileWritingStartsAgainWithEveryFileReadable)
{
    const QString host = loopback::e2eHarness.address(20);
    // Twenty people, one raising a high alarm every 400 ms.
    QList<FakeTarget> walkers;
    for (int i = 0; i < 20; ++i) {
        FakeTarget walker;
        walker.source = 60 + i;
        walker.objectClass = orvexcore::ObjectClass::HUMAN;
        walker.from = QGeoCoordinate(sceneCentre.latitude() - 0.002 + i * 0.0002, sceneCentre.longitude() - 0.002, 0);
        walker.stepLongitude = 0.00002;
        walker.steps = 200;
        walker.alarm = orvexcore::AlarmLevel::HIGH;
        walker.alarmAt = 2 + 2 * i;
        walkers.append(walker);
    }
    writeFile(path("pushes.json"), QJsonDocument(fakeTrackPushes("device-k", "unit-k", walkers, 3000)).toJson());
    ASSERT_NE(startDevice(host, path("pushes.json")), nullptr);
    writeClientFiles(host);
    ASSERT_TRUE(startClient());
    ASSERT_TRUE(waitForLog("Alarms(1) for track 70 inserted", 30000)) << clientLog().toStdString();
    const int rowsBefore = readCacheJson("orvex-oculon_alarms.json").value("alarm_events").toArray().size();
    killClient(SIGKILL);
    ASSERT_FALSE(client()->running());

    const int restartedAt = clientLog().size();
    ASSERT_TRUE(startClient());
    ASSERT_TRUE(waitForLog("state set to CONNECTED", 30000, restartedAt));
    QTest::qWait(1000);
    EXPECT_TRUE(stopClient());
    const QString restartedLog = clientLog().mid(restartedAt);
    // A file that is not whole JSON is kept as ".bad" with a warning; none may be.
    EXPECT_FALSE(restartedLog.contains("failed to load and was")) << restartedLog.toStdString();
    EXPECT_FALSE(restartedLog.contains("InvalidJson")) << restartedLog.toStdString();
    const QStringList bad = QDir(path("var/cache")).entryList({"*.bad"}, QDir::Files);
    EXPECT_TRUE(bad.isEmpty()) << bad.join(", ").toStdString();
    for (const QString& name : QDir(path("var/cache")).entryList({"*.json", "*.conf"}, QDir::Files)) {
        QJsonParseError error;
        QJsonDocument::fromJson(readFile(cacheFile(name)), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << name.toStdString() << " is not whole";
    }
    // Every row the journal had written before the kill is still there.
    EXPECT_GE(readCacheJson("orvex-oculon_alarms.json").value("alarm_events").toArray().size(), rowsBefore);
    EXPECT_GT(rowsBefore, 0);
}

} // namespace zelttest::e2e
