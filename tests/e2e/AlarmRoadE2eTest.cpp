#include "../src/orvex-oculon/ProgramDevices.h"
#include "E2eHarness.h"
#include "FakeSiteScenes.h"

#include "LoopbackBlocks.h"
#include "TestSupport.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace zelttest::e2e {

namespace {

/// The rows of the alarm journal's cache file that belong to the track with \a source.
int journalRowsOf(const QJsonObject& cache, int source)
{
    int rows = 0;
    for (const QJsonValue& row : cache.value("alarm_events").toArray()) {
        const QByteArray text = QJsonDocument(row.toObject()).toJson(QJsonDocument::Compact);
        if (text.contains(QStringLiteral("\"source\":%1,").arg(source).toUtf8())
            || text.contains(QStringLiteral("\"source\":%1}").arg(source).toUtf8()))
            ++rows;
    }
    return rows;
}

/// The red of the alarm button's count, in the button's square at the main window's bottom left.
int redCountPixels(const QImage& image, const QRect& window)
{
    int n = 0;
    const QRect button(window.left() + 20, window.bottom() - 70, 40, 40);
    for (int y = button.top(); y <= button.bottom(); ++y) {
        for (int x = button.left(); x <= button.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.red() > 180 && pixel.green() < 90 && pixel.blue() < 90)
                ++n;
        }
    }
    return n;
}

} // namespace

class AlarmRoadE2eTest : public E2eTest
{
protected:
    void startDevice()
    {
        device = startFakeDevice("device-a",
                                 {"--address", host, "--http-port", "18080", "--routes", path("routes.json"), "--push",
                                  path("pushes.json"), "--push-interval-ms", "200", "--push-when-heard"});
    }

    const QString host = loopback::e2eHarness.address(8);
    Process* device = nullptr;
};

/// A target that enters a zone brings its alarm to the journal, to the alarm button's count and
/// to the journal's cache file; the client started again keeps the row, and the same track
/// coming back with the same event adds none.
TEST_F(AlarmRoadE2eTest, AlarmReachesJournalButtonAndFileAndSurvivesRestartWithoutDuplicate)
{
    // A person walks north and raises a high alarm at the push where it enters the zone.
    FakeTarget walker;
    walker.source = 21;
    walker.objectClass = orvexcore::ObjectClass::HUMAN;
    walker.from = QGeoCoordinate(sceneCentre.latitude() - 0.001, sceneCentre.longitude(), 0);
    walker.stepLatitude = 0.00002;
    walker.steps = 60;
    walker.alarm = orvexcore::AlarmLevel::HIGH;
    walker.alarmAt = 20;
    writeFile(path("routes.json"), QJsonDocument(fakeDeviceRoutes("device-a", "unit-a")).toJson());
    writeFile(path("pushes.json"), QJsonDocument(fakeTrackPushes("device-a", "unit-a", {walker}, 3000)).toJson());
    startDevice();
    ASSERT_NE(device, nullptr);
    writeFile(cacheFile("orvex-oculon_devices.json"),
              QJsonDocument(QJsonObject {{"devices", QJsonArray {deviceEntry("device-a", "Alpha", host)}}}).toJson());
    writeMainMapView(sceneCentre, 16);

    ASSERT_TRUE(startClient());
    const QRect window = mainWindowGeometry();
    ASSERT_TRUE(window.isValid());
    ASSERT_TRUE(waitForLog("Device track 21 appeared", 30000)) << clientLog().toStdString();
    const QImage before = grab("before_alarm");
    ASSERT_TRUE(waitForLog("Alarms(1) for track 21 inserted", 30000)) << clientLog().toStdString();

    // A new row opens the journal (in the main window's bottom left, 320 x 600 at 20 from the
    // left and 30 from the bottom), where the row shows, tinted in the high level's orange.
    const QRect journalArea(window.left() + 20, window.bottom() - 630, 320, 600);
    int rowPixels = 0;
    EXPECT_TRUE(waitUntil(
        [&] {
            rowPixels = pixelsOfHue(grab("journal_open"), QColor("#FF9800"), 0.2, journalArea);
            return rowPixels > 2000;
        },
        10000, 500))
        << "no alarm row in the journal: " << rowPixels << " pixels of its tint";
    // The journal's file holds the row (it is written within its save interval).
    EXPECT_TRUE(waitUntil([&] { return journalRowsOf(readCacheJson("orvex-oculon_alarms.json"), 21) == 1; }, 15000))
        << readFile(cacheFile("orvex-oculon_alarms.json")).toStdString();
    // Closed, the journal leaves the alarm button, with the unread count in red where there was none.
    ASSERT_TRUE(click(QPoint(journalArea.right() - 30, journalArea.top() + 30)));
    QImage after;
    EXPECT_TRUE(waitUntil(
        [&] {
            after = grab("alarm_button");
            return redCountPixels(after, window) > redCountPixels(before, window) + 8;
        },
        10000, 500))
        << "no count on the alarm button";

    // The client and the service start again: the same track comes back with the same event.
    ASSERT_TRUE(stopClient()) << client()->output().toStdString();
    device->stop();
    const int restartAt = clientLog().size();
    startDevice();
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(startClient());
    ASSERT_TRUE(waitForLog("Device track 21 got new alarms", 40000, restartAt)) << clientLog().toStdString();
    QTest::qWait(2000);
    EXPECT_EQ(clientLog().indexOf("for track 21 inserted", restartAt), -1) << "a second row for the same event";
    ASSERT_TRUE(stopClient());
    EXPECT_EQ(journalRowsOf(readCacheJson("orvex-oculon_alarms.json"), 21), 1)
        << readFile(cacheFile("orvex-oculon_alarms.json")).toStdString();
    EXPECT_FALSE(QFile::exists(cacheFile("orvex-oculon_alarms.json.bad")));
}

} // namespace zelttest::e2e
