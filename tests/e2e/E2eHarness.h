#pragma once

// The end-to-end harness: the real program as a separate process on a private X screen, in the
// test process's private mount, IPC and network namespaces (see E2eMain.cpp), with its fixed
// directories bound to the test's own, against simulated sites (site-sim) or fake device services.
// Every process a test starts runs in its own process group and is killed with it when the
// fixture ends, even when the test failed; a failing test leaves its grab, the client's log and
// the simulation's record in <build>/test-artefacts/e2e/<Suite>.<Test>/.

#include <QGeoCoordinate>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPoint>
#include <QPointF>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QVector>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace zelttest::e2e {

/// Why the tests cannot run here (not root, namespaces refused, no screen), or empty when they can.
/// Set once by the e2e main before the first test.
QString& unavailableReason();

/// Sets the time limit of each test this process runs, in seconds: the TIMEOUT of the tests'
/// ctest entries, which the build gives their binary as well (see zelt_add_e2e_test), so that a
/// test run by hand waits as long as under ctest. Set once by the e2e main before the first test.
void setTimeLimit(int seconds);

/// Enters private mount, IPC and network namespaces with the loopback up, and creates the
/// program's fixed directories as mount points. Call before any thread exists.
bool enterSandbox(QString* error);

/// Waits, keeping the event loop running, until \a condition holds or \a timeoutMs has passed;
/// returns the last value of the condition. A look at a screen (E2eTest::grab(),
/// E2eTest::screenNow()) that failed while the condition was evaluated showed nothing: that
/// evaluation has not held, whatever the condition made of the null image ("not the same
/// picture", "fewer pixels of a colour"), and the condition is evaluated again on the next step.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs, int stepMs = 50);

/// One process a test started, in its own process group, its output (both channels) going to a
/// file. Killed with its whole group (SIGKILL) when it goes, and when the test process dies.
class Process
{
public:
    Process(QString name, QString outputFile);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool start(const QString& program, const QStringList& arguments,
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
    /// Waits until the output holds \a text (or the process ended); true when it does.
    bool waitForOutput(const QString& text, int timeoutMs) const;
    /// Sends \a signal to the process group.
    void signal(int signal);
    /// Waits for the process to end; true when it did within \a timeoutMs.
    bool waitForExit(int timeoutMs);
    /// SIGTERM, then SIGKILL after \a graceMs; true when it ended on the first.
    bool stop(int graceMs = 10000);
    bool running() const;
    qint64 pid() const { return m_pid; }
    int exitCode() const;
    QProcess::ExitStatus exitStatus() const;
    QString output() const;
    const QString& name() const { return m_name; }
    const QString& outputFile() const { return m_outputFile; }

private:
    QString m_name;
    QString m_outputFile;
    std::unique_ptr<QProcess> m_process;
    qint64 m_pid = 0;
};

/// The options of one site-sim process (see tests/support/sitesim).
struct SiteOptions
{
    int devices = 1;
    int targets = 5;
    int rate = 5;
    int seed = 1;
    QString firstAddress;
    QStringList faults;
    QStringList extraArguments;
};

/// A running site-sim and what it wrote: its description (site.json), the client's files and the
/// record of what it pushed and received.
struct Site
{
    QString name;
    QString dir;
    QStringList arguments;
    QJsonObject description;
    std::unique_ptr<Process> process;

    QJsonArray devices() const { return description.value(QStringLiteral("devices")).toArray(); }
    /// Every line of record.jsonl, as objects (lines that are no object are left out).
    QVector<QJsonObject> record() const;
    QString recordFile() const { return dir + QStringLiteral("/record.jsonl"); }
};

/// The fixture of every e2e test. A test starts its peers, writes the client's files, starts the
/// client, then watches its log, its files and the screen, and sends input.
class E2eTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // ---- the test's time ----
    /// What the test may still spend waiting for what it acts on: its own time limit (the TIMEOUT
    /// ctest gives it), less what has gone since it started and what its ending takes after a wait
    /// ran out (the client's stop, the record of the failure). Never below 0.
    int timeLeftMs() const;
    /// Waits, keeping the event loop running, until \a shown holds, as long as timeLeftMs() allows:
    /// a loaded machine takes what it takes to show a window, a page or an answer. A look at the
    /// screen that fails is "not shown yet" (see waitUntil). When it never held, adds the failure
    /// \a missing (what was not shown), with how long the wait took and how many of its looks
    /// at the screen failed.
    bool waitUntilShown(const std::function<bool()>& shown, const std::string& missing, int stepMs = 100) const;

