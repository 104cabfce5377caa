#pragma once

// What the client does when its X display goes away. Left to Qt and Xlib, a lost display ends the
// process with exit() from whichever thread noticed it, while the other threads still run and
// log: static destructors then pull the logging core and Qt's globals from under them (a crash,
// or an abort on a thread-local value of the log), and none of the files written at exit are.
// Nor can the program unwind its object graph as at an orderly exit: a scene graph render thread
// that meets the loss inside Xlib can neither go back into Xlib (it would write through the dead
// connection's buffers) nor answer the window teardown, which waits for it.
//
// Instead, no thread goes on with the dead connection: the first thread to meet the loss writes
// the files of an orderly exit and ends the process with status 1. That is the GUI thread, which
// a render or video thread wakes, unless the GUI thread is itself held (for instance while it
// waits for the render thread to synchronise a frame); then the thread that met the loss writes
// them, while the GUI thread cannot touch what they hold. Every other thread that meets the loss
// stops where it is until the process ends.

#include <functional>

namespace oculon {

/// Takes over the ends that Qt and Xlib give a lost display: Xlib's fatal IO error handler on
/// every thread and Qt's report of the broken connection on the GUI thread. Any exit() called
/// while a DisplayLossWrites lives, or after the display was lost, ends the process with status 1
/// at once, its log flushed, without static destructors. Call once, on the GUI thread, after the
/// QGuiApplication exists; does nothing on a platform other than X11.
void installDisplayLossExit();

/// While one lives (one at a time, created and destroyed on the GUI thread), a lost display
/// makes the client call \a writeFiles once, on the GUI thread or, while that thread is held, on
/// the thread that met the loss, and then end with status 1. \a writeFiles writes the files that
/// the teardown of an orderly exit writes, synchronously, without touching the display. Without
/// one (start-up, the teardown), a lost display ends the client with status 1 and no files.
class DisplayLossWrites
{
public:
    explicit DisplayLossWrites(std::function<void()> writeFiles);
    ~DisplayLossWrites();
    DisplayLossWrites(const DisplayLossWrites&) = delete;
    DisplayLossWrites& operator=(const DisplayLossWrites&) = delete;
};

} // namespace oculon
