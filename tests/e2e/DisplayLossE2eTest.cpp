#include "E2eHarness.h"
#include "OperatorSteps.h"

#include "LoopbackBlocks.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <iostream>

#include <sched.h>
#include <sys/types.h>

namespace zelttest::e2e {

namespace {

// The client's log: the event loop starts, it ends, and the teardown after it has finished.
const char* const runningLine = "Running the event loop";
const char* const loopEndedLine = "The event loop ended with status ";
const char* const teardownLine = "Teardown finished";
// A lost display: the files an orderly exit writes are written, then the client ends.
const char* const filesWrittenLine = "The files of the exit are written";

// Places in the main window (from its top right corner): the archive and cameras buttons, and the
// cameras menu's entry of the first device's stream.
const QPoint archiveButton(-40, 154);
const QPoint camerasButton(-40, 199);
const QPoint firstStreamEntry(-132, 278);

/// "signal" when \a process ended by a signal, else "status N".
std::string processOutcome(const Process& process)
{
    if (process.exitStatus() == QProcess::CrashExit)
        return "signal";
    return "status " + std::to_string(process.exitCode());
}

} // namespace

/// The client on an X server of its own, which the test can kill, against site-sim's three
/// devices.
class DisplayLossE2eTest : public OperatorE2eTest
{
protected:
    void TearDown() override
    {
        // A run command's client is no child of the test: where a failure left it running, it
        // goes by its pid from the log, and xvfb-run then stops its server.
        for (qint64 pid : m_loggedClients) {
            if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0)
                ::kill(static_cast<pid_t>(pid), SIGKILL);
        }
        OperatorE2eTest::TearDown();
    }

    Site* startThreeDevices()
    {
        SiteOptions options;
        options.devices = 3;
        options.targets = 5;
        options.firstAddress = loopback::e2eHarness.address(32);
        options.extraArguments = QStringList {"--no-agents"};
        return startSite("site", options);
    }

    /// Starts the client on \a display without waiting for it; with \a basicLoop its windows
    /// render on the GUI thread.
    bool launchClient(const QString& display, bool basicLoop)
    {
        ++m_clientStarts;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", display);
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("LIBGL_ALWAYS_SOFTWARE", "1");
        if (basicLoop)
            environment.insert("QSG_RENDER_LOOP", "basic");
        else
            environment.remove("QSG_RENDER_LOOP");
        m_client = std::make_unique<Process>("client", path(QString("client-%1.out").arg(m_clientStarts)));
        return m_client->start(OCULON_PROGRAM, {}, environment);
    }

    /// The files of the cache directory (relative paths) written at \a since or later.
    QSet<QString> cacheFilesWrittenSince(const QDateTime& since) const
    {
        QSet<QString> written;
        const QString root = cacheFile(QString());
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            if (it.fileInfo().lastModified() >= since)
                written.insert(it.filePath().mid(root.size()));
        }
        return written;
    }

    /// The pids that the log's lines after \a from carry.
    void noteLoggedClients(int from)
    {
        const QRegularExpression line("^(\\d+)\\|", QRegularExpression::MultilineOption);
        auto matches = line.globalMatch(clientLog().mid(from));
        while (matches.hasNext())
            m_loggedClients.insert(matches.next().captured(1).toLongLong());
    }

    /// One low-priority busy loop per core the test may run on, for the rest of the test: a loaded
    /// machine changes which thread meets the loss first. The cores are those of the test's
    /// affinity (what taskset or a container leaves it), not all the machine's.
    void startBusyLoops()
    {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        const int cores = ::sched_getaffinity(0, sizeof(allowed), &allowed) == 0 ? CPU_COUNT(&allowed)
                                                                                 : QThread::idealThreadCount();
        // Each loop runs in a session of its own, and where the kernel schedules sessions as
        // groups (autogroup), a nice value only ranks a process within its group: the loop lowers
        // its group's too, or it takes as much time as the client's whole group.
        for (int core = 0; core < cores; ++core)
            startProcess(
                QString("load-%1").arg(core), "nice",
                {"-n", "19", "bash", "-c", "{ echo 19 > /proc/self/autogroup; } 2>/dev/null; while :; do :; done"});
    }

    /// On the client's screen (useScreen), once its splash window has gone: opens the camera
    /// window of the first device's stream and the archive player, and plays the first recorded
    /// track there (the client's log from \a logStart is this run's). Each step waits for what it
    /// acts on to be shown, as long as the test's time limit leaves; what plays ("camera",
    /// "archive", with the time each took to open) goes to \a playing. False, with a failure
    /// added, when something was not shown.
    bool openPlayingViews(int round, int logStart, QString* playing)
    {
        QStringList opened;
        QElapsedTimer step;
        step.start();
        const auto splashGone = [&] {
            return xdotool({"search", "--onlyvisible", "--class", "."}).split('\n', Qt::SkipEmptyParts).size() <= 1;
        };
        if (!waitUntilShown([&] { return !client()->running() || splashGone(); }, "the splash window did not close"))
            return false;
        if (!client()->running()) {
            ADD_FAILURE() << "the client ended before its views opened: " << processOutcome(*client());
            return false;
        }
        const QRect window = mainWindowGeometry();
        if (!window.isValid())
            return false;
        const QPoint corner = window.topRight() + QPoint(1, 0);
        const QString tag = QString("round%1_").arg(round);

        // The camera window of the first device's stream, from the cameras menu: it plays once its
        // picture moves.
        const QRect menu(corner + QPoint(-200, 180), QSize(200, 180));
        if (clickAndSettle(corner + camerasButton, tag + "cameras_menu", menu).isNull())
            return false;
        const QRect frame = clickForWindow(corner + firstStreamEntry, "Site 1: Main");
        if (frame.isEmpty())
            return false;
        // The first picture the window showed, then one that differs from it: a look that failed
        // is neither.
        QImage first;
        if (!waitUntilShown(
                [&] {
                    const QImage now = look();
                    if (first.isNull()) {
                        first = now;
                        return false;
                    }
                    return areaChanged(first, now, frame);
                },
                "the camera window showed no moving picture", 300))
            return false;
        grab(tag + "camera");
        opened << QString("camera (%1 ms)").arg(step.restart());

        // The archive player, once the archive is connected, and its first recorded track played.
        if (!waitUntilShown(
                [&] { return clientLog().indexOf("Connection Archive state set to CONNECTED", logStart) >= 0; },
                "the archive never connected"))
            return false;
        const QRect player = clickForWindow(corner + archiveButton, "Archive player");
        if (player.isEmpty())
            return false;
        const QPoint origin = player.topLeft();
        if (findArchiveTracks(origin, tag + "archive_found").isNull()
            || clickAndSettle(origin + archiveFirstTrackPlay, tag + "archive_played",
                              archiveTimelineRow.translated(origin))
                   .isNull())
            return false;
        opened << QString("archive (%1 ms)").arg(step.restart());
        *playing = opened.join('+');
        return true;
    }

    QSet<qint64> m_loggedClients;
};

