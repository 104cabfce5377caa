#include "E2eHarness.h"

#include "LoopbackBlocks.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <csignal>
#include <iostream>

#include <sys/types.h>

namespace zelttest::e2e {

namespace {

// The client's log: the event loop starts, it ends, and the teardown after it has finished.
const char* const runningLine = "Running the event loop";
const char* const loopEndedLine = "The event loop ended with status ";
const char* const teardownLine = "Teardown finished";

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
class DisplayLossE2eTest : public E2eTest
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
        E2eTest::TearDown();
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

    /// Starts Xvfb on a free display; its name (":N"), or empty (with a failure added).
    QString startScreen(const QString& name, Process** screen)
    {
        *screen = startProcess(name, "Xvfb",
                               {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"});
        if (!*screen)
            return QString();
        QString display;
        const QRegularExpression number("^(\\d+)$", QRegularExpression::MultilineOption);
        waitUntil(
            [&] {
                const QRegularExpressionMatch match = number.match((*screen)->output());
                if (match.hasMatch())
                    display = QLatin1Char(':') + match.captured(1);
                return !display.isEmpty() || !(*screen)->running();
            },
            20000);
        if (display.isEmpty())
            ADD_FAILURE() << "Xvfb gave no display:\n" << (*screen)->output().toStdString();
        return display;
    }

    /// Starts the client on \a display without waiting for it.
    bool launchClient(const QString& display)
    {
        ++m_clientStarts;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", display);
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("LIBGL_ALWAYS_SOFTWARE", "1");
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

    QSet<qint64> m_loggedClients;
};

/// The X server goes away under the running client, ten times, 5 to 13 s after the client
/// started: the client never ends by a signal, and it leaves by its orderly exit, status 1,
/// writing every file that an orderly exit on SIGINT writes (found first, by one such exit).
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

    const int rounds = 10;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(QString("round %1").arg(round).toStdString());
        Process* screen = nullptr;
        const QString display = startScreen(QString("screen-%1").arg(round + 1), &screen);
        ASSERT_FALSE(display.isEmpty());
        const int logStart = clientLog().size();
        ASSERT_TRUE(launchClient(display));
        // The server dies at a moment spread over 5 to 13 s after the start: whatever the client
        // does then, start-up, its first frames or its work against the devices.
        const int lossAfterMs = 5000 + round * 8000 / (rounds - 1);
        QElapsedTimer started;
        started.start();
        while (started.elapsed() < lossAfterMs && client()->running())
            QTest::qWait(50);
        ASSERT_TRUE(client()->running()) << client()->output().toStdString();
        const bool wasRunning = clientLog().indexOf(runningLine, logStart) >= 0;
        const QDateTime lost = QDateTime::currentDateTime();
        screen->signal(SIGKILL);
        ASSERT_TRUE(client()->waitForExit(60000)) << "the client outlived its display";
        // A server killed outright leaves its socket file behind; only this test takes numbers
        // by -displayfd, one server at a time, so the file is that server's.
        ASSERT_TRUE(screen->waitForExit(10000));
        QFile::remove(QStringLiteral("/tmp/.X11-unix/X") + display.mid(1));
        const QSet<QString> written = cacheFilesWrittenSince(lost);
        const std::string outcome = processOutcome(*client());
        std::cerr << "round " << round << ": display lost " << lossAfterMs << " ms after the start"
                  << (wasRunning ? "" : " (before the event loop)") << ", client ended with " << outcome << ", "
                  << written.size() << " files written\n";
        EXPECT_EQ(outcome, "status 1") << client()->output().toStdString();
        const int lossLine = clientLog().indexOf("The X display is gone", logStart);
        EXPECT_GE(lossLine, 0);
        EXPECT_GT(clientLog().indexOf(teardownLine, lossLine), lossLine) << "the teardown did not finish";
        if (wasRunning) {
            QSet<QString> missing = orderly;
            missing.subtract(written);
            EXPECT_TRUE(missing.isEmpty()) << "not written: " << QStringList(missing.values()).join(' ').toStdString();
        }
    }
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
    const bool shown = waitForLog("Main window shown", 60000);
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
