#include "../src/orvex-oculon/ProgramDevices.h"
#include "FakeSiteScenes.h"
#include "OperatorSteps.h"

#include "LoopbackBlocks.h"
#include "TestSupport.h"

#include <core/devices/Device.h>
#include <core/radar/RadarSettings.h>

#include <json/JsonComposer>

#include <QJsonDocument>
#include <QRegularExpression>

namespace zelttest::e2e {

namespace {

using SteeringE2eTest = OperatorE2eTest;

// The sensitivity box of the radar page, below the dialog's top edge and right of its left edge,
// and the entries of its list below the box, one every 30 pixels from "0".
const QPoint sensitivityBox(243, 202);
constexpr int listFirstEntry = 29;
constexpr int listEntryHeight = 30;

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
    const QString accepting = loopback::e2eOperator.address(0);
    const QString refusing = loopback::e2eOperator.address(1);
    writeFile(path("routes-a.json"), QJsonDocument(fakeDeviceRoutes("device-a", "unit-a")).toJson());
    writeFile(path("routes-b.json"), QJsonDocument(fakeDeviceRoutes("device-b", "unit-b")).toJson());
    writeFile(path("radar.json"),
              QJsonDocument(json::toValue(orvexcore::RadarSettings(Model::TQ_210)).toObject()).toJson());
    const QStringList common {"--http-port", "18080", "--radar", path("radar.json"), "--radar-unit", "CONNECTED"};
    Process* alpha
        = startFakeDevice("fake-alpha", QStringList {"--address", accepting, "--routes", path("routes-a.json")} + common);
    Process* bravo = startFakeDevice("fake-bravo", QStringList {"--address", refusing, "--routes", path("routes-b.json"),
                                                                "--fault", "radar/set_sensitivity=500"}
                                                       + common);
    ASSERT_NE(alpha, nullptr);
    ASSERT_NE(bravo, nullptr);
    writeFile(cacheFile("orvex-oculon_devices.json"),
              QJsonDocument(QJsonObject {{"devices", QJsonArray {zelttest::deviceEntry("device-a", "Alpha", accepting),
                                                                 zelttest::deviceEntry("device-b", "Bravo", refusing)}}})
                  .toJson());
    ASSERT_TRUE(startClient());
    for (const char* name : {"Alpha", "Bravo"}) {
        ASSERT_TRUE(waitForLog(QStringLiteral("Device %1 authentication state set to SUCCESS").arg(name), 30000))
            << clientLog().toStdString();
    }
    // The page shows the sensitivity once the radar's settings have been read.
    ASSERT_TRUE(waitUntil([&] { return countInLog("radar/get_settings") >= 2; }, 30000)) << clientLog().toStdString();
    const QRect window = mainWindowGeometry();
    ASSERT_TRUE(window.isValid());

