#pragma once

#include <QEventLoop>

#include <chrono>

namespace orvex {
namespace utils {

/// An event loop that ends by itself once its time-out has passed, counted from construction.
class WaitingWithTimeout : public QEventLoop
{
    Q_OBJECT
    Q_CLASSINFO("purpose", "event loop with a time-out")

public:
    /// A time-out outside 0 .. 2^31-1 ms is clamped into that range, so a wait always ends.
    explicit WaitingWithTimeout(std::chrono::milliseconds timeout, QObject* parent = nullptr);

    /// Handles the thread's events for \a timeout, then returns.
    static void wait(std::chrono::milliseconds timeout, QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);

    /// Like exec(), but returns at once when the time-out has already passed while no loop ran.
    int exec(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    int m_timerId = 0;
    bool m_expired = false;
};

} // namespace utils
} // namespace orvex