/// The X server goes away under the running client, twenty times, 4 to 12 s after its main window
/// showed, while site-sim's targets move on the map and every core is busy with low-priority
/// work: the client never ends by a signal or hangs, and it leaves with status 1 after writing
/// every file that an orderly exit on SIGINT writes (found first, by one such exit). In every
/// third round a camera window plays the first device's stream and the archive player plays a
/// recorded track: views that draw all the time, so that a render thread rather than the GUI
/// thread is often the first to meet the loss. Every fifth round renders on the GUI thread (Qt's
/// basic render loop) instead of a render thread per window.
TEST_F(DisplayLossE2eTest, LostDisplayEndsTheClientByItsOrderlyExit)
{
    ASSERT_NE(startThreeDevices(), nullptr);

    // The reference: an orderly exit on SIGINT once the client runs, on the test's own screen.
    ASSERT_TRUE(startClient());
    ASSERT_TRUE(waitForLog(runningLine, 10000));
    grab("running");
    const QDateTime interrupted = QDateTime::currentDateTime();
    client()->signal(SIGINT);
    ASSERT_TRUE(client()->waitForExit(60000));
    ASSERT_EQ(processOutcome(*client()), "status 0") << client()->output().toStdString();
    const QSet<QString> orderly = cacheFilesWrittenSince(interrupted);
    ASSERT_FALSE(orderly.isEmpty()) << "the orderly exit wrote no file";
    std::cerr << "an orderly exit on SIGINT wrote " << orderly.size() << " files:";
    for (const QString& file : orderly)
        std::cerr << ' ' << file.toStdString();
    std::cerr << '\n';

    startBusyLoops();
    const int rounds = 20;
    int orderlyRounds = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(QString("round %1").arg(round).toStdString());
        const bool views = round % 3 == 1;
        const bool basicLoop = round % 5 == 4;
        Process* screen = nullptr;
        const QString display = startScreen(QString("screen-%1").arg(round + 1), &screen);
        ASSERT_FALSE(display.isEmpty());
        useScreen(display);
        const int logStart = clientLog().size();
        ASSERT_TRUE(launchClient(display, basicLoop));
        // What the client logged of this start says where it stood, should its window never show.
        const auto shown = [&] { return clientLog().indexOf("Main window shown", logStart) >= 0; };
        ASSERT_TRUE(waitUntilShown([&] { return shown() || !client()->running(); }, "the main window never showed")
                    && shown())
            << (client()->running() ? std::string("running") : processOutcome(*client())) << "\n"
            << client()->output().toStdString() << clientLog().mid(logStart).right(8000).toStdString();
        QElapsedTimer since;
        since.start();
        // The moments spread over 4 to 12 s after the main window showed; in a round with views,
        // whose opening takes longer than that, over 0 to 8 s after they play.
        const int spreadMs = round * 8000 / (rounds - 1);
        int lossAfterMs = 4000 + spreadMs;
        QString opened;
        if (views) {
            // Views that never showed leave nothing to check: the test's time is gone by then.
            ASSERT_TRUE(openPlayingViews(round, logStart, &opened));
            opened += QString(" opened in %1 ms").arg(since.restart());
            lossAfterMs = spreadMs;
        }
        while (since.elapsed() < lossAfterMs && client()->running())
            QTest::qWait(50);
        ASSERT_TRUE(client()->running()) << client()->output().toStdString();
        const qint64 lostAfterMs = since.elapsed();
        const QDateTime lost = QDateTime::currentDateTime();
        screen->signal(SIGKILL);
        const bool ended = client()->waitForExit(60000);
        if (!ended) {
            // Where it hangs, the client's threads tell how.
            std::cerr << "round " << round << ": the client outlived its display by a minute\n";
            client()->signal(SIGKILL);
            client()->waitForExit(10000);
        }
        // A server killed outright leaves its socket file behind; only this test takes numbers
        // by -displayfd, one server at a time, so the file is that server's.
        ASSERT_TRUE(screen->waitForExit(10000));
        QFile::remove(QStringLiteral("/tmp/.X11-unix/X") + display.mid(1));
        useScreen(QString());
        const QSet<QString> written = cacheFilesWrittenSince(lost);
        const std::string outcome = ended ? processOutcome(*client()) : std::string("hang");
        QSet<QString> missing = orderly;
        missing.subtract(written);
        const bool clean = outcome == "status 1" && missing.isEmpty();
        orderlyRounds += clean ? 1 : 0;
        std::cerr << "round " << round << ": " << (basicLoop ? "basic" : "threaded") << " render loop, "
                  << (views ? "views " + opened.toStdString() : std::string("main window only"))
                  << ", display lost " << lostAfterMs << " ms after " << (views ? "they played" : "the main window showed")
                  << ", client ended with "
                  << outcome << ", " << written.size() << " files written\n";
        EXPECT_EQ(outcome, "status 1") << client()->output().toStdString();
        EXPECT_TRUE(missing.isEmpty()) << "not written: " << QStringList(missing.values()).join(' ').toStdString();
        const int lossLine = clientLog().indexOf("The X display is gone", logStart);
        EXPECT_GE(lossLine, 0);
        EXPECT_GT(clientLog().indexOf(filesWrittenLine, lossLine), lossLine) << "the files were not written";
    }
    std::cerr << orderlyRounds << " of " << rounds << " rounds ended with status 1 and every file\n";
}

