#include "E2eHarness.h"

#include "ScreenGrab.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <xcb/xcb.h>

namespace zelttest::e2e {

namespace {

// The program's fixed directories and the folders of the test's root bound over them.
struct FixedDirectory
{
    const char* mountPoint;
    const char* inRoot;
};
const FixedDirectory fixedDirectories[] = {
    {"/etc/orvex", "etc"},
    {"/var/lib/orvex", "var"},
    {"/tmp/orvex", "tmp"},
};

// ctest counts a test's time limit from the start of its process: the clock starts before main.
const QElapsedTimer processClock = [] {
    QElapsedTimer clock;
    clock.start();
    return clock;
}();
// How many tests this process has set up: by hand, one process may run several, each with its
// own limit from its set-up on.
int testsSetUp = 0;

// The client's grace at the fixture's end, between SIGTERM and SIGKILL, and how long a process
// killed with SIGKILL may take to be reaped: together what the ending takes after a wait ran out.
constexpr int endGraceMs = 5000;
constexpr int killedExitMs = 10000;
constexpr int endingMs = endGraceMs + killedExitMs;

// The time limit of each test, in seconds (setTimeLimit).
int timeLimitSeconds = 0;

/// The test's time limit: the TIMEOUT of its ctest entry, which its binary knows too.
qint64 timeLimitMs()
{
    return qint64(timeLimitSeconds) * 1000;
}

// How many looks at a screen have failed in this process: a wait holds on no evaluation of its
// condition during which one failed.
int failedLookCount = 0;

/// \a image, counted as a look that failed when it is null.
QImage counted(QImage image)
{
    if (image.isNull())
        ++failedLookCount;
    return image;
}

// Every message the client logs, to its scratch directory, flushed line by line so that a test
// sees a line as soon as it is written and a killed client loses none.
const char* const logIni = "[Core]\nFilter=\"%Severity% >= DEBUG\"\n"
                           "[Sinks.File]\nDestination=TextFile\nFileName=\"/tmp/orvex/oculon.log\"\nAppend=true\n"
                           "Format=\"%pid%|%Severity%|%Message%\"\nAutoFlush=true\n";

QString currentTestName()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!info)
        return QStringLiteral("unknown");
    return QString::fromLatin1(info->test_suite_name()) + QLatin1Char('.') + QString::fromLatin1(info->name());
}

bool copyTree(const QString& from, const QString& to)
{
    bool ok = QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    while (it.hasNext()) {
        it.next();
        const QString target = to + QLatin1Char('/') + it.fileName();
        if (it.fileInfo().isDir()) {
            ok = copyTree(it.filePath(), target) && ok;
        } else {
            QFile::remove(target);
            ok = QFile::copy(it.filePath(), target) && ok;
        }
    }
    return ok;
}

/// The screen of X display \a display (":N") as it shows, read over a connection of the test's
/// own for this one look: what a grab process would write, without starting one and without a
/// PNG file between (null when the server does not answer or draws in another pixel format).
QImage grabDisplay(const QString& display)
{
    int screenNumber = 0;
    const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> connection(
        xcb_connect(display.toLocal8Bit().constData(), &screenNumber), &xcb_disconnect);
    if (xcb_connection_has_error(connection.get()))
        return QImage();
    const xcb_setup_t* setup = xcb_get_setup(connection.get());
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem <= 0)
        return QImage();
    const xcb_screen_t& screen = *screens.data;
    // The tests' servers draw 24 bits of colour in 32-bit pixels, lowest byte first: the bytes of
    // QImage's RGB32 on this machine, but for the unused top byte.
    bool rgb32 = screen.root_depth == 24 && setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    for (xcb_format_iterator_t formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem > 0;
         xcb_format_next(&formats)) {
        if (formats.data->depth == 24)
            rgb32 = rgb32 && formats.data->bits_per_pixel == 32 && formats.data->scanline_pad == 32;
    }
    if (!rgb32)
        return QImage();
    const int width = screen.width_in_pixels;
    const int height = screen.height_in_pixels;
    xcb_generic_error_t* error = nullptr;
    const std::unique_ptr<xcb_get_image_reply_t, void (*)(void*)> reply(
        xcb_get_image_reply(connection.get(),
                            xcb_get_image(connection.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, screen.root, 0, 0,
                                          std::uint16_t(width), std::uint16_t(height), ~0u),
                            &error),
        &std::free);
    std::free(error);
    if (!reply || xcb_get_image_data_length(reply.get()) < width * height * 4)
        return QImage();
    QImage image(width, height, QImage::Format_RGB32);
    const auto* pixels = reinterpret_cast<const quint32*>(xcb_get_image_data(reply.get()));
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] | 0xff000000u;
    }
    return image;
}

} // namespace

