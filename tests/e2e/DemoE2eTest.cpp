#include "E2eHarness.h"
#include "OperatorSteps.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGeoCoordinate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <iostream>
#include <utility>

namespace zelttest::e2e {

namespace {

QJsonObject readJsonObject(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(in.readAll()).object();
}

bool writeJsonObject(const QString& file, const QJsonObject& object)
{
    QFile out(file);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(QJsonDocument(object).toJson()) > 0;
}

/// A JSON value as compact text, for comparisons that print what differs.
std::string jsonText(const QJsonValue& value)
{
    return QJsonDocument(QJsonArray {value}).toJson(QJsonDocument::Compact).toStdString();
}

double zoomOf(const QJsonObject& preferences, const char* view)
{
    return preferences.value(QLatin1String(view)).toObject().value(QStringLiteral("zoom")).toDouble(-1);
}

/// The full-size stream address of the first device's camera in a device list.
QString streamOf(const QJsonObject& devices)
{
    return devices.value(QStringLiteral("devices"))
        .toArray()
        .at(0)
        .toObject()
        .value(QStringLiteral("camera_device"))
        .toObject()
        .value(QStringLiteral("streams"))
        .toArray()
        .at(0)
        .toObject()
        .value(QStringLiteral("full_size_url"))
        .toString();
}

} // namespace

/// The README's demo command (scripts/demo.sh) started twice with the same demo directory, as an
/// operator who comes back to it does, on the test's own screen and loopback.
class DemoE2eTest : public OperatorE2eTest
{
protected:
    void TearDown() override
    {
        // The demo's own files, beside the fixture's artefacts of a failure.
        if (HasFailure()) {
            const QString folder = artefactFolder();
            QDir().mkpath(folder);
            for (const char* file : {"client.out", "tmp/orvex-oculon.log", "site-sim.err", "var/cache/orvex-oculon.conf"}) {
                const QString from = demoDir() + QLatin1Char('/') + QLatin1String(file);
                const QString to = folder + QStringLiteral("/demo-") + QFileInfo(from).fileName();
                QFile::remove(to);
                QFile::copy(from, to);
            }
        }
        OperatorE2eTest::TearDown();
    }

    QString demoDir() const { return path(QStringLiteral("demo")); }
    QString demoCache(const QString& name) const { return demoDir() + QStringLiteral("/var/cache/") + name; }
    QString siteClientFile(const QString& name) const { return demoDir() + QStringLiteral("/site/client/") + name; }

    /// Starts the demo, with \a options after the demo's own, and waits until its client has shown
    /// its main window.
    Process* startDemo(int run, const QStringList& options = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DEMO_DIR"), demoDir());
        environment.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
        const QString name = QStringLiteral("demo-%1").arg(run);
        m_processes.push_back(std::make_unique<Process>(name, path(name + QStringLiteral(".out"))));
        Process* demo = m_processes.back().get();
        if (!demo->start(QStringLiteral("bash"),
                         QStringList {QStringLiteral(OCULON_SOURCE_DIR "/scripts/demo.sh"),
                                      QStringLiteral(OCULON_BUILD_DIR), QStringLiteral("--targets"),
                                      QStringLiteral("3")}
                             + options,
                         environment)) {
            ADD_FAILURE() << "cannot start the demo";
            return nullptr;
        }
        // The main window, once the splash window over it has gone: the client's windows are the
        // only ones on the test's screen.
        auto visibleWindows = [this](const QStringList& match) {
            return xdotool(QStringList {QStringLiteral("search"), QStringLiteral("--onlyvisible")} + match)
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                .size();
        };
        const auto mainWindowAlone = [&] {
            return visibleWindows({QStringLiteral("--name"), QStringLiteral("^Oculon")}) == 1
                && visibleWindows({QStringLiteral("--class"), QStringLiteral(".")}) == 1;
        };
        const bool running = waitUntilShown([&] { return !demo->running() || mainWindowAlone(); },
                                            "the demo's client never showed its main window alone")
            && demo->running();
        if (!running) {
            ADD_FAILURE() << demo->output().toStdString();
            return nullptr;
        }
        return demo;
    }

