#include "ScreenGrab.h"

#include "FrameCounter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zelttest {

namespace {

pid_t xvfbPid = 0;

void stopXvfb()
{
    if (xvfbPid > 0) {
        ::kill(xvfbPid, SIGTERM);
        ::waitpid(xvfbPid, nullptr, 0);
        xvfbPid = 0;
    }
}

// The tests' displays: above a desktop's and those of xvfb-run (99 onwards).
constexpr int firstDisplay = 200;
constexpr int displayCount = 800;
// Servers that end at once on every number mean a fault of the machine, not taken displays.
constexpr int maximumStarts = 50;
// How long one Xvfb may take to come up on a loaded machine before the test gives up.
constexpr int startLimitMs = 120000;

/// The pid in display \a number's lock file; 0 when there is none.
pid_t lockHolder(int number)
{
    QFile lock(QStringLiteral("/tmp/.X%1-lock").arg(number));
    if (!lock.open(QIODevice::ReadOnly))
        return 0;
    return pid_t(lock.readAll().trimmed().toInt());
}

/// True when a server accepts connections on display \a number's abstract socket, which only the
/// servers of this network namespace share.
bool accepts(int number)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const std::string name = "/tmp/.X11-unix/X" + std::to_string(number);
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address),
                                     socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size()))
        == 0;
    ::close(fd);
    return connected;
}

enum class Start { Ready, Taken, Failed };

/// Starts Xvfb on display \a number and waits until it accepts connections.
Start startXvfb(int number, pid_t* pid)
{
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child < 0)
        return Start::Failed;
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(1);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        const std::string display = ":" + std::to_string(number);
        ::execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) && WEXITSTATUS(status) == 127 ? Start::Failed : Start::Taken;
        // Ready once the lock is this server's and it answers: a server elsewhere on that number
        // makes this one end instead.
        if (lockHolder(number) == child && accepts(number)) {
            *pid = child;
            return Start::Ready;
        }
        if (waited.elapsed() > startLimitMs) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            return Start::Failed;
        }
        ::usleep(20000);
    }
}

} // namespace

bool ensureScreen(QString* error)
{
    qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        return true;
    }
    // Xvfb on a display of its own, taken under the display's lock file. Not with -displayfd:
    // that takes no lock and looks for a free number only among the servers of its own network
    // namespace, so the tests in private namespaces all took display 0 and each replaced the
    // others' /tmp/.X11-unix/X0, through which a client in yet another namespace connects. The
    // server dies with the test, even when the test crashes, and shares none of its output.
    const int offset = int(::getpid()) % 100;
    int starts = 0;
    for (int i = 0; i < displayCount && starts < maximumStarts; ++i) {
        const int number = firstDisplay + (offset + i) % displayCount;
        const pid_t holder = lockHolder(number);
        if (holder > 0 && (::kill(holder, 0) == 0 || errno == EPERM))
            continue;
        pid_t pid = 0;
        ++starts;
        switch (startXvfb(number, &pid)) {
        case Start::Taken:
            continue;
        case Start::Failed:
            if (error)
                *error = QStringLiteral("Xvfb did not start on display :%1 (is it installed?)").arg(number);
            return false;
        case Start::Ready:
            xvfbPid = pid;
            std::atexit(stopXvfb);
            qputenv("DISPLAY", ":" + QByteArray::number(number));
            qputenv("QT_QPA_PLATFORM", "xcb");
            return true;
        }
    }
    if (error)
        *error = QStringLiteral("Xvfb found no free display (%1 tried)").arg(starts);
    return false;
}

QString grabScreen(const QString& suite, const QString& name)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QString();
    const QPixmap shot = screen->grabWindow(0);
    const QString folder = QStringLiteral(ZELT_TEST_ARTEFACTS) + QLatin1Char('/') + suite;
    if (shot.isNull() || !QDir().mkpath(folder))
        return QString();
    const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    return shot.save(file) ? file : QString();
}

QString grabWindowScreen(QQuickWindow& window, const QString& suite, const QString& name)
{
    FrameCounter frames(window);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, 10000))
        return QString();
    frames.waitForFrames(1, 5000);
    // A last frame for anything that finished loading after the first one.
    QTest::qWait(300);
    return grabScreen(suite, name);
}

} // namespace zelttest
