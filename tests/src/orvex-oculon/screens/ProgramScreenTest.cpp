#include "../ProgramDevices.h"
#include "LoopbackBlocks.h"
#include "ScreenGrab.h"
#include "TestSupport.h"

#include <core/devices/Device.h>
#include <core/radar/RadarSettings.h>
#include <core/tracks/Track.h>
#include <core/zones/GeoZone.h>
#include <core/zones/GeoZoneStorage.h>
#include <frontend/map/MapDisplaySettings.h>

#include <json/JsonComposer>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGeoPolygon>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace zelttest {

namespace {

const QGeoCoordinate centre(55.75, 37.6);
const QColor zoneColor("#2060e0");

/// The pushes of one service: every half second the next point of its target, a little further on.
/// A push carries what is new since the one before, as a device service sends it, so the high
/// alarm comes once, with the first point.
QJsonArray trackPushes(const QString& device, const QString& unit, int source, double eastOffset)
{
    QJsonArray pushes;
    for (int step = 0; step < 60; ++step) {
        orvexcore::Track track;
        track.id = {source, QStringLiteral("u%1").arg(source), unit, device};
        orvexcore::TrackPoint point;
        point.coord = QGeoCoordinate(centre.latitude() + 0.002 + step * 2e-5, centre.longitude() + eastOffset, 100);
        point.timestamp = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC).addMSecs(500 * step);
        track.points.append(point);
        if (step == 0) {
            orvexcore::AlarmEvent event;
            event.pointIndex = 0;
            event.previousLevel = orvexcore::AlarmLevel::NONE;
            event.currentLevel = orvexcore::AlarmLevel::HIGH;
            event.timestamp = point.timestamp;
            event.priorityScore = 0.5;
            event.objectClass = orvexcore::ObjectClass::DRONE;
            track.alarmEvents.append(event);
        }
        track.objectClass = orvexcore::ObjectClass::DRONE;
        track.alarmLevel = orvexcore::AlarmLevel::HIGH;
        pushes.append(QJsonObject {{"type", "tracks"}, {"tracks", QJsonArray {json::toValue(track)}}});
    }
    return pushes;
}

/// How many pixels of \a image right of \a left are of the hue of \a color (within 6 degrees) and at
/// least \a saturation saturated: a colour drawn with some opacity over grey tiles keeps its hue.
int pixelsOfHue(const QImage& image, const QColor& color, double saturation, int left = 0)
{
    int count = 0;
    const double hue = color.hsvHueF() * 360;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = left; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.hsvSaturationF() > saturation && std::abs(pixel.hsvHueF() * 360 - hue) < 6)
                ++count;
        }
    }
    return count;
}

} // namespace

/// The real program on the test's screen, in private mount, IPC and network namespaces: its fixed
/// directories are bind mounts of the test's, and only the loopback network exists.
class ProgramScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        for (const char* sub : {"etc", "var/cache", "tmp"})
            ASSERT_TRUE(QDir(root.path()).mkpath(sub));
        for (const char* point : {"/etc/orvex", "/var/lib/orvex", "/tmp/orvex"}) {
            if (!QDir().mkpath(point))
                GTEST_SKIP() << "cannot create the mount point " << point << " (needs root)";
        }
        QProcess probe;
        probe.start("unshare", {"-m", "-i", "-n", "--propagation", "private", "true"});
        if (!probe.waitForFinished(10000) || probe.exitCode() != 0)
            GTEST_SKIP() << "private namespaces refused (unshare needs root)";
        writeFile(path("etc/orvex-oculon.log.ini"),
                  "[Core]\nFilter=\"%Severity% >= DEBUG\"\n"
                  "[Sinks.File]\nDestination=TextFile\nFileName=\"/tmp/orvex/oculon.log\"\nAppend=true\n"
                  "Format=\"%pid%|%Severity%|%Message%\"\nAutoFlush=true\n");
    }

    QString path(const QString& relative) const { return root.filePath(relative); }
    QString log() const { return QString::fromUtf8(readFile(path("tmp/oculon.log"))); }

    QTemporaryDir root;
};