void setTimeLimit(int seconds)
{
    timeLimitSeconds = seconds;
}

QString& unavailableReason()
{
    static QString reason;
    return reason;
}

bool enterSandbox(QString* error)
{
    auto fail = [error](const QString& text) {
        if (error)
            *error = text + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    };
    if (::geteuid() != 0) {
        errno = EPERM;
        return fail(QStringLiteral("private namespaces need root"));
    }
    if (::unshare(CLONE_NEWNS | CLONE_NEWIPC | CLONE_NEWNET) != 0)
        return fail(QStringLiteral("unshare() refused"));
    // Mounts made here must not reach the machine's namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return fail(QStringLiteral("cannot make the mounts private"));
    // Only the loopback exists in the new network namespace, and it starts down.
    const int sock = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (sock < 0)
        return fail(QStringLiteral("socket() failed"));
    ifreq request {};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ::ioctl(sock, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags |= IFF_UP | IFF_RUNNING;
    up = up && ::ioctl(sock, SIOCSIFFLAGS, &request) == 0;
    ::close(sock);
    if (!up)
        return fail(QStringLiteral("cannot bring the loopback up"));
    for (const FixedDirectory& directory : fixedDirectories) {
        if (!QDir().mkpath(QString::fromLatin1(directory.mountPoint)))
            return fail(QStringLiteral("cannot create the mount point ") + QString::fromLatin1(directory.mountPoint));
    }
    return true;
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs, int stepMs)
{
    // A null grab compares unlike every picture and holds no pixel of any colour: a condition
    // that reads it as "changed" or "gone" would take a failed look for what it waits for.
    const auto held = [&condition] {
        const int failedBefore = failedLookCount;
        return condition() && failedLookCount == failedBefore;
    };
    QElapsedTimer timer;
    timer.start();
    while (!held()) {
        if (timer.elapsed() >= timeoutMs)
            return held();
        QTest::qWait(stepMs);
    }
    return true;
}

// ---- Process ----

Process::Process(QString name, QString outputFile)
    : m_name(std::move(name))
    , m_outputFile(std::move(outputFile))
{ }

Process::~Process()
{
    if (m_pid > 0) {
        // The whole group, even when its leader is gone: a child it left must not outlive the test.
        ::kill(-static_cast<pid_t>(m_pid), SIGKILL);
        if (m_process && m_process->state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(m_pid), SIGKILL);
            m_process->waitForFinished(5000);
        }
    }
}

bool Process::start(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    m_process = std::make_unique<QProcess>();
    m_process->setProcessEnvironment(environment);
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->setStandardOutputFile(m_outputFile, QIODevice::Truncate);
    // setsid: its own process group, so that a signal reaches every process it starts; setpriv:
    // killed when the test process dies, whatever the way. Both replace themselves with the
    // program, so the pid is the program's.
    m_process->start(QStringLiteral("setsid"),
                     QStringList {QStringLiteral("setpriv"), QStringLiteral("--pdeathsig"), QStringLiteral("KILL"),
                                  QStringLiteral("--"), program}
                         + arguments);
    if (!m_process->waitForStarted(10000)) {
        m_pid = 0;
        return false;
    }
    m_pid = m_process->processId();
    return true;
}

