#include "../src/orvex-oculon/ProgramDevices.h"
#include "E2eHarness.h"
#include "FakeSiteScenes.h"

#include "LoopbackBlocks.h"
#include "TestSupport.h"

#include <frontend/targets/TargetDisplaySettings.h>

#include <json/JsonComposer>

#include <QJsonDocument>
#include <QLineF>

#include <gtest/gtest.h>

#include <iostream>

namespace zelttest::e2e {

namespace {

const double viewZoom = 16;
// The blank zone the test finds the map's centre by: a small square around the view's centre,
// in a colour nothing else on the map has.
const QColor markerZoneColor("#c000c0");
const double markerHalfSide = 0.0003;

} // namespace

using TracksE2eTest = E2eTest;

/// Targets pushed by a device service appear on the main map at the screen position of their
/// coordinate as the map projects it (Web Mercator at the view's zoom, found by colour within a
/// few pixels), with their track behind them; a target that leaves disappears with its track.
TEST_F(TracksE2eTest, TargetsShowWhereTheyAreWithTheirTracksAndLeave)
{
    const QString host = loopback::e2eHarness.address(4);
    // A drone flies east and leaves after 30 pushes; a car drives north and stays.
    FakeTarget drone;
    drone.source = 11;
    drone.objectClass = orvexcore::ObjectClass::DRONE;
    drone.from = QGeoCoordinate(sceneCentre.latitude() + 0.0012, sceneCentre.longitude() - 0.004, 80);
    drone.stepLongitude = 0.0001;
    drone.steps = 30;
    drone.removedAfter = 30;
    FakeTarget car;
    car.source = 12;
    car.objectClass = orvexcore::ObjectClass::CAR;
    car.from = QGeoCoordinate(sceneCentre.latitude() - 0.002, sceneCentre.longitude() + 0.003, 0);
    car.stepLatitude = 0.00005;
    car.steps = 30;
    // Enough empty pushes after the scene that the service never starts it over in the test.
    const QJsonArray pushes = fakeTrackPushes("device-t", "unit-t", {drone, car}, 3000);
    writeFile(path("routes.json"), QJsonDocument(fakeDeviceRoutes("device-t", "unit-t")).toJson());
    writeFile(path("pushes.json"), QJsonDocument(pushes).toJson());
    ASSERT_NE(startFakeDevice("device-t",
                              {"--address", host, "--http-port", "18080", "--routes", path("routes.json"), "--push",
                               path("pushes.json"), "--push-interval-ms", "200", "--push-when-heard"}),
              nullptr);
    writeFile(cacheFile("orvex-oculon_devices.json"),
              QJsonDocument(QJsonObject {{"devices", QJsonArray {deviceEntry("device-t", "Tango", host)}}}).toJson());
    writeMainMapView(sceneCentre, viewZoom);
    // Every target's track drawn, as the operator picks it in the display settings.
    oculon::TargetDisplaySettings display;
    display.trackHighlight = oculon::TargetHighlight::ALL;
    writeMainPreferences({{"target_display", json::toValue(display)}});
    writeBlankSquare(cacheFile("orvex-oculon_blank_zones.json"), sceneCentre, markerHalfSide, markerZoneColor);

    ASSERT_TRUE(startClient());
    ASSERT_TRUE(waitForLog("Device track 11 appeared", 30000)) << clientLog().toStdString();

    // The map's centre on the screen is the marker zone's centre; the zone's size on the screen
    // is its size in Web Mercator at the view's zoom, so the projection below is the map's.
    QImage moving;
    QRect zone;
    int zonePixels = 0;
    QPointF centre;
    auto onScreen
        = [&](const QGeoCoordinate& coord) { return mercatorScreenPoint(coord, sceneCentre, viewZoom, centre); };
    // While it flies, the drone is somewhere on its way, drawn in its own red: grabs until the
    // zone and the drone show (the drone leaves six seconds after it came).
    QRectF droneWay;
    int droneSeen = 0;
    waitUntil(
        [&] {
            moving = grab("targets_moving");
            zone = QRect();
            droneSeen = 0;
            zonePixels = pixelsOfHue(moving, markerZoneColor, 0.15, QRect(), &zone);
            if (zonePixels <= 100)
                return false;
            centre = QRectF(zone).center();
            droneWay = QRectF(onScreen(drone.at(0)), onScreen(drone.at(drone.steps - 1))).normalized();
            colourCentroid(moving, droneRed, 30, &droneSeen, droneWay.adjusted(-12, -12, 12, 12).toAlignedRect());
            return droneSeen > 20;
        },
        20000, 250);
    ASSERT_FALSE(moving.isNull());
    ASSERT_GT(zonePixels, 100) << "no marker zone on the map";
    const QPointF corner = mercatorScreenPoint(
        QGeoCoordinate(sceneCentre.latitude() + markerHalfSide, sceneCentre.longitude() + markerHalfSide), sceneCentre,
        viewZoom, centre);
    EXPECT_NEAR(zone.width() / 2.0, corner.x() - centre.x(), 3) << "zone width on the screen";
    EXPECT_NEAR(zone.height() / 2.0, centre.y() - corner.y(), 3) << "zone height on the screen";
    EXPECT_GT(droneSeen, 20) << "no drone on its way";

    // Once the drone has left and the car has stopped, the car's icon is where its last point
    // projects, its green radar track behind it; nothing of the drone is left.
    ASSERT_TRUE(waitForLog("Device track 11 removed", 30000)) << clientLog().toStdString();
    // Grabs until the drone has gone from the screen and the car's icon stands at its last point.
    const QPointF carAt = onScreen(car.at(car.steps));
    const QRect droneArea = droneWay.adjusted(-12, -12, 12, 12).toAlignedRect();
    QImage settled;
    int carPixels = 0;
    QPointF carFound;
    int droneLeft = 0;
    waitUntil(
        [&] {
            settled = grab("targets_settled");
            carFound = colourCentroid(settled, carBlue, 30, &carPixels,
                                      QRectF(carAt - QPointF(20, 20), QSizeF(40, 40)).toAlignedRect());
            colourCentroid(settled, droneRed, 30, &droneLeft, droneArea);
            return droneLeft == 0 && carPixels > 20 && QLineF(carFound, carAt).length() <= 3;
        },
        20000, 250);
    ASSERT_FALSE(settled.isNull());
    ASSERT_GT(carPixels, 20) << "no car icon near " << carAt.x() << "," << carAt.y();
    EXPECT_NEAR(carFound.x(), carAt.x(), 3);
    EXPECT_NEAR(carFound.y(), carAt.y(), 3);
    // The track runs south of the car, from its first point on: green along the way, not ahead.
    for (int step : {2, 10, 18}) {
        const QPointF trackAt = onScreen(car.at(step));
        EXPECT_GT(pixelsNear(settled, trackAt, 3, radarTrackGreen, 60), 3)
            << "no track at point " << step << " (" << trackAt.x() << "," << trackAt.y() << ")";
    }
    EXPECT_EQ(pixelsNear(settled, onScreen(car.at(0)) + QPointF(0, 30), 3, radarTrackGreen, 60), 0)
        << "a track south of the car's first point";
    EXPECT_EQ(droneLeft, 0) << "the drone is still drawn";
    EXPECT_EQ(pixelsNear(settled, onScreen(drone.at(15)), 3, radarTrackGreen, 60), 0) << "the drone's track is left";
}

} // namespace zelttest::e2e

