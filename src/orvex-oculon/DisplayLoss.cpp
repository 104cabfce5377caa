#include "DisplayLoss.h"

#include <log/Log2>

#include <boost/log/core/core.hpp>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>
#include <QThread>
#include <QX11Info>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

// Last: Xlib's macros must not reach the Qt headers.
#include <X11/Xlib.h>

namespace oculon {

namespace {

using appkit::logger::SeverityLevel;

// Qt's xcb platform reports a broken connection with this warning on the GUI thread and calls
// exit(1) right after it.
const char* const brokenConnectionWarning = "The X11 connection broke (error ";
// What Qt's event loop says of any exception that passes through it; DisplayLost is ours.
const char* const exceptionThroughLoopWarning = "Qt has caught an exception thrown from an event handler";

QtMessageHandler previousMessageHandler = nullptr;
// GUI thread only.
int unwindingScopes = 0;
bool unwinding = false;
// Read by exit() on whatever thread calls it.
std::atomic<bool> eventLoopGuarded {false};
std::atomic<bool> displayLost {false};
std::atomic<bool> lossLogged {false};

void flushLog()
{
    boost::log::core::get()->flush();
    std::fflush(nullptr);
}

/// Ends the process with status 1 without running atexit handlers or static destructors: other
/// threads still run and log, and the process-wide objects they use must stay.
[[noreturn]] void leaveAtOnce()
{
    flushLog();
    ::_exit(1);
}

void logLoss(const char* how)
{
    if (!lossLogged.exchange(true))
        APPKIT_LOG(SeverityLevel::Warning) << "The X display is gone (" << how << "): the client ends";
}

/// Registered with atexit once the display is watched: an exit() while main's event loop runs, or
/// after the display was lost, comes from a library giving up on the display (Xlib's default for
/// a display other than Qt's, Qt's own report where it cannot be unwound), not from main.
void exitWithoutStaticDestructors()
{
    if (eventLoopGuarded.load() || displayLost.load())
        leaveAtOnce();
}

void handleQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (unwinding && message.startsWith(QLatin1String(exceptionThroughLoopWarning)))
        return;
    // Qt hands back its default handler when none was installed before.
    previousMessageHandler(type, context, message);
    if (type != QtWarningMsg || !message.startsWith(QLatin1String(brokenConnectionWarning)))
        return;
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread())
        return;
    logLoss("connection broken");
    displayLost = true;
    // Only the outermost loop that main runs unwinds to main: a nested loop's caller may not let
    // an exception through.
    if (unwindingScopes > 0 && !unwinding && QThread::currentThread()->loopLevel() <= 1) {
        unwinding = true;
        eventLoopGuarded = false;
        throw DisplayLost {};
    }
    leaveAtOnce();
}

int handleXlibIoError(Display*)
{
    logLoss("fatal IO error");
    displayLost = true;
    // Returning lets Xlib go on to the display's exit handler; the display is marked broken.
    return 0;
}

void handleXlibIoErrorExit(Display* display, void*)
{
    // Xlib holds the display's user lock for the exit it expected; every other thread's next call
    // on the display would wait for it for ever.
    XUnlockDisplay(display);
}

} // namespace

void installDisplayLossExit()
{
    if (!QX11Info::isPlatformX11())
        return;
    Display* display = QX11Info::display();
    if (!display)
        return;
    std::atexit(exitWithoutStaticDestructors);
    previousMessageHandler = qInstallMessageHandler(handleQtMessage);
    XSetIOErrorHandler(handleXlibIoError);
    XSetIOErrorExitHandler(display, handleXlibIoErrorExit, nullptr);
}

DisplayLossUnwinding::DisplayLossUnwinding()
{
    ++unwindingScopes;
    eventLoopGuarded = true;
}

DisplayLossUnwinding::~DisplayLossUnwinding()
{
    if (--unwindingScopes == 0)
        eventLoopGuarded = false;
}

} // namespace oculon