    // ---- the test's directories ----
    /// \a relative inside the test's root directory.
    QString path(const QString& relative) const;
    /// The client's cache directory (its /var/lib/orvex/cache) and a file in it.
    QString cacheFile(const QString& name) const;
    /// The client's configuration directory (its /etc/orvex) and a file in it.
    QString configFile(const QString& name) const;
    /// The client's scratch directory (its /tmp/orvex) and a file in it.
    QString tempFile(const QString& name) const;

    // ---- peers ----
    /// Starts site-sim in path(\a name) and waits for "site-sim ready"; nullptr (with a failure
    /// added) when it did not come up. Its client files are copied into the client's directories
    /// when \a installClientFiles.
    Site* startSite(const QString& name, const SiteOptions& options, bool installClientFiles = true);
    /// Starts \a site's simulation again (after it ended or was killed), with the same options and
    /// directory, and waits for "site-sim ready"; false (with a failure added) when it did not come up.
    bool restartSite(Site& site);
    /// Copies what \a site wrote for the client into the client's fixed directories: the files of
    /// DIR/client/ into the cache directory (its folders "etc", "cache" and "tmp" into the
    /// configuration, cache and scratch directories), and the folder site.json names as
    /// "client_config" into the configuration directory.
    void installClientFiles(const Site& site);
    /// Starts the fake device service (tests/support/fakedevice) with \a arguments and waits for
    /// "fake-device ready"; nullptr (with a failure added) when it did not come up.
    Process* startFakeDevice(const QString& name, const QStringList& arguments);
    /// Starts any other helper process of the test under the fixture's care.
    Process* startProcess(const QString& name, const QString& program, const QStringList& arguments);

    // ---- the client's files ----
    /// Writes the main map's view (centre, zoom) and the "osm" plug-in that reads its tiles
    /// offline into the main preferences ("orvex-oculon.conf"), keeping what else is there; the
    /// radars' layers go off there, the zone layers stay on.
    void writeMainMapView(const QGeoCoordinate& centre, double zoom);
    /// Turns the radars' layers of the main map off in the main preferences (the zone layers stay
    /// on), keeping the rest.
    void keepRadarDrawingsOff();
    /// Puts every member of \a members into the main preferences ("orvex-oculon.conf"), keeping
    /// the others.
    void writeMainPreferences(const QJsonObject& members);
    /// A cache file's JSON object (empty when it is missing or unreadable).
    QJsonObject readCacheJson(const QString& name) const;

    // ---- the client ----
    /// Starts the real program and waits until its main window has shown and its splash window
    /// has gone (see waitUntilShown); false (with a failure added) when they did not.
    bool startClient();
    Process* client() const { return m_client.get(); }
    /// The client's log (its /tmp/orvex/oculon.log, every line "pid|severity|message").
    QString clientLog() const;
    /// Waits until the client's log holds \a text after character \a from; true when it does.
    bool waitForLog(const QString& text, int timeoutMs, int from = 0) const;
    /// How often \a text occurs in the client's log.
    int countInLog(const QString& text) const;
    /// Ends the client with SIGTERM and waits; true when it exited with 0.
    bool stopClient();
    /// Kills the client's process group with \a signal and waits for it.
    void killClient(int signal);