bool Process::waitForOutput(const QString& text, int timeoutMs) const
{
    waitUntil([&] { return output().contains(text) || !running(); }, timeoutMs);
    return output().contains(text);
}

void Process::signal(int signal)
{
    if (m_pid <= 0)
        return;
    if (::kill(-static_cast<pid_t>(m_pid), signal) != 0)
        ::kill(static_cast<pid_t>(m_pid), signal);
}

bool Process::waitForExit(int timeoutMs)
{
    if (!m_process)
        return true;
    return waitUntil([this] { return m_process->state() == QProcess::NotRunning; }, timeoutMs);
}

bool Process::stop(int graceMs)
{
    if (!running())
        return true;
    signal(SIGTERM);
    if (waitForExit(graceMs))
        return true;
    signal(SIGKILL);
    waitForExit(killedExitMs);
    return false;
}

bool Process::running() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

int Process::exitCode() const
{
    return m_process ? m_process->exitCode() : -1;
}

QProcess::ExitStatus Process::exitStatus() const
{
    return m_process ? m_process->exitStatus() : QProcess::CrashExit;
}

QString Process::output() const
{
    return QString::fromUtf8(readFile(m_outputFile));
}

// ---- Site ----

QVector<QJsonObject> Site::record() const
{
    QVector<QJsonObject> lines;
    for (const QByteArray& line : readFile(recordFile()).split('\n')) {
        const QJsonDocument document = QJsonDocument::fromJson(line);
        if (document.isObject())
            lines.append(document.object());
    }
    return lines;
}

// ---- E2eTest ----

void E2eTest::SetUp()
{
    ASSERT_GT(timeLimitMs(), 0) << "the test binary set no time limit";
    m_limitEndsAtMs = (testsSetUp++ == 0 ? 0 : processClock.elapsed()) + timeLimitMs();
    // Told, so that a run by hand shows the limit its waits last to.
    std::cerr << currentTestName().toStdString() << ": time limit " << timeLimitMs() / 1000 << " s\n";
    if (!unavailableReason().isEmpty())
        GTEST_SKIP() << unavailableReason().toStdString();
    ASSERT_TRUE(m_root.isValid());
    for (const char* sub : {"etc", "var/cache", "tmp"})
        ASSERT_TRUE(QDir(m_root.path()).mkpath(QString::fromLatin1(sub)));
    for (const FixedDirectory& directory : fixedDirectories) {
        const QByteArray source = QFile::encodeName(path(QString::fromLatin1(directory.inRoot)));
        ASSERT_EQ(::mount(source.constData(), directory.mountPoint, nullptr, MS_BIND, nullptr), 0)
            << "cannot bind " << source.constData() << " over " << directory.mountPoint << ": " << std::strerror(errno);
    }
    m_mounted = true;
    writeFile(configFile(QStringLiteral("orvex-oculon.log.ini")), logIni);
    QDir(artefactFolder()).removeRecursively();
}

void E2eTest::TearDown()
{
    if (HasFailure() && m_root.isValid()) {
        // What a reader of the failure needs: the screen, the client's log and output, and what
        // each simulation did.
        if (m_client)
            grab(QStringLiteral("failure"));
        const QString folder = artefactFolder();
        QDir().mkpath(folder);
        auto keep = [&folder](const QString& file, const QString& as) {
            if (QFile::exists(file)) {
                QFile::remove(folder + QLatin1Char('/') + as);
                QFile::copy(file, folder + QLatin1Char('/') + as);
            }
        };
        keep(tempFile(QStringLiteral("oculon.log")), QStringLiteral("oculon.log"));
        if (m_client)
            keep(m_client->outputFile(), QStringLiteral("client.out"));
        for (const auto& [name, site] : m_sites) {
            keep(site->recordFile(), name + QStringLiteral("-record.jsonl"));
            if (site->process)
                keep(site->process->outputFile(), name + QStringLiteral(".out"));
        }
        for (const auto& process : m_processes)
            keep(process->outputFile(), process->name() + QStringLiteral(".out"));
        std::cerr << "e2e artefacts in " << folder.toStdString() << "\n";
    }
    // The client first, so that it sees no peer vanish before it ends.
    if (m_client)
        m_client->stop(endGraceMs);
    m_client.reset();
    m_sites.clear();
    m_processes.clear();
    if (m_mounted) {
        for (const FixedDirectory& directory : fixedDirectories)
            ::umount2(directory.mountPoint, MNT_DETACH);
        m_mounted = false;
    }
}

