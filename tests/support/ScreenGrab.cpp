#include "ScreenGrab.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/prctl.h>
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

} // namespace

bool ensureScreen(QString* error)
{
    qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        return true;
    }
    // Xvfb picks a free display and writes its number to the descriptor it is given. It dies with
    // the test, even when the test crashes, and shares none of its output.
    int fds[2];
    if (::pipe(fds) != 0) {
        if (error)
            *error = QStringLiteral("pipe() failed");
        return false;
    }
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(1);
        ::close(fds[0]);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        const std::string fd = std::to_string(fds[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                 "-noreset", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    if (child < 0) {
        ::close(fds[0]);
        if (error)
            *error = QStringLiteral("fork() failed");
        return false;
    }
    QByteArray number;
    char c = 0;
    while (::read(fds[0], &c, 1) == 1 && c != '\n')
        number.append(c);
    ::close(fds[0]);
    if (number.isEmpty()) {
        ::kill(child, SIGTERM);
        ::waitpid(child, nullptr, 0);
        if (error)
            *error = QStringLiteral("Xvfb gave no display number (is it installed?)");
        return false;
    }
    xvfbPid = child;
    std::atexit(stopXvfb);
    qputenv("DISPLAY", ":" + number);
    qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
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
    QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, 10000))
        return QString();
    window.requestUpdate();
    swapped.wait(5000);
    // A last frame for anything that finished loading after the first one.
    QTest::qWait(300);
    return grabScreen(suite, name);
}

} // namespace zelttest