TEST_F(ProgramScreenTest, MainWindowShowsZonesTargetsAndAlarms)
{
    const QString hostA = loopback::programScreen.address(0);
    const QString hostB = loopback::programScreen.address(1);
    writeFile(path("var/cache/orvex-oculon_devices.json"),
              QJsonDocument(QJsonObject {{"devices",
                                          QJsonArray {deviceEntry("device-a", "Alpha", hostA),
                                                      deviceEntry("device-b", "Bravo", hostB)}}})
                  .toJson());
    writeFile(path("routes-a.json"), QJsonDocument(deviceRoutes("device-a", "unit-a")).toJson());
    writeFile(path("routes-b.json"), QJsonDocument(deviceRoutes("device-b", "unit-b")).toJson());
    writeFile(path("pushes-a.json"), QJsonDocument(trackPushes("device-a", "unit-a", 7, -0.004)).toJson());
    writeFile(path("pushes-b.json"), QJsonDocument(trackPushes("device-b", "unit-b", 8, 0.004)).toJson());
    for (const char* radar : {"a", "b"}) {
        orvexcore::RadarSettings settings(Model::TQ_210);
        settings.position.coord
            = QGeoCoordinate(centre.latitude() - 0.004, centre.longitude() + (*radar == 'a' ? -0.006 : 0.006));
        writeFile(path(QString("radar-%1.json").arg(radar)),
                  QJsonDocument(json::toValue(settings).toObject()).toJson());
    }

    // The main map looks at the targets with the tile plug-in that needs no token; its tile cache
    // is in the test's directory. A blank zone lies south of them.
    MapDisplaySettings view;
    view.latitude = centre.latitude();
    view.longitude = centre.longitude();
    view.zoom = 15;
    writeFile(
        path("var/cache/orvex-oculon.conf"),
        QJsonDocument(QJsonObject {{"map_parameters", json::toValue(view)}, {"plugin", QJsonObject {{"name", "osm"}}}})
            .toJson());
    {
        oculon::BlankZoneStorage blank(path("var/cache/orvex-oculon_blank_zones.json"));
        auto zones = std::make_shared<oculon::BlankZoneList>();
        QGeoPolygon area;
        for (const auto& corner : {QGeoCoordinate(centre.latitude() - 0.001, centre.longitude() - 0.003),
                                   QGeoCoordinate(centre.latitude() - 0.001, centre.longitude() + 0.003),
                                   QGeoCoordinate(centre.latitude() - 0.003, centre.longitude() + 0.003),
                                   QGeoCoordinate(centre.latitude() - 0.003, centre.longitude() - 0.003)})
            area.addCoordinate(corner);
        zones->append(area, zoneColor);
        blank.setZones(zones);
    }
    ASSERT_TRUE(QFile::exists(path("var/cache/orvex-oculon_blank_zones.json")));

    // The script brings the loopback up, starts both services and the client on this screen, says
    // when the main window is shown and the alarms are in, and waits for the grab before it ends
    // the client.
    const QString script
        = QStringLiteral(R"(set -u
ip link set lo up
mount --bind '%1/etc' /etc/orvex
mount --bind '%1/var' /var/lib/orvex
mount --bind '%1/tmp' /tmp/orvex
export QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1
ROOT='%1'
wait_for() { for i in $(seq 1 600); do eval "$1" && return 0; sleep 0.1; done; return 1; }
"%3" --address %4 --http-port 18080 --routes "$ROOT/routes-a.json" --radar "$ROOT/radar-a.json" \
    --push "$ROOT/pushes-a.json" --push-interval-ms 500 > "$ROOT/fake-a.out" 2>&1 &
fake_a=$!
"%3" --address %5 --http-port 18080 --routes "$ROOT/routes-b.json" --radar "$ROOT/radar-b.json" \
    --push "$ROOT/pushes-b.json" --push-interval-ms 500 > "$ROOT/fake-b.out" 2>&1 &
fake_b=$!
trap 'kill $fake_a $fake_b 2>/dev/null' EXIT
wait_for "grep -q 'fake-device ready' '$ROOT/fake-a.out' && grep -q 'fake-device ready' '$ROOT/fake-b.out'" \
    || { echo 'fake services not ready'; exit 12; }
"%2" > "$ROOT/client.out" 2>&1 &
client=$!
for line in 'Main window shown' 'for track 7 inserted' 'for track 8 inserted'; do
    wait_for "grep -q '$line' '$ROOT/tmp/oculon.log'" || { echo "never seen: $line"; kill -9 $client; exit 13; }
done
sleep 3
touch "$ROOT/shown"
wait_for "[ -e '$ROOT/grabbed' ]" || echo 'no grab'
kill -TERM $client
wait $client
echo $? > "$ROOT/client.status"
)")
              .arg(root.path(), QStringLiteral(OCULON_PROGRAM), QStringLiteral(FAKE_DEVICE_PROGRAM), hostA, hostB);
    writeFile(path("script.sh"), script.toUtf8());
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    // The script is the first process of a PID namespace of its own, which ends with it and with
    // this test, whatever the way: no service or client it started outlives the test.
    run.start("setpriv", {"--pdeathsig", "KILL", "--", "unshare", "-m", "-i", "-n", "-p", "--fork", "--kill-child",
                          "--mount-proc", "--propagation", "private", "bash", path("script.sh")});
    ASSERT_TRUE(run.waitForStarted(10000));

    QString shot;
    QElapsedTimer waited;
    waited.start();
    while (run.state() != QProcess::NotRunning && waited.elapsed() < 90000) {
        if (QFile::exists(path("shown"))) {
            shot = grabScreen("program-screen", "main_window");
            writeFile(path("grabbed"), "");
            break;
        }
        QTest::qWait(100);
    }
    if (!run.waitForFinished(60000)) {
        run.kill();
        run.waitForFinished();
    }
    const std::string report = (QString::fromUtf8(run.readAll()) + "\n--- client ---\n"
                                + QString::fromUtf8(readFile(path("client.out"))) + "\n--- log ---\n" + log())
                                   .toStdString();
    ASSERT_EQ(run.exitCode(), 0) << report;
    EXPECT_EQ(QString::fromUtf8(readFile(path("client.status"))).trimmed(), "0") << report;
    ASSERT_FALSE(shot.isEmpty()) << report;

    const QImage image = QImage(shot).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(image.isNull());
    // The blank zone is filled in its own colour, seen through the zone layer's opacity.
    EXPECT_GT(pixelsOfHue(image, zoneColor, 0.3), 2000) << "no zone fill in " << shot.toStdString();
    // The targets' high alarm overlay (Material orange) on the map, right of the alarm list whose
    // rows are tinted too.
    EXPECT_GT(pixelsOfHue(image, QColor("#FF9800"), 0.4, 360), 20) << "no alarm overlay in " << shot.toStdString();
    EXPECT_FALSE(log().contains("|FATAL|")) << report;
}

} // namespace zelttest
