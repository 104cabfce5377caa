#pragma once

#include <QObject>

class QEventLoop;
class QQuickWindow;

namespace zelttest {

/// Counts the frames a window shows, on the test's own thread.
///
/// Under the threaded render loop QQuickWindow::frameSwapped (like the window's other rendering
/// and synchronizing signals) is sent on the scene graph's render thread. A QSignalSpy connects
/// directly, so the render thread then runs into the spy while the test's thread may be
/// destroying it: the suite aborted so in CI (std::bad_alloc from the spy's list). The counter
/// takes each frame through a queued connection to itself, an object of the test's thread: the
/// count changes only there, and a frame still on its way when the counter goes is dropped with
/// the counter's posted events.
class FrameCounter : public QObject
{
    Q_OBJECT

public:
    explicit FrameCounter(QQuickWindow& window);

    /// The frames counted so far.
    int count() const { return m_count; }

    /// Asks the window for a frame and waits until \a frames more than counted now have come, or
    /// \a timeoutMs has passed; true when they came.
    bool waitForFrames(int frames = 1, int timeoutMs = 5000);

private:
    QQuickWindow& m_window;
    int m_count = 0;
    int m_wanted = 0;
    QEventLoop* m_loop = nullptr;
};

} // namespace zelttest