int E2eTest::timeLeftMs() const
{
    return int(std::max<qint64>(0, m_limitEndsAtMs - processClock.elapsed() - endingMs));
}

bool E2eTest::waitUntilShown(const std::function<bool()>& shown, const std::string& missing, int stepMs) const
{
    QElapsedTimer waited;
    waited.start();
    const int failedBefore = failedLookCount;
    if (waitUntil(shown, timeLeftMs(), stepMs))
        return true;
    const int failed = failedLookCount - failedBefore;
    ADD_FAILURE() << missing << " (waited " << QString::number(waited.elapsed() / 1000.0, 'f', 1).toStdString()
                  << " s, to the end of the test's time limit of " << timeLimitMs() / 1000 << " s"
                  << (failed > 0 ? ", " + std::to_string(failed) + " looks at the screen failed" : std::string())
                  << ")";
    return false;
}

QString E2eTest::path(const QString& relative) const
{
    return m_root.filePath(relative);
}

QString E2eTest::cacheFile(const QString& name) const
{
    return path(QStringLiteral("var/cache/") + name);
}

QString E2eTest::configFile(const QString& name) const
{
    return path(QStringLiteral("etc/") + name);
}

QString E2eTest::tempFile(const QString& name) const
{
    return path(QStringLiteral("tmp/") + name);
}

Site* E2eTest::startSite(const QString& name, const SiteOptions& options, bool installFiles)
{
    const QString program = QStringLiteral(SITE_SIM_PROGRAM);
    if (program.isEmpty() || !QFileInfo(program).isExecutable()) {
        ADD_FAILURE() << "site-sim is not built";
        return nullptr;
    }
    auto site = std::make_unique<Site>();
    site->name = name;
    site->dir = path(name);
    QDir().mkpath(site->dir);
    QStringList arguments {QStringLiteral("--dir"),     site->dir,
                           QStringLiteral("--devices"), QString::number(options.devices),
                           QStringLiteral("--targets"), QString::number(options.targets),
                           QStringLiteral("--rate"),    QString::number(options.rate),
                           QStringLiteral("--seed"),    QString::number(options.seed)};
    if (!options.firstAddress.isEmpty())
        arguments << QStringLiteral("--first-address") << options.firstAddress;
    for (const QString& fault : options.faults)
        arguments << QStringLiteral("--fault") << fault;
    arguments += options.extraArguments;
    site->arguments = arguments;
    Site* started = site.get();
    m_sites[name] = std::move(site);
    if (!restartSite(*started))
        return nullptr;
    started->description = QJsonDocument::fromJson(readFile(started->dir + QStringLiteral("/site.json"))).object();
    if (installFiles)
        installClientFiles(*started);
    return started;
}

bool E2eTest::restartSite(Site& site)
{
    if (site.process && site.process->running()) {
        ADD_FAILURE() << "site-sim " << site.name.toStdString() << " is running already";
        return false;
    }
    site.process = std::make_unique<Process>(site.name, path(site.name + QStringLiteral(".out")));
    if (!site.process->start(QStringLiteral(SITE_SIM_PROGRAM), site.arguments)
        || !site.process->waitForOutput(QStringLiteral("site-sim ready"), 60000)) {
        ADD_FAILURE() << "site-sim " << site.name.toStdString() << " did not come up:\n"
                      << site.process->output().toStdString();
        return false;
    }
    return true;
}