/// The run command without a display starts the client under xvfb-run; Ctrl-C there (SIGINT to
/// the run command's process group, as a terminal sends it) ends the client by its orderly exit,
/// status 0, and the X server after it.
TEST_F(DisplayLossE2eTest, CtrlCOnTheRunCommandEndsTheClientByItsOrderlyExit)
{
    ASSERT_NE(startThreeDevices(), nullptr);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.remove("XAUTHORITY");
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("LIBGL_ALWAYS_SOFTWARE", "1");
    m_processes.push_back(std::make_unique<Process>("run", path("run.out")));
    Process* run = m_processes.back().get();
    ASSERT_TRUE(run->start("bash", {OCULON_SOURCE_DIR "/scripts/run-client.sh", OCULON_PROGRAM}, environment));
    const bool shown = waitUntilShown([&] { return clientLog().contains("Main window shown") || !run->running(); },
                                      "the main window never showed")
        && clientLog().contains("Main window shown");
    noteLoggedClients(0);
    ASSERT_TRUE(shown) << run->output().toStdString();
    ASSERT_TRUE(waitForLog(runningLine, 10000));

    const int logStart = clientLog().size();
    const QDateTime interrupted = QDateTime::currentDateTime();
    run->signal(SIGINT);
    ASSERT_TRUE(run->waitForExit(60000)) << "the run command did not end";
    std::cerr << "run command ended with " << processOutcome(*run) << "\n";
    EXPECT_EQ(processOutcome(*run), "status 0") << run->output().toStdString();
    const QString exitLog = clientLog().mid(logStart);
    EXPECT_FALSE(exitLog.contains("The X display is gone")) << exitLog.toStdString();
    const int loopEnded = exitLog.indexOf(QString(loopEndedLine) + "0");
    EXPECT_GE(loopEnded, 0) << exitLog.toStdString();
    EXPECT_GT(exitLog.indexOf(teardownLine, loopEnded), loopEnded) << exitLog.toStdString();
    EXPECT_FALSE(run->output().contains("XIO:")) << run->output().toStdString();
    // What the orderly exit writes: the device list among the others.
    const QSet<QString> written = cacheFilesWrittenSince(interrupted);
    std::cerr << written.size() << " files written at the exit\n";
    EXPECT_TRUE(written.contains("orvex-oculon_devices.json"));
    for (qint64 pid : m_loggedClients)
        EXPECT_NE(::kill(static_cast<pid_t>(pid), 0), 0) << "the client " << pid << " is still there";
}

} // namespace zelttest::e2e