namespace zelttest::e2e {

namespace {

/// One target of a site-sim record line: its number and where it was.
struct RecordedTarget
{
    int source = 0;
    QGeoCoordinate coord;
    QString objectClass;
};

/// The targets of the "tracks" lines of \a record, oldest line first.
QVector<QVector<RecordedTarget>> recordedTicks(const QVector<QJsonObject>& record)
{
    QVector<QVector<RecordedTarget>> ticks;
    for (const QJsonObject& line : record) {
        if (line.value("kind").toString() != "tracks")
            continue;
        QVector<RecordedTarget> targets;
        for (const QJsonValue& position : line.value("positions").toArray()) {
            const QJsonArray values = position.toArray();
            targets.append({values.at(0).toInt(), QGeoCoordinate(values.at(1).toDouble(), values.at(2).toDouble()),
                            values.at(4).toString()});
        }
        ticks.append(targets);
    }
    return ticks;
}

} // namespace

/// The simulated site's targets, wherever its scenario has taken them, show on the main map at
/// the screen position of their last pushed coordinate, each with its track behind it.
TEST_F(TracksE2eTest, SimulatedTargetsShowWhereTheSiteHasThem)
{
    SiteOptions options;
    options.devices = 1;
    options.targets = 8;
    options.firstAddress = loopback::e2eHarness.address(24);
    // The site stands around site-sim's own centre, as its description tells below.
    const QGeoCoordinate centre(46.95, 7.45);
    // The marker zone lies south-west of the centre, away from the device's own symbol there. It
    // is the site's blank zone, which its service holds from its start: the client, which takes
    // the blank zones of a service as it connects, keeps showing the zone it found in its file.
    const QGeoCoordinate markerAt(centre.latitude() - 0.006, centre.longitude() - 0.012);
    const double halfSide = 0.0015;
    writeBlankSquare(path("site-blank-zones.json"), markerAt, halfSide, markerZoneColor);
    options.extraArguments
        = QStringList {"--no-cameras", "--no-archive", "--no-agents", "--blank-zones", path("site-blank-zones.json")};
    Site* site = startSite("site", options);
    ASSERT_NE(site, nullptr);
    ASSERT_DOUBLE_EQ(site->description.value("latitude").toDouble(), centre.latitude());
    ASSERT_DOUBLE_EQ(site->description.value("longitude").toDouble(), centre.longitude());
    const double zoom = 14.5;
    writeMainMapView(centre, zoom);
    writeBlankSquare(cacheFile("orvex-oculon_blank_zones.json"), markerAt, halfSide, markerZoneColor);

    ASSERT_TRUE(startClient());
    const QRect window = mainWindowGeometry();
    ASSERT_TRUE(window.isValid());
    ASSERT_TRUE(waitForLog("Device track", 30000)) << clientLog().toStdString();
    // The site records its ticks from its start on; thirty more since the client's first track
    // (six seconds at five a second) give every track a few seconds behind it.
    const int ticksAtFirstTrack = recordedTicks(site->record()).size();
    ASSERT_TRUE(waitUntil([&] { return recordedTicks(site->record()).size() >= ticksAtFirstTrack + 30; }, 60000, 250))
        << "the site stopped pushing";
    const QImage shot = grab("site_targets");
    const QVector<QVector<RecordedTarget>> ticks = recordedTicks(site->record());
    ASSERT_GT(ticks.size(), 30) << "too short a record";

    QRect zone;
    // Looked for left of the device's symbol, whose colours tell the radar's state.
    const QRect westOfDevice(window.left(), window.top(), window.width() / 2 - 40, window.height());
    ASSERT_GT(pixelsOfHue(shot, markerZoneColor, 0.15, westOfDevice, &zone), 100) << "no marker zone on the map";
    // Where the map's centre is on the screen, from the zone's centre and its projection.
    const QPointF zoneOffset = mercatorScreenPoint(markerAt, centre, zoom, QPointF());
    const QPointF centreOnScreen = QRectF(zone).center() - zoneOffset;
    const QPointF corner = mercatorScreenPoint(
        QGeoCoordinate(markerAt.latitude() + halfSide, markerAt.longitude() + halfSide), centre, zoom, centreOnScreen);
    EXPECT_NEAR(zone.width() / 2.0, corner.x() - QRectF(zone).center().x(), 3) << "zone width on the screen";
    EXPECT_NEAR(zone.height() / 2.0, QRectF(zone).center().y() - corner.y(), 3) << "zone height on the screen";
    auto onScreen
        = [&](const QGeoCoordinate& coord) { return mercatorScreenPoint(coord, centre, zoom, centreOnScreen); };

    // Every target on the map and apart from the others and the device's symbol at the centre is
    // drawn where one of its points of the last two seconds projects, within a few pixels.
    const QVector<RecordedTarget>& last = ticks.last();
    const QRect map = window.adjusted(40, 40, -120, -100);
    int checked = 0;
    for (const RecordedTarget& target : last) {
        const QPointF at = onScreen(target.coord);
        bool alone = map.contains(at.toPoint()) && QLineF(at, centreOnScreen).length() > 40
            && QLineF(at, QRectF(zone).center()).length() > 40;
        for (const RecordedTarget& other : last)
            alone = alone && (other.source == target.source || QLineF(at, onScreen(other.coord)).length() > 40);
        if (!alone)
            continue;
        ++checked;
        QPointF found;
        const int pixels = strongPixels(shot, QRectF(at - QPointF(14, 14), QSizeF(29, 29)).toRect(), &found);
        double nearest = 1e9;
        for (int back = 1; back <= std::min(10, int(ticks.size())); ++back) {
            for (const RecordedTarget& then : ticks.at(ticks.size() - back)) {
                if (then.source == target.source)
                    nearest = std::min(nearest, QLineF(found, onScreen(then.coord)).length());
            }
        }
        EXPECT_GT(pixels, 15) << "no symbol of target " << target.source << " (" << target.objectClass.toStdString()
                              << ") at " << at.x() << "," << at.y();
        EXPECT_LT(nearest, 6) << "target " << target.source << " drawn " << nearest << " px from where it was";
        // Its track behind it: coloured line where it was 4 s ago, when that is away from the symbol.
        if (ticks.size() > 25) {
            for (const RecordedTarget& then : ticks.at(ticks.size() - 21)) {
                const QPointF before = onScreen(then.coord);
                if (then.source != target.source || QLineF(before, at).length() < 20)
                    continue;
                const int line = strongPixels(shot, QRectF(before - QPointF(3, 3), QSizeF(7, 7)).toRect());
                EXPECT_GT(line, 2) << "no track of target " << target.source << " at " << before.x() << ","
                                   << before.y();
            }
        }
    }
    std::cerr << checked << " of " << last.size() << " targets checked on the map\n";
    EXPECT_GT(checked, 2) << "too few targets on the map to check";
}

} // namespace zelttest::e2e