void E2eTest::installClientFiles(const Site& site)
{
    const QString from = site.dir + QStringLiteral("/client");
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        if (!it.fileInfo().isDir()) {
            QFile::remove(cacheFile(name));
            EXPECT_TRUE(QFile::copy(it.filePath(), cacheFile(name))) << name.toStdString();
        } else if (name == QLatin1String("etc")) {
            EXPECT_TRUE(copyTree(it.filePath(), path(QStringLiteral("etc"))));
        } else if (name == QLatin1String("cache")) {
            EXPECT_TRUE(copyTree(it.filePath(), path(QStringLiteral("var/cache"))));
        } else if (name == QLatin1String("tmp")) {
            EXPECT_TRUE(copyTree(it.filePath(), path(QStringLiteral("tmp"))));
        } else {
            EXPECT_TRUE(copyTree(it.filePath(), path(QStringLiteral("var/cache/")) + name));
        }
    }
    // The client's configuration the site wrote beside (DIR/etc): its archive, streams and agents.
    const QString config = site.description.value(QStringLiteral("client_config")).toString();
    if (!config.isEmpty() && QFileInfo(config).isDir())
        EXPECT_TRUE(copyTree(config, path(QStringLiteral("etc"))));
    // The harness's log set-up stays, whatever the site brought.
    writeFile(configFile(QStringLiteral("orvex-oculon.log.ini")), logIni);
}

Process* E2eTest::startFakeDevice(const QString& name, const QStringList& arguments)
{
    Process* process = startProcess(name, QStringLiteral(FAKE_DEVICE_PROGRAM), arguments);
    if (process && !process->waitForOutput(QStringLiteral("fake-device ready"), 30000)) {
        ADD_FAILURE() << "fake-device " << name.toStdString() << " did not come up:\n"
                      << process->output().toStdString();
        return nullptr;
    }
    return process;
}

Process* E2eTest::startProcess(const QString& name, const QString& program, const QStringList& arguments)
{
    auto process = std::make_unique<Process>(name, path(name + QStringLiteral(".out")));
    if (!process->start(program, arguments)) {
        ADD_FAILURE() << "cannot start " << program.toStdString();
        return nullptr;
    }
    m_processes.push_back(std::move(process));
    return m_processes.back().get();
}

void E2eTest::writeMainMapView(const QGeoCoordinate& centre, double zoom)
{
    QJsonObject preferences = readCacheJson(QStringLiteral("orvex-oculon.conf"));
    QJsonObject view = preferences.value(QStringLiteral("map_parameters")).toObject();
    view.insert(QStringLiteral("latitude"), centre.latitude());
    view.insert(QStringLiteral("longitude"), centre.longitude());
    view.insert(QStringLiteral("zoom"), zoom);
    view.insert(QStringLiteral("bearing"), 0);
    view.insert(QStringLiteral("tilt"), 0);
    if (!view.contains(QStringLiteral("name")))
        view.insert(QStringLiteral("name"), QStringLiteral("View"));
    preferences.insert(QStringLiteral("map_parameters"), view);
    preferences.insert(QStringLiteral("plugin"), QJsonObject {{QStringLiteral("name"), QStringLiteral("osm")}});
    writeFile(cacheFile(QStringLiteral("orvex-oculon.conf")), QJsonDocument(preferences).toJson());
    keepRadarDrawingsOff();
}

void E2eTest::keepRadarDrawingsOff()
{
    // The tests find targets, tracks and zones by their colours, and wait for the screen to
    // answer a click by its change: the radars' drawings, whose scan moves all the time, stay off.
    QJsonObject layers;
    for (const char* layer : {"sectors", "zones", "grid", "sectors_numbers", "camera_sector"})
        layers.insert(QLatin1String(layer), false);
    layers.insert(QStringLiteral("blank_zones"), true);
    layers.insert(QStringLiteral("logical_zones"), true);
    writeMainPreferences(QJsonObject {{QStringLiteral("main_radar_layers"), layers}});
}

