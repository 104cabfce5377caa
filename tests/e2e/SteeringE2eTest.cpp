#include "OperatorSteps.h"

#include "LoopbackBlocks.h"
#include "TestSupport.h"

#include <core/devices/Device.h>

#include <QJsonDocument>

namespace zelttest::e2e {

namespace {

using SteeringE2eTest = OperatorE2eTest;

// The sensitivity box of the radar page, below the dialog's top edge and right of its left edge,
// and the entries of its list below the box, one every 30 pixels from "0".
const QPoint sensitivityBox(243, 202);
constexpr int listFirstEntry = 29;
constexpr int listEntryHeight = 30;
// The "OK" of the dialog that tells a refusal, from the main window's centre.
const QPoint refusalDialogOk(159, 108);

/// The radar page's sensitivity box, as drawn in the dialog \a dialog: its text, not its arrow.
QRect sensitivityText(const QRect& dialog)
{
    return QRect(dialog.topLeft() + sensitivityBox - QPoint(45, 10), QSize(90, 20));
}

} // namespace

/// A sensitivity picked on a radar's page goes to that device's service as its route and body and
/// stays; the same pick refused by another service brings the old value back into the box.
TEST_F(SteeringE2eTest, RadarSensitivityReachesTheServiceAndARefusalBringsTheOldValueBack)
{
    SiteOptions options;
    options.devices = 2;
    options.targets = 0;
    options.firstAddress = loopback::e2eOperator.address(0);
    options.extraArguments = QStringList {
        "--refuse", "radar/set_sensitivity@1", "--no-archive", "--no-agents", "--no-cameras", "--record", "events"};
    const Site* site = startSite("site", options);
    ASSERT_NE(site, nullptr);
    keepRadarDrawingsOff();
    ASSERT_TRUE(startClient());
    for (const char* name : {"Site 1", "Site 2"}) {
        ASSERT_TRUE(waitForLog(QStringLiteral("Device %1 authentication state set to SUCCESS").arg(name), 30000))
            << clientLog().toStdString();
    }
    // The page shows the sensitivity once the radar's settings have been read.
    ASSERT_TRUE(waitUntil([&] { return countInLog("radar/get_settings") >= 2; }, 30000)) << clientLog().toStdString();
    const QRect window = mainWindowGeometry();
    ASSERT_TRUE(window.isValid());

    const auto sensitivityRequests = [site](int device) {
        QStringList bodies;
        for (const QJsonObject& line : site->record()) {
            if (line.value("kind").toString() == "request" && line.value("device").toInt() == device
                && line.value("path").toString().endsWith("/radar/set_sensitivity"))
                bodies.append(line.value("method").toString() + " " + line.value("body").toString());
        }
        return bodies;
    };
    for (const int device : {0, 1}) {
        const bool refused = device == 1;
        SCOPED_TRACE(refused ? "refused" : "accepted");
        QImage shot;
        const QRect dialog = openDevicePage(window, device, RadarPage, &shot);
        ASSERT_FALSE(dialog.isEmpty());
        const QRect text = sensitivityText(dialog);
        const QImage before = shot;
        const int logFrom = clientLog().size();
        ASSERT_TRUE(sensitivityRequests(device).isEmpty());

        // Open the list and pick "+2", its third entry.
        const QPoint box = dialog.topLeft() + sensitivityBox;
        ASSERT_FALSE(clickAndSettle(box, QStringLiteral("sensitivity_list")).isNull());
        ASSERT_FALSE(clickAndSettle(box + QPoint(-30, listFirstEntry + 2 * listEntryHeight),
                                    QStringLiteral("sensitivity_picked"))
                         .isNull());

        // The service got the route, once, with the level in its body, refused or not.
        ASSERT_TRUE(waitUntil([&] { return !sensitivityRequests(device).isEmpty(); }, 15000)) << "no request";
        const QStringList requests = sensitivityRequests(device);
        ASSERT_EQ(requests.size(), 1) << requests.join('\n').toStdString();
        EXPECT_EQ(requests.first().section(' ', 0, 0), "POST") << requests.first().toStdString();
        EXPECT_EQ(QJsonDocument::fromJson(requests.first().section(' ', 1).toUtf8()).object(),
                  (QJsonObject {{"value", "LEVEL_2"}}))
            << requests.first().toStdString();

        if (refused) {
            // The refusal is told in a dialog over the page; once it is closed, the box shows "0"
            // again, as it did before the pick.
            ASSERT_TRUE(waitForLog("radar/set_sensitivity failed: Operation not permitted (403)", 15000, logFrom));
            settledGrab("sensitivity_refused");
            const QImage after = clickAndSettle(window.center() + refusalDialogOk, "sensitivity_after");
            EXPECT_TRUE(sameArea(before, after, text)) << "the refused value stayed in the box";
        } else {
            // The accepted value stays: the box no longer shows "0", a while after the answer.
            QTest::qWait(2000);
            EXPECT_TRUE(areaChanged(before, settledGrab("sensitivity_after"), text)) << "the picked value did not stay";
        }
        // Close the dialog for the next device.
        clickAndSettle(dialog.topLeft() + QPoint(dialog.width() - 18, 24), QStringLiteral("settings_closed"));
    }
    EXPECT_FALSE(clientLog().contains("|FATAL|"));
}

/// A camera window picked from the cameras menu plays the device's stream, with the white box
/// drawn where the stream's detection records put it, scaled to the window.
TEST_F(SteeringE2eTest, CameraWindowShowsFramesWithTheBoxWhereTheMetadataPutsIt)
{
    SiteOptions options;
    options.devices = 1;
    options.targets = 0;
    options.firstAddress = loopback::e2eOperator.address(8);
    options.extraArguments = QStringList {"--no-archive", "--no-agents", "--record", "events"};
    const Site* site = startSite("site", options);
    ASSERT_NE(site, nullptr);
    // The site's camera: a 640x360 picture whose detection record boxes its block on every frame.
    const QSize picture(640, 360);
    const QRect block(280, 150, 80, 60);
    const QColor blockColour(230, 200, 40);
    const QString url = site->devices().at(0).toObject().value("rtsp_url").toString();
    ASSERT_FALSE(url.isEmpty());

    // The device list names the camera's stream, its full-size picture and its preview.
    const QJsonArray list = readCacheJson("orvex-oculon_devices.json").value("devices").toArray();
    ASSERT_EQ(list.size(), 1);
    const auto streams = orvexcore::Device::fromJson(list.at(0)).settings().camera().streams;
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams.front().name, "Main");
    EXPECT_EQ(streams.front().fullSizeUrl, url);
    EXPECT_EQ(streams.front().previewUrl, url);
    keepRadarDrawingsOff();
    ASSERT_TRUE(startClient());
    const QRect window = mainWindowGeometry();
    ASSERT_TRUE(window.isValid());

