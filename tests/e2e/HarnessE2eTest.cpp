#include "../src/orvex-oculon/ProgramDevices.h"
#include "E2eHarness.h"
#include "OperatorSteps.h"

#include "LoopbackBlocks.h"
#include "TestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <csignal>
#include <functional>
#include <iterator>

namespace zelttest::e2e {

using HarnessE2eTest = E2eTest;

namespace {

/// A display number with no X server and no lock file: a look at it fails. Far above the numbers
/// the tests' servers take.
QString deadDisplay()
{
    int number = 64000;
    while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))
           || QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
        ++number;
    return QStringLiteral(":%1").arg(number);
}

} // namespace

/// A change is told between two pictures only: a look that failed (a null image), on either side,
/// shows none, where "not the same pixels" holds for it.
TEST(E2eLooks, AChangeIsSeenOnlyBetweenTwoPictures)
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QImage movedInside = picture;
    movedInside.setPixel(10, 10, qRgb(255, 255, 255));
    QImage movedOutside = picture;
    movedOutside.setPixel(60, 40, qRgb(255, 255, 255));
    const QRect area(0, 0, 32, 24);
    const struct
    {
        const char* name;
        QImage before;
        QImage now;
        bool changed;
    } cases[] = {
        {"both looks failed", QImage(), QImage(), false},
        {"the look after failed", picture, QImage(), false},
        {"the look before failed", QImage(), picture, false},
        {"the same picture", picture, picture, false},
        {"a change outside the area", picture, movedOutside, false},
        {"a change inside the area", picture, movedInside, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(areaChanged(c.before, c.now, area), c.changed) << c.name;
}

/// Every step of the end-to-end tests that waits for two pictures to differ asks areaChanged():
/// "not the same pixels" (!sameArea, or an expectation that sameArea is false) holds for a look
/// that failed, so a step written so would take a failed grab for a moving picture or a changed
/// screen. Every source of the tests and their harness is read.
TEST(E2eLooks, NoStepTakesPicturesThatAreNotTheSameForAChange)
{
    const QRegularExpression negated(
        QStringLiteral("!\\s*sameArea\\s*\\(|(EXPECT|ASSERT)_FALSE\\s*\\(\\s*sameArea\\s*\\("));
    int files = 0;
    QStringList found;
    QDirIterator it(QStringLiteral(ZELT_E2E_SOURCE_DIR), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        ++files;
        const QStringList lines = QString::fromUtf8(readFile(file)).split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            if (!lines.at(i).trimmed().startsWith(QLatin1String("//")) && negated.match(lines.at(i)).hasMatch())
                found << QStringLiteral("%1:%2: %3").arg(it.fileName()).arg(i + 1).arg(lines.at(i).trimmed());
        }
    }
    EXPECT_GT(files, 5) << "no sources read in " ZELT_E2E_SOURCE_DIR;
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

/// A wait never holds on an evaluation in which a look at a screen failed, whatever its condition
/// makes of the null image: random sequences of looks at the test's own screen and at a display
/// with no server, through the conditions the tests' steps wait on (a picture that changed, as the
/// camera step waits for it; fewer coloured pixels than a bound, which a null image holds, as the
/// steps that wait for targets to go do; a picture that stayed). After every step the wait held
/// exactly when its last look showed a picture and the condition held on it.
TEST_F(HarnessE2eTest, AWaitNeverHoldsOnALookThatFailed)
{
    const QString dead = deadDisplay();
    const QImage screen = screenNow();
    ASSERT_FALSE(screen.isNull()) << "the test's own screen could not be read";
    const QRect area = QRect(QPoint(0, 0), screen.size() / 2);
    // A reference the screen matches, and one it does not: a red box drawn over the area.
    QImage marked = screen;
    QPainter(&marked).fillRect(area.adjusted(10, 10, -10, -10), Qt::red);
    const QImage references[] = {screen, marked};

    const struct
    {
        const char* name;
        std::function<bool(const QImage& reference, const QImage& seen)> condition;
        bool grabs;
    } kinds[] = {
        {"a picture that changed", [&](const QImage& r, const QImage& s) { return areaChanged(r, s, area); }, false},
        {"fewer coloured pixels than a bound",
         [&](const QImage&, const QImage& s) { return strongPixels(s, area) < 20; }, true},
        {"a picture that stayed", [&](const QImage& r, const QImage& s) { return sameArea(r, s, area); }, false},
    };
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    int failedSteps = 0;
    for (int sequence = 0; sequence < 4; ++sequence) {
        for (int step = 0; step < 30; ++step) {
            const bool lookFails = random.bounded(2) == 1;
            const auto& kind = kinds[random.bounded(int(std::size(kinds)))];
            const QImage& reference = references[random.bounded(2)];
            useScreen(lookFails ? dead : QString());
            QImage seen;
            const bool held = waitUntil(
                [&] {
                    seen = kind.grabs ? grab(QStringLiteral("looks")) : screenNow();
                    return kind.condition(reference, seen);
                },
                0, 1);
            useScreen(QString());
            const bool expected = !seen.isNull() && kind.condition(reference, seen);
            EXPECT_EQ(held, expected) << "sequence " << sequence << ", step " << step << ": " << kind.name << " on "
                                      << (lookFails ? "a look that failed" : "the screen");
            failedSteps += lookFails ? 1 : 0;
        }
    }
    EXPECT_GT(failedSteps, 0);
}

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
