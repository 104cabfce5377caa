#pragma once

// What the client does when its X display goes away. Left to Qt and Xlib, a lost display ends the
// process with exit() from whichever thread noticed it, while the other threads still run and
// log: static destructors then pull the logging core and Qt's globals from under them (a crash,
// or an abort on a thread-local value of the log), and none of the files written at exit are.
// Instead, the GUI thread leaves the event loop by an exception that main catches around its
// whole body, so that every object of the program goes in the reverse order of its creation, as
// at any orderly exit, and the program ends with status 1.

namespace oculon {

/// Thrown on the GUI thread, out of a pass of the event loop that main runs under a
/// DisplayLossUnwinding, when the X display is gone. Deliberately not a std::exception: no
/// handler on the way may take it for an ordinary failure.
struct DisplayLost
{
};

/// Takes over the ends that Qt and Xlib give a lost display: Xlib's fatal IO error handlers on
/// every thread return (the display is marked broken and later calls on it return at once), and
/// Qt's report of the broken connection on the GUI thread throws DisplayLost where main can catch
/// it. Where it cannot (no DisplayLossUnwinding, or a nested event loop), and for any exit()
/// called while main's event loop runs, the process ends with status 1 at once, its log flushed,
/// without static destructors. Call once, on the GUI thread, after the QGuiApplication exists;
/// does nothing on a platform other than X11.
void installDisplayLossExit();

/// While one lives, on the GUI thread, a lost display found by the event loop at its outermost
/// level throws DisplayLost out of it. The object graph's teardown runs under none: a destructor
/// cannot let the exception through.
class DisplayLossUnwinding
{
public:
    DisplayLossUnwinding();
    ~DisplayLossUnwinding();
    DisplayLossUnwinding(const DisplayLossUnwinding&) = delete;
    DisplayLossUnwinding& operator=(const DisplayLossUnwinding&) = delete;
};

} // namespace oculon