    // The cameras button, under the archive button; the stream is the menu's second entry.
    const QImage menu = clickAndSettle(window.topLeft() + QPoint(window.width() - 40, 199), "cameras_menu");
    ASSERT_FALSE(menu.isNull());
    const QRect frame = clickForWindow(window.topLeft() + QPoint(window.width() - 132, 278), "Site 1: Main");
    ASSERT_TRUE(frame.isValid());

    // The picture fills the window's width above the row of buttons; its black ends where the
    // row starts. The box's edges are looked for at their scaled places, within a few pixels.
    QImage shot;
    QRect video;
    QRect box;
    const QColor white(255, 255, 255);
    const auto boxDrawn = [&] {
        shot = grab("camera_window");
        if (shot.isNull())
            return false;
        int bottom = frame.top();
        while (bottom < frame.bottom() && QColor(shot.pixel(frame.left() + 3, bottom)).lightness() < 30)
            ++bottom;
        video = QRect(frame.left(), frame.top(), frame.width(), bottom - frame.top());
        if (video.height() < frame.height() / 2)
            return false;
        const double sx = double(video.width()) / picture.width();
        const double sy = double(video.height()) / picture.height();
        box = QRect(QPoint(video.left() + qRound(block.left() * sx), video.top() + qRound(block.top() * sy)),
                    QPoint(video.left() + qRound((block.right() + 1) * sx) - 1,
                           video.top() + qRound((block.bottom() + 1) * sy) - 1));
        const QPointF edges[] = {{box.center().x() + 0.0, box.top() + 0.0},
                                 {box.center().x() + 0.0, box.bottom() + 0.0},
                                 {box.left() + 0.0, box.center().y() + 0.0},
                                 {box.right() + 0.0, box.center().y() + 0.0}};
        for (const QPointF& edge : edges) {
            if (pixelsNear(shot, edge, 3, white, 60) == 0)
                return false;
        }
        return true;
    };
    ASSERT_TRUE(waitUntil(boxDrawn, 30000, 500))
        << "no box at " << box.x() << "," << box.y() << " " << box.width() << "x" << box.height() << " in the picture "
        << video.width() << "x" << video.height();
    // Inside the box the block's colour, outside it the picture's black: the box is the block's.
    EXPECT_GT(pixelsNear(shot, box.center(), 5, blockColour, 60), 50);
    EXPECT_EQ(pixelsNear(shot, box.center(), 5, white, 60), 0);
    EXPECT_EQ(pixelsNear(shot, QPointF(box.left() - 12, box.center().y()), 3, white, 60), 0);
    EXPECT_EQ(pixelsNear(shot, QPointF(box.center().x(), box.top() - 12), 3, white, 60), 0);