    /// Ctrl-C on the demo, as a terminal sends it to its process group: the client ends by its
    /// orderly exit, which writes its files.
    bool endDemo(Process* demo)
    {
        demo->signal(SIGINT);
        if (!demo->waitForExit(60000)) {
            ADD_FAILURE() << "the demo did not end";
            return false;
        }
        return true;
    }
};

/// A demo started again keeps what the operator's client saved at its last exit: the main map's
/// view the operator zoomed to, the archive window's own preferences and a camera's stream address
/// set in the device settings. The site's values go in only where the client holds none (here the
/// management agents' ports, taken out of the file).
TEST_F(DemoE2eTest, AStartAgainKeepsTheOperatorsPreferences)
{
    Process* first = startDemo(1);
    ASSERT_NE(first, nullptr);
    const QJsonObject site = readJsonObject(siteClientFile(QStringLiteral("orvex-oculon.conf")));
    const QJsonObject siteArchive = readJsonObject(siteClientFile(QStringLiteral("orvex-oculon_archive_prefs.json")));
    ASSERT_GT(zoomOf(site, "map_parameters"), 0);
    ASSERT_TRUE(site.value(QStringLiteral("controller")).isObject());

    // The operator zooms the main map out, then ends the demo.
    const QRect window = mainWindowGeometry();
    ASSERT_FALSE(window.isEmpty());
    const double siteZoom = zoomOf(site, "map_parameters");
    scroll(window.center(), -8);
    ASSERT_TRUE(endDemo(first));
    QJsonObject saved = readJsonObject(demoCache(QStringLiteral("orvex-oculon.conf")));
    const double operatorZoom = zoomOf(saved, "map_parameters");
    ASSERT_GT(operatorZoom, 0) << "the exit saved no map view";
    ASSERT_LT(operatorZoom, siteZoom - 0.5) << "the wheel did not zoom the map out";

    // What the operator's client holds besides: an archive map view of its own, and no agents'
    // ports (as a file of an earlier client version would be).
    saved.remove(QStringLiteral("controller"));
    ASSERT_TRUE(writeJsonObject(demoCache(QStringLiteral("orvex-oculon.conf")), saved));
    QJsonObject archive = readJsonObject(demoCache(QStringLiteral("orvex-oculon_archive_prefs.json")));
    QJsonObject archiveView = archive.value(QStringLiteral("map_display")).toObject();
    const double operatorArchiveZoom = zoomOf(siteArchive, "map_display") + 1.5;
    archiveView.insert(QStringLiteral("zoom"), operatorArchiveZoom);
    archive.insert(QStringLiteral("map_display"), archiveView);
    ASSERT_TRUE(writeJsonObject(demoCache(QStringLiteral("orvex-oculon_archive_prefs.json")), archive));
    // And the first camera's stream moved to another path of its camera, in the device list as the
    // client wrote it at its exit.
    QJsonObject devices = readJsonObject(demoCache(QStringLiteral("orvex-oculon_devices.json")));
    const QString stream = streamOf(devices);
    ASSERT_TRUE(stream.startsWith(QStringLiteral("rtsp://"))) << jsonText(devices);
    const QString operatorsStream = stream + QStringLiteral("?operator");
    for (const char* url : {"full_size_url", "preview_url"}) {
        devices
            = replacedAt(devices, {"devices", "0", "camera_device", "streams", "0", url}, operatorsStream).toObject();
    }
    ASSERT_TRUE(writeJsonObject(demoCache(QStringLiteral("orvex-oculon_devices.json")), devices));

    Process* second = startDemo(2);
    ASSERT_NE(second, nullptr);
    // As the client found them at its start.
    const QJsonObject started = readJsonObject(demoCache(QStringLiteral("orvex-oculon.conf")));
    EXPECT_DOUBLE_EQ(zoomOf(started, "map_parameters"), operatorZoom);
    EXPECT_EQ(jsonText(started.value(QStringLiteral("controller"))), jsonText(site.value(QStringLiteral("controller"))))
        << "the site's agents' ports did not go in where the client held none";
    const QJsonObject startedArchive = readJsonObject(demoCache(QStringLiteral("orvex-oculon_archive_prefs.json")));
    EXPECT_DOUBLE_EQ(zoomOf(startedArchive, "map_display"), operatorArchiveZoom);
    EXPECT_EQ(streamOf(readJsonObject(demoCache(QStringLiteral("orvex-oculon_devices.json")))).toStdString(),
              operatorsStream.toStdString())
        << "the start replaced the operator's stream address";
    for (auto it = saved.begin(); it != saved.end(); ++it)
        EXPECT_EQ(jsonText(started.value(it.key())), jsonText(it.value())) << "the operator's \"" << it.key().toStdString() << "\" changed";
    // And as its exit saved them again.
    ASSERT_TRUE(endDemo(second));
    const QJsonObject again = readJsonObject(demoCache(QStringLiteral("orvex-oculon.conf")));
    EXPECT_DOUBLE_EQ(zoomOf(again, "map_parameters"), operatorZoom);
    EXPECT_EQ(streamOf(readJsonObject(demoCache(QStringLiteral("orvex-oculon_devices.json")))).toStdString(),
              operatorsStream.toStdString())
        << "the client did not hold the operator's stream address";
    std::cerr << "site zoom " << siteZoom << ", the operator's " << operatorZoom << ", after the second run "
              << zoomOf(again, "map_parameters") << "\n";
}

/// A blank zone that the client's file kept of an earlier run (drawn there, against a site whose
/// services took it) is gone once the new start's services have answered the client, which start
/// with the site's blank zones, none: from the main map, and from the file the client's exit
/// writes. So whether the demo starts again as it was, where the zone lies on its middle radar, or
/// with four devices, where no radar stands there any more.
TEST_F(DemoE2eTest, AStartAgainTakesTheNewSitesBlankZones)
{
    // The demo's site stands around this point, its middle radar of three on it; the zone is a
    // square of 1.4 km around it, in a colour nothing else on the map has.
    const QGeoCoordinate siteCentre(46.95, 7.45);
    const QColor zoneColour(255, 0, 255);
    const double dLat = 700 / 111320.0;
    const double dLon = 700 / (111320.0 * std::cos(siteCentre.latitude() * M_PI / 180));
    QJsonArray area;
    for (const auto& [north, east] : {std::pair {-1, -1}, std::pair {-1, 1}, std::pair {1, 1}, std::pair {1, -1}}) {
        area.append(QJsonObject {{"latitude", siteCentre.latitude() + north * dLat},
                                 {"longitude", siteCentre.longitude() + east * dLon},
                                 {"altitude", 0}});
    }
    const QJsonObject zoneFile {
        {"blank_zones",
         QJsonObject {{"zones", QJsonArray {QJsonObject {{"area", area}, {"color", zoneColour.name()}}}}}}};
    const QString blankZones = demoCache(QStringLiteral("orvex-oculon_blank_zones.json"));
    const QString clientLog = demoDir() + QStringLiteral("/tmp/orvex-oculon.log");
    ASSERT_TRUE(QDir().mkpath(demoDir() + QStringLiteral("/var/cache")));

    struct Case
    {
        const char* what;
        QStringList options;
        int devices;
    };
    const Case cases[] = {
        {"started as it was", {}, 3},
        {"started with four devices", {QStringLiteral("--devices"), QStringLiteral("4")}, 4},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeJsonObject(blankZones, zoneFile));
        const int unreadBefore = int(readFile(clientLog).count("cache/orvex-oculon_blank_zones.json"));
        Process* demo = startDemo(++run, c.options);
        ASSERT_NE(demo, nullptr);
        const QJsonObject site = readJsonObject(demoDir() + QStringLiteral("/site/site.json"));
        ASSERT_EQ(site.value(QStringLiteral("devices")).toArray().size(), c.devices);
        ASSERT_DOUBLE_EQ(site.value(QStringLiteral("latitude")).toDouble(), siteCentre.latitude());
        ASSERT_DOUBLE_EQ(site.value(QStringLiteral("longitude")).toDouble(), siteCentre.longitude());
        const QRect window = mainWindowGeometry();
        ASSERT_FALSE(window.isEmpty());
        int shown = -1;
        const bool gone = waitUntilShown(
            [&] {
                const QImage now = look();
                shown = now.isNull() ? -1 : pixelsOfHue(now, zoneColour, 0.2, window);
                return shown == 0;
            },
            "the kept blank zone stays on the map");
        grab(QStringLiteral("map-%1").arg(run));
        ASSERT_TRUE(endDemo(demo));
        EXPECT_TRUE(gone) << shown << " pixels of the zone's colour on the map";
        // The client had read the kept zone at its start (its log names the file only when it could
        // not), and its exit wrote the site's: none.
        EXPECT_EQ(int(readFile(clientLog).count("cache/orvex-oculon_blank_zones.json")), unreadBefore);
        EXPECT_EQ(jsonText(readJsonObject(blankZones).value(QStringLiteral("blank_zones"))),
                  jsonText(QJsonObject {{"zones", QJsonArray {}}}))
            << "the client's file keeps the blank zone of the earlier run";
    }
}

} // namespace zelttest::e2e