void E2eTest::writeMainPreferences(const QJsonObject& members)
{
    QJsonObject preferences = readCacheJson(QStringLiteral("orvex-oculon.conf"));
    for (auto it = members.begin(); it != members.end(); ++it)
        preferences.insert(it.key(), it.value());
    writeFile(cacheFile(QStringLiteral("orvex-oculon.conf")), QJsonDocument(preferences).toJson());
}

QJsonObject E2eTest::readCacheJson(const QString& name) const
{
    return QJsonDocument::fromJson(readFile(cacheFile(name))).object();
}

bool E2eTest::startClient()
{
    if (m_client && m_client->running()) {
        ADD_FAILURE() << "the client is running already";
        return false;
    }
    ++m_clientStarts;
    const int logStart = clientLog().size();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
    environment.insert(QStringLiteral("ORVEX_OCULON_FRAME_LOG"), path(QStringLiteral("frames.log")));
    m_client = std::make_unique<Process>(QStringLiteral("client"),
                                         path(QStringLiteral("client-%1.out").arg(m_clientStarts)));
    if (!m_client->start(QStringLiteral(OCULON_PROGRAM), {}, environment)) {
        ADD_FAILURE() << "cannot start the client";
        return false;
    }
    // A client that ended says why in its output; one that runs on is in the artefacts.
    const auto ended = [this](const char* before) {
        ADD_FAILURE() << "the client ended before " << before << "; its output:\n" << m_client->output().toStdString();
        return false;
    };
    const auto shown = [&] { return clientLog().indexOf(QStringLiteral("Main window shown"), logStart) >= 0; };
    if (!waitUntilShown([&] { return shown() || !m_client->running(); }, "the client's main window never showed"))
        return false;
    if (!shown())
        return ended("its main window showed");
    // The splash window stays up for a moment after the main window shows, and it is modal: a
    // click before it goes is swallowed. The client's windows are the only ones on this screen.
    // The moment is a timer of the client's event loop, which a loaded machine delays as much as
    // the start itself.
    const auto splashGone = [&] {
        return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
                        QStringLiteral(".")})
                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                   .size()
            <= 1;
    };
    if (!waitUntilShown([&] { return !m_client->running() || splashGone(); }, "the splash window did not close"))
        return false;
    return m_client->running() || ended("its splash window closed");
}

QString E2eTest::clientLog() const
{
    return QString::fromUtf8(readFile(tempFile(QStringLiteral("oculon.log"))));
}

bool E2eTest::waitForLog(const QString& text, int timeoutMs, int from) const
{
    return waitUntil([&] { return clientLog().indexOf(text, from) >= 0; }, timeoutMs, 100);
}

int E2eTest::countInLog(const QString& text) const
{
    return clientLog().count(text);
}

bool E2eTest::stopClient()
{
    if (!m_client)
        return false;
    const bool ended = m_client->stop(20000);
    return ended && m_client->exitStatus() == QProcess::NormalExit && m_client->exitCode() == 0;
}

void E2eTest::killClient(int signal)
{
    if (!m_client)
        return;
    m_client->signal(signal);
    m_client->waitForExit(10000);
}

QString E2eTest::artefactFolder() const
{
    return QStringLiteral(ZELT_TEST_ARTEFACTS "/e2e/") + currentTestName();
}

QImage E2eTest::screenNow() const
{
    if (m_screen.isEmpty()) {
        QScreen* screen = QGuiApplication::primaryScreen();
        return counted(screen ? screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32) : QImage());
    }
    return counted(grabDisplay(m_screen));
}

QImage E2eTest::grab(const QString& name)
{
    if (!m_screen.isEmpty()) {
        const QImage image = grabDisplay(m_screen);
        if (image.isNull() || !QDir().mkpath(artefactFolder())
            || !image.save(artefactFolder() + QLatin1Char('/') + name + QStringLiteral(".png"), "PNG"))
            return counted(QImage());
        return image;
    }
    const QString file = grabScreen(QStringLiteral("e2e/") + currentTestName(), name);
    if (file.isEmpty())
        return counted(QImage());
    return counted(QImage(file).convertToFormat(QImage::Format_RGB32));
}