    struct Case
    {
        int deviceRow;
        Process* service;
        QString host;
        bool refused;
    };
    const Case cases[] = {{0, alpha, accepting, false}, {1, bravo, refusing, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host.toStdString());
        QImage shot;
        const QRect dialog = openDevicePage(window, c.deviceRow, RadarPage, &shot);
        ASSERT_FALSE(dialog.isEmpty());
        const QRect text = sensitivityText(dialog);
        const QImage before = shot;
        const int logFrom = clientLog().size();

        // Open the list and pick "+2", the third entry.
        const QPoint box = dialog.topLeft() + sensitivityBox;
        const QImage list = clickAndSettle(box, QStringLiteral("sensitivity_list"));
        ASSERT_FALSE(list.isNull());
        const QImage picked = clickAndSettle(box + QPoint(-30, listFirstEntry + 2 * listEntryHeight),
                                             QStringLiteral("sensitivity_picked"));
        ASSERT_FALSE(picked.isNull());

        // The service saw the route, and the body the client sent carries the level.
        EXPECT_TRUE(c.service->waitForOutput("Handle /api/v1/radar/set_sensitivity", 15000))
            << c.service->output().toStdString();
        ASSERT_TRUE(waitForLog(QStringLiteral("Running request POST %1:18080/api/v1/radar/set_sensitivity").arg(c.host),
                               15000, logFrom))
            << clientLog().toStdString();
        const QString sent = clientLog().mid(logFrom);
        const QRegularExpression body(QStringLiteral("set_sensitivity body: \\{\\s*\"value\"\\s*:\\s*\"LEVEL_2\"\\s*\\}"));
        EXPECT_TRUE(body.match(sent).hasMatch()) << sent.toStdString();

        if (c.refused) {
            // The refusal brings "0" back into the box, as it was before the pick.
            EXPECT_TRUE(waitUntil([&] { return sameArea(before, grab("sensitivity_after"), text); }, 15000))
                << "the refused value stayed in the box";
        } else {
            // The accepted value stays: the box no longer shows "0", for a while after the answer.
            QTest::qWait(2000);
            EXPECT_FALSE(sameArea(before, settledGrab("sensitivity_after"), text)) << "the picked value did not stay";
        }
        // Close the dialog for the next case.
        clickAndSettle(dialog.topLeft() + QPoint(dialog.width() - 18, 24), QStringLiteral("settings_closed"));
    }
    EXPECT_FALSE(clientLog().contains("|FATAL|"));
}

/// A camera window picked from the cameras menu plays the stream, with the white box drawn where
/// the stream's detection record puts it, scaled to the window.
TEST_F(SteeringE2eTest, CameraWindowShowsFramesWithTheBoxWhereTheMetadataPutsIt)
{
    // A 320x180 picture with a red block and a detection record over it on every frame.
    const QSize picture(320, 180);
    const QRect block(120, 60, 60, 40);
    Process* camera = startProcess("fake-camera", QStringLiteral(FAKE_RTSP_CAMERA_PROGRAM),
                                   {"--size", "320x180", "--block", "120,60,60,40", "--color", "#ff0000", "--record"});
    ASSERT_NE(camera, nullptr);
    ASSERT_TRUE(camera->waitForOutput("port ", 30000)) << camera->output().toStdString();
    const QRegularExpressionMatch port = QRegularExpression("port (\\d+)").match(camera->output());
    ASSERT_TRUE(port.hasMatch());

    // A device that is not connected: its camera's stream plays all the same.
    orvexcore::Device device("Camera", Model::TQ_210,
                             http::ConnectionSettings {loopback::e2eOperator.address(2), 18080});
    orvexcore::CameraSettings settings = device.settings().camera();
    const QString url = QStringLiteral("rtsp://127.0.0.1:%1/test").arg(port.captured(1));
    settings.streams.push_back({"Main", url, url});
    device.settings().setCamera(settings);
    QJsonObject entry = device.toJson().toObject();
    entry.insert("id", "device-c");
    writeFile(cacheFile("orvex-oculon_devices.json"),
              QJsonDocument(QJsonObject {{"devices", QJsonArray {entry}}}).toJson());
    ASSERT_TRUE(startClient());
    const QRect window = mainWindowGeometry();
    ASSERT_TRUE(window.isValid());

    // The cameras button, under the archive button; the stream is the menu's second entry.
    const QImage menu = clickAndSettle(window.topLeft() + QPoint(window.width() - 40, 199), "cameras_menu");
    ASSERT_FALSE(menu.isNull());
    ASSERT_TRUE(click(window.topLeft() + QPoint(window.width() - 132, 278)));
    const quint64 cameraWindow = findWindow("Camera: Main", 20000);
    ASSERT_NE(cameraWindow, 0u) << "no camera window";
    const QRect frame = windowGeometry(cameraWindow);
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
    ASSERT_TRUE(waitUntil(boxDrawn, 30000, 500)) << "no box at " << box.x() << "," << box.y() << " " << box.width()
                                                 << "x" << box.height() << " in the picture " << video.width() << "x"
                                                 << video.height();
    // Inside the box the block's red, outside it the picture's black: the box is the block's.
    EXPECT_GT(pixelsNear(shot, box.center(), 5, QColor(255, 0, 0), 60), 50);
    EXPECT_EQ(pixelsNear(shot, box.center(), 5, white, 60), 0);
    EXPECT_EQ(pixelsNear(shot, QPointF(box.left() - 12, box.center().y()), 3, white, 60), 0);
    EXPECT_EQ(pixelsNear(shot, QPointF(box.center().x(), box.top() - 12), 3, white, 60), 0);

    // A stream that failed to play would have logged its failed connections.
    EXPECT_FALSE(clientLog().contains("|ERROR|")) << clientLog().toStdString();
}

} // namespace zelttest::e2e
