#include "FrameCounter.h"

#include <QEventLoop>
#include <QQuickWindow>
#include <QTimer>

namespace zelttest {

FrameCounter::FrameCounter(QQuickWindow& window)
    : m_window(window)
{
    connect(
        &window, &QQuickWindow::frameSwapped, this,
        [this] {
            ++m_count;
            if (m_loop && m_count >= m_wanted)
                m_loop->quit();
        },
        Qt::QueuedConnection);
}

bool FrameCounter::waitForFrames(int frames, int timeoutMs)
{
    m_wanted = m_count + frames;
    // update() has the window render and swap a frame even where its scene has not changed.
    m_window.update();
    if (m_count < m_wanted) {
        // A loop of its own that the frame ends, not a poll: the wait ends with the frame. The
        // time-out is a timer of the wait's own, gone with it: QTimer::singleShot's timer stayed
        // alive until its time had passed, and a count of live objects around the caller then
        // moved with the time it took.
        QEventLoop loop;
        QTimer timeout;
        timeout.setSingleShot(true);
        connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
        timeout.start(timeoutMs);
        m_loop = &loop;
        loop.exec();
        m_loop = nullptr;
    }
    return m_count >= m_wanted;
}

} // namespace zelttest