QString E2eTest::xdotool(const QStringList& arguments, bool* ok) const
{
    QProcess process;
    if (!m_screen.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_screen);
        process.setProcessEnvironment(environment);
    }
    process.start(QStringLiteral("xdotool"), arguments);
    const bool done
        = process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!done && process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(2000);
    }
    if (ok)
        *ok = done;
    return QString::fromUtf8(process.readAllStandardOutput());
}

quint64 E2eTest::findWindow(const QString& title) const
{
    quint64 window = 0;
    waitUntilShown(
        [&] {
            const QStringList ids = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                             QStringLiteral("--name"), QRegularExpression::escape(title)})
                                        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            window = ids.isEmpty() ? 0 : ids.first().toULongLong();
            return window != 0;
        },
        "no window \"" + title.toStdString() + "\" was shown", 200);
    return window;
}

QRect E2eTest::windowGeometry(quint64 window) const
{
    // "X=..", "Y=..", "WIDTH=..", "HEIGHT=.." lines.
    const QString shell
        = xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), QString::number(window)});
    QRect rect;
    for (const QString& line : shell.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const int value = line.section(QLatin1Char('='), 1).toInt();
        if (line.startsWith(QLatin1String("X=")))
            rect.moveLeft(value);
        else if (line.startsWith(QLatin1String("Y=")))
            rect.moveTop(value);
        else if (line.startsWith(QLatin1String("WIDTH=")))
            rect.setWidth(value);
        else if (line.startsWith(QLatin1String("HEIGHT=")))
            rect.setHeight(value);
    }
    return rect;
}

QRect E2eTest::clickForWindow(const QPoint& at, const QString& title) const
{
    if (!click(at)) {
        ADD_FAILURE() << "xdotool could not click at " << at.x() << "," << at.y() << " for \"" << title.toStdString()
                      << "\"";
        return QRect();
    }
    const quint64 window = findWindow(title);
    return window ? windowGeometry(window) : QRect();
}

QRect E2eTest::mainWindowGeometry() const
{
    const quint64 window = findWindow(QStringLiteral("Oculon"));
    return window ? windowGeometry(window) : QRect();
}

bool E2eTest::click(const QPoint& screen, int button) const
{
    bool ok = false;
    xdotool({QStringLiteral("mousemove"), QString::number(screen.x()), QString::number(screen.y()),
             QStringLiteral("click"), QString::number(button)},
            &ok);
    return ok;
}

bool E2eTest::moveMouse(const QPoint& screen) const
{
    bool ok = false;
    xdotool({QStringLiteral("mousemove"), QString::number(screen.x()), QString::number(screen.y())}, &ok);
    return ok;
}

bool E2eTest::key(const QString& keys) const
{
    bool ok = false;
    xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys}, &ok);
    return ok;
}

bool E2eTest::type(const QString& text) const
{
    bool ok = false;
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text}, &ok);
    return ok;
}

QVector<qint64> E2eTest::frameTimes() const
{
    QVector<qint64> times;
    for (const QByteArray& line : readFile(path(QStringLiteral("frames.log"))).split('\n')) {
        bool ok = false;
        const qint64 time = line.toLongLong(&ok);
        if (ok)
            times.append(time);
    }
    return times;
}

