#include "DisplayLoss.h"

#include <log/Log2>

#include <boost/log/core/core.hpp>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QString>
#include <QX11Info>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include <sys/syscall.h>
#include <unistd.h>

// Last: Xlib's macros must not reach the Qt headers.
#include <X11/Xlib.h>

namespace oculon {

namespace {

using appkit::logger::SeverityLevel;

// Qt's xcb platform reports a broken connection with this warning on the GUI thread and calls
// exit(1) right after it.
const char* const brokenConnectionWarning = "The X11 connection broke (error ";

// How long a thread that met the loss leaves the GUI thread to take over, and how long the GUI
// thread must have been held (not runnable) before that thread writes the files itself. An idle
// GUI thread takes over within milliseconds; a busy one is runnable, and is waited for.
constexpr std::chrono::milliseconds takeOverWait {1000};
constexpr std::chrono::milliseconds pollStep {10};

QtMessageHandler previousMessageHandler = nullptr;
std::atomic<long> guiThreadId {0};
std::atomic<bool> displayLost {false};
std::atomic<bool> lossLogged {false};
std::atomic<bool> guiThreadWoken {false};
// The one thread that writes the files and ends the process has set it; any other stops.
std::atomic<bool> exitClaimed {false};
// Set by the one DisplayLossWrites; held while the files are written, so that they are never
// written while the object that knows them goes.
std::mutex writesMutex;
std::function<void()> exitWrites;
std::atomic<bool> writesInstalled {false};

long currentThreadId()
{
    return ::syscall(SYS_gettid);
}

bool onGuiThread()
{
    return currentThreadId() == guiThreadId.load();
}

/// Whether the GUI thread is running or waiting for a core, rather than blocked, by its state in
/// the process's task list. Unknown counts as blocked.
bool guiThreadRunnable()
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%ld/stat", guiThreadId.load());
    std::FILE* file = std::fopen(path, "re");
    if (!file)
        return false;
    char stat[512];
    const std::size_t size = std::fread(stat, 1, sizeof stat - 1, file);
    std::fclose(file);
    stat[size] = '\0';
    // "pid (name) S ...": the name may hold blanks and parentheses, the state follows the last ')'.
    const char* nameEnd = std::strrchr(stat, ')');
    return nameEnd && nameEnd[1] == ' ' && nameEnd[2] == 'R';
}

void flushLog()
{
    boost::log::core::get()->flush();
    std::fflush(nullptr);
}

/// Keeps a thread that met the lost display, or came after the thread that ends the process,
/// from going on with it: it waits here until the process ends.
[[noreturn]] void stopHere()
{
    for (;;)
        ::pause();
}

/// Ends the process with status 1 without running atexit handlers or static destructors: other
/// threads still run or stand in the dead connection, and the process-wide objects they use must
/// stay.
[[noreturn]] void leaveAtOnce()
{
    flushLog();
    ::_exit(1);
}

[[noreturn]] void writeFilesAndLeave()
{
    {
        const std::lock_guard<std::mutex> lock(writesMutex);
        if (exitWrites) {
            try {
                exitWrites();
                APPKIT_LOG(SeverityLevel::Debug) << "The files of the exit are written";
            } catch (const std::exception& error) {
                APPKIT_LOG(SeverityLevel::Error) << "Writing the files of the exit failed: " << error.what();
            } catch (...) {
                APPKIT_LOG(SeverityLevel::Error) << "Writing the files of the exit failed";
            }
        }
    }
    leaveAtOnce();
}

/// The first thread here writes the files and ends the process; any later one stops.
[[noreturn]] void claimExit()
{
    if (exitClaimed.exchange(true))
        stopHere();
    writeFilesAndLeave();
}

void logLoss(const char* how)
{
    if (!lossLogged.exchange(true))
        APPKIT_LOG(SeverityLevel::Warning) << "The X display is gone (" << how << "): the client ends";
}

[[noreturn]] void lossOnGuiThread(const char* how)
{
    logLoss(how);
    displayLost = true;
    claimExit();
}

/// A thread other than the GUI thread met the loss: it never goes back to what it was doing (for a
/// render thread, writing a frame through the dead connection). The GUI thread, woken, writes the
/// files. Where it does not come, because it is held, most often waiting for this very thread to
/// synchronise a frame, it cannot touch what the files hold either, and this thread writes them.
[[noreturn]] void lossOffGuiThread()
{
    if (exitClaimed.load())
        stopHere();
    if (!guiThreadWoken.exchange(true)) {
        if (QCoreApplication* application = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                application, [] { lossOnGuiThread("met by another thread"); }, Qt::QueuedConnection);
    }
    std::chrono::milliseconds waited {0};
    std::chrono::milliseconds held {0};
    for (;;) {
        std::this_thread::sleep_for(pollStep);
        if (exitClaimed.load())
            stopHere();
        waited += pollStep;
        held = guiThreadRunnable() ? std::chrono::milliseconds(0) : held + pollStep;
        if (waited >= takeOverWait && held >= takeOverWait)
            claimExit();
    }
}

/// Registered with atexit once the display is watched: an exit() while the files of the exit are
/// installed, or after the display was lost, comes from a library giving up on the display (Xlib,
/// or Qt where its report did not reach the handler), not from main.
void exitWithoutStaticDestructors()
{
    if (!writesInstalled.load() && !displayLost.load())
        return;
    if (onGuiThread())
        claimExit();
    if (exitClaimed.load())
        stopHere();
    leaveAtOnce();
}

void handleQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Qt hands back its default handler when none was installed before.
    previousMessageHandler(type, context, message);
    if (type != QtWarningMsg || !message.startsWith(QLatin1String(brokenConnectionWarning)) || !onGuiThread())
        return;
    lossOnGuiThread("connection broken");
}

int handleXlibIoError(Display*)
{
    logLoss("fatal IO error");
    displayLost = true;
    // Never returns: Xlib would go on with the dead connection, and on a render thread write a
    // frame through buffers that are gone.
    if (onGuiThread())
        claimExit();
    lossOffGuiThread();
}

} // namespace

void installDisplayLossExit()
{
    if (!QX11Info::isPlatformX11())
        return;
    if (!QX11Info::display())
        return;
    guiThreadId = currentThreadId();
    std::atexit(exitWithoutStaticDestructors);
    previousMessageHandler = qInstallMessageHandler(handleQtMessage);
    XSetIOErrorHandler(handleXlibIoError);
}

DisplayLossWrites::DisplayLossWrites(std::function<void()> writeFiles)
{
    const std::lock_guard<std::mutex> lock(writesMutex);
    exitWrites = std::move(writeFiles);
    writesInstalled = true;
}

DisplayLossWrites::~DisplayLossWrites()
{
    const std::lock_guard<std::mutex> lock(writesMutex);
    exitWrites = nullptr;
    writesInstalled = false;
}

} // namespace oculon