    // ---- the screen ----
    /// Points the screen helpers below (grabs, windows, input) at the X display \a display (":N"),
    /// a server of the test's own that the client runs on; an empty name brings them back to the
    /// test's screen.
    void useScreen(const QString& display) { m_screen = display; }
    /// Grabs the whole screen into <artefacts>/e2e/<test>/<name>.png and returns it (null on
    /// failure: a look that failed, see waitUntil).
    QImage grab(const QString& name);
    /// The screen as it is now, not kept (null on failure: a look that failed, see waitUntil).
    QImage screenNow() const;
    /// The folder of this test's artefacts.
    QString artefactFolder() const;
    /// The X id of the first visible window whose title holds \a title, waited for (see
    /// waitUntilShown); 0, with a failure added, when none showed.
    quint64 findWindow(const QString& title) const;
    /// The window's frame on the screen.
    QRect windowGeometry(quint64 window) const;
    /// Clicks at \a at and waits until a window whose title holds \a title shows (see findWindow);
    /// its frame, or an empty rectangle with a failure added.
    QRect clickForWindow(const QPoint& at, const QString& title) const;
    /// The client's main window on the screen (waits for it, as findWindow does).
    QRect mainWindowGeometry() const;
    /// Input through xdotool: a click of \a button at a screen position, keys ("ctrl+s"), text.
    bool click(const QPoint& screen, int button = 1) const;
    bool moveMouse(const QPoint& screen) const;
    bool key(const QString& keys) const;
    bool type(const QString& text) const;
    /// Runs xdotool with \a arguments on the test's screen; its standard output.
    QString xdotool(const QStringList& arguments, bool* ok = nullptr) const;

    // ---- frames ----
    /// The times (ms since the epoch) of the frames the main window swapped so far.
    QVector<qint64> frameTimes() const;
    /// Sends one input that makes the main window paint (a wheel step over \a screen) once the
    /// window has come to rest, and returns how long after it the window swapped its next frame,
    /// in ms, less what starting xdotool costs (-1: no frame within \a timeoutMs).
    qint64 paintLatencyAfterInput(const QPoint& screen, int timeoutMs = 5000);

    QTemporaryDir m_root;
    std::map<QString, std::unique_ptr<Site>> m_sites;
    std::vector<std::unique_ptr<Process>> m_processes;
    std::unique_ptr<Process> m_client;
    int m_clientStarts = 0;
    bool m_mounted = false;
    /// When the test's time limit ends, on the test process's clock (ms).
    qint64 m_limitEndsAtMs = 0;
    bool m_wheelUp = true;
    /// The display of useScreen(), or empty for the test's own.
    QString m_screen;
};

/// The screen position of \a coord on a Web Mercator map whose centre \a centre is at screen
/// position \a centreOnScreen, at zoom \a zoom with 256-pixel tiles.
QPointF mercatorScreenPoint(const QGeoCoordinate& coord, const QGeoCoordinate& centre, double zoom,
                            const QPointF& centreOnScreen);

/// The centre of the pixels of \a image within \a tolerance (per channel) of \a color inside
/// \a area (the whole image when empty), and how many there are (0: none).
QPointF colourCentroid(const QImage& image, const QColor& color, int tolerance, int* count = nullptr,
                       const QRect& area = QRect());

/// How many pixels of \a image inside \a area (the whole image when empty) have the hue of \a color
/// (within 8 degrees) and more than \a saturation, and their bounding box in \a box: a colour drawn
/// with some opacity over the map keeps its hue.
int pixelsOfHue(const QImage& image, const QColor& color, double saturation, const QRect& area = QRect(),
                QRect* box = nullptr);

/// How many pixels of \a image inside \a area are strongly coloured (saturation above 0.45,
/// value above 0.35): target icons, their overlays and track lines, not the grey map, its pale
/// zone fills or the window's controls. Their centre goes to \a centroid.
int strongPixels(const QImage& image, const QRect& area, QPointF* centroid = nullptr);

/// How many pixels of \a image within \a radius of \a centre are within \a tolerance of \a color.
int pixelsNear(const QImage& image, const QPointF& centre, int radius, const QColor& color, int tolerance);

} // namespace zelttest::e2e