qint64 E2eTest::paintLatencyAfterInput(const QPoint& screen, int timeoutMs)
{
    moveMouse(screen);
    // A quiet window first (no frame for 300 ms, or 5 s passed), so that the frame measured is
    // the answer to the input, not one that was coming anyway.
    auto lastFrame = [this] {
        const QVector<qint64> times = frameTimes();
        return times.isEmpty() ? qint64(0) : times.last();
    };
    if (!waitUntil([&] { return QDateTime::currentMSecsSinceEpoch() - lastFrame() >= 300; }, 5000, 20))
        std::cerr << "paint latency: the window never came to rest, the frame measured may not answer the input\n";
    // What starting xdotool and reaching the screen costs is the tool's, not the client's: a call
    // that sends nothing measures it, and it is taken off the latency.
    QElapsedTimer toolCost;
    toolCost.start();
    xdotool({QStringLiteral("getmouselocation")});
    const qint64 overhead = toolCost.elapsed();
    const qint64 sent = QDateTime::currentMSecsSinceEpoch() + overhead;
    bool ok = false;
    xdotool({QStringLiteral("click"), m_wheelUp ? QStringLiteral("4") : QStringLiteral("5")}, &ok);
    m_wheelUp = !m_wheelUp;
    if (!ok)
        return -1;
    qint64 answered = -1;
    waitUntil(
        [&] {
            for (qint64 time : frameTimes()) {
                if (time >= sent - overhead) {
                    answered = std::max<qint64>(0, time - sent);
                    return true;
                }
            }
            return false;
        },
        timeoutMs, 10);
    return answered;
}

QPointF mercatorScreenPoint(const QGeoCoordinate& coord, const QGeoCoordinate& centre, double zoom,
                            const QPointF& centreOnScreen)
{
    const double world = 256.0 * std::pow(2.0, zoom);
    auto project = [world](const QGeoCoordinate& c) {
        const double x = (c.longitude() + 180.0) / 360.0 * world;
        const double phi = c.latitude() * M_PI / 180.0;
        const double y = (1.0 - std::log(std::tan(phi) + 1.0 / std::cos(phi)) / M_PI) / 2.0 * world;
        return QPointF(x, y);
    };
    return centreOnScreen + (project(coord) - project(centre));
}

QPointF colourCentroid(const QImage& image, const QColor& color, int tolerance, int* count, const QRect& area)
{
    const QRect box = area.isEmpty() ? image.rect() : area.intersected(image.rect());
    double sx = 0;
    double sy = 0;
    int n = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = box.left(); x <= box.right(); ++x) {
            const QRgb p = line[x];
            if (std::abs(qRed(p) - color.red()) <= tolerance && std::abs(qGreen(p) - color.green()) <= tolerance
                && std::abs(qBlue(p) - color.blue()) <= tolerance) {
                sx += x;
                sy += y;
                ++n;
            }
        }
    }
    if (count)
        *count = n;
    return n ? QPointF(sx / n, sy / n) : QPointF();
}

int pixelsOfHue(const QImage& image, const QColor& color, double saturation, const QRect& area, QRect* box)
{
    const double hue = color.hsvHueF() * 360;
    const QRect within = area.isEmpty() ? image.rect() : area.intersected(image.rect());
    QRect found;
    int n = 0;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.hsvSaturationF() > saturation && std::abs(pixel.hsvHueF() * 360 - hue) < 8) {
                found = found.united(QRect(x, y, 1, 1));
                ++n;
            }
        }
    }
    if (box)
        *box = found;
    return n;
}

int strongPixels(const QImage& image, const QRect& area, QPointF* centroid)
{
    double sx = 0;
    double sy = 0;
    int n = 0;
    const QRect box = area.intersected(image.rect());
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.hsvSaturationF() > 0.45 && pixel.valueF() > 0.35) {
                sx += x;
                sy += y;
                ++n;
            }
        }
    }
    if (centroid)
        *centroid = n ? QPointF(sx / n, sy / n) : QPointF();
    return n;
}

int pixelsNear(const QImage& image, const QPointF& centre, int radius, const QColor& color, int tolerance)
{
    int n = 0;
    colourCentroid(image, color, tolerance, &n,
                   QRect(qRound(centre.x()) - radius, qRound(centre.y()) - radius, 2 * radius + 1, 2 * radius + 1));
    return n;
}

} // namespace zelttest::e2e
