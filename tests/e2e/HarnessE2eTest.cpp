#include "../src/orvex-oculon/ProgramDevices.h"
#include "E2eHarness.h"

#include "LoopbackBlocks.h"
#include "TestSupport.h"

#include <QJsonDocument>

#include <csignal>

namespace zelttest::e2e {

using HarnessE2eTest = E2eTest;

/// The harness itself against the fake device service: the client comes up on the private screen
/// with its directories bound to the test's, connects, paints soon after an input, and ends
/// cleanly; every process the test started is gone when the fixture ends.
TEST_F(HarnessE2eTest, ClientComesUpConnectsPaintsOnInputAndEnds)
{
    const QString host = loopback::e2eHarness.address(0);
    writeFile(path("routes.json"),
              QJsonDocument(QJsonObject {
                                {"device/get_device_id", QJsonObject {{"id", "device-e2e"}}},
                                {"device/get_service_settings", QJsonObject {}},
                                {"device/get_unit_info_list", QJsonObject {{"info", QJsonArray {}}}},
                            })
                  .toJson());
    Process* device
        = startFakeDevice("fake-device", {"--address", host, "--http-port", "18080", "--routes", path("routes.json")});
    ASSERT_NE(device, nullptr);
    writeFile(cacheFile("orvex-oculon_devices.json"),
              QJsonDocument(QJsonObject {{"devices", QJsonArray {deviceEntry("device-e2e", "Echo", host)}}}).toJson());
    writeMainMapView(QGeoCoordinate(55.75, 37.6), 15);

    ASSERT_TRUE(startClient());
    EXPECT_TRUE(waitForLog("state set to CONNECTED", 30000)) << clientLog().toStdString();

    const QRect window = mainWindowGeometry();
    ASSERT_TRUE(window.isValid()) << "no main window on the screen";
    const QImage shot = grab("main_window");
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.rect().contains(window)) << "the main window is off the screen";

    // The window paints within 200 ms of an input, as the median of a few.
    QVector<qint64> latencies;
    for (int i = 0; i < 5; ++i)
        latencies.append(paintLatencyAfterInput(window.center()));
    std::sort(latencies.begin(), latencies.end());
    EXPECT_GE(latencies.first(), 0) << "no frame after an input";
    EXPECT_LE(latencies.at(latencies.size() / 2), 200) << "median paint latency after input";

    const qint64 clientPid = client()->pid();
    EXPECT_TRUE(stopClient()) << client()->output().toStdString();
    EXPECT_NE(::kill(static_cast<pid_t>(clientPid), 0), 0) << "the client is still there";
    EXPECT_FALSE(clientLog().contains("|FATAL|")) << clientLog().toStdString();
}

} // namespace zelttest::e2e