    // The picture moves: a later grab of the picture differs from this one.
    const QImage still = shot;
    EXPECT_TRUE(waitUntil([&] { return areaChanged(still, grab("camera_window_later"), video); }, 10000, 300))
        << "two grabs of the playing picture are alike";

    // A stream that failed to play would have logged its source's failure.
    EXPECT_FALSE(clientLog().contains("GstRTSPSrc")) << clientLog().toStdString();
}

/// A stream with a full-size address only: the camera window tells the state and rate of the
/// picture it plays, not of a preview that never comes. Its statistics button turns green (12 or
/// more frames a second) and the video indicator, shown while the video is not playing, goes.
TEST_F(SteeringE2eTest, CameraWindowOfAStreamWithoutPreviewTellsThePictureItPlays)
{
    SiteOptions options;
    options.devices = 1;
    options.targets = 0;
    options.firstAddress = loopback::e2eOperator.address(9);
    options.extraArguments = QStringList {"--no-archive", "--no-agents", "--record", "events"};
    const Site* site = startSite("site", options);
    ASSERT_NE(site, nullptr);
    QJsonObject devices = readCacheJson("orvex-oculon_devices.json");
    QJsonArray list = devices.value("devices").toArray();
    ASSERT_EQ(list.size(), 1);
    orvexcore::Device device = orvexcore::Device::fromJson(list.at(0));
    orvexcore::CameraSettings settings = device.settings().camera();
    ASSERT_EQ(settings.streams.size(), 1u);
    settings.streams.front().previewUrl.clear();
    device.settings().setCamera(settings);
    QJsonObject entry = device.toJson().toObject();
    // The device's own entries the registry keeps beside its settings.
    for (const char* key : {"id", "enabled", "credentials"})
        entry.insert(QLatin1String(key), list.at(0).toObject().value(QLatin1String(key)));
    list[0] = entry;
    devices.insert("devices", list);
    writeFile(cacheFile("orvex-oculon_devices.json"), QJsonDocument(devices).toJson());
    keepRadarDrawingsOff();
    ASSERT_TRUE(startClient());
    const QRect window = mainWindowGeometry();
    ASSERT_TRUE(window.isValid());

    ASSERT_FALSE(clickAndSettle(window.topLeft() + QPoint(window.width() - 40, 199), "cameras_menu").isNull());
    const QRect frame = clickForWindow(window.topLeft() + QPoint(window.width() - 132, 278), "Site 1: Main");
    ASSERT_TRUE(frame.isValid());
    // The left of the row of buttons under the picture: the video indicator and the statistics.
    const QRect indicators(frame.left(), frame.bottom() - 90, 120, 90);
    const QColor green(76, 175, 80);
    // The indicator blinks from deep orange through orange to yellow.
    const QColor deepOrange(255, 87, 34);
    const QColor orange(255, 152, 0);
    const QColor yellow(255, 235, 59);
    int greenPixels = 0;
    int indicatorPixels = 0;
    const bool told = waitUntil(
        [&] {
            const QImage shot = grab("camera_window_without_preview");
            greenPixels = pixelsOfHue(shot, green, 0.4, indicators);
            indicatorPixels = pixelsOfHue(shot, deepOrange, 0.4, indicators)
                + pixelsOfHue(shot, orange, 0.4, indicators) + pixelsOfHue(shot, yellow, 0.4, indicators);
            return greenPixels > 20 && indicatorPixels == 0;
        },
        30000, 500);
    EXPECT_TRUE(told) << "statistics " << greenPixels << " green pixels, video indicator " << indicatorPixels
                      << " pixels";
}

} // namespace zelttest::e2e
