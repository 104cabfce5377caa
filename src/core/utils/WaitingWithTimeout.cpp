#include "core/utils/WaitingWithTimeout.h"

#include <QTimerEvent>

#include <algorithm>
#include <limits>

namespace orvex {
namespace utils {

WaitingWithTimeout::WaitingWithTimeout(std::chrono::milliseconds timeout, QObject* parent)
    : QEventLoop(parent)
{
    const auto count = std::clamp<std::chrono::milliseconds::rep>(timeout.count(), 0, std::numeric_limits<int>::max());
    m_timerId = startTimer(static_cast<int>(count), Qt::CoarseTimer);
}

void WaitingWithTimeout::wait(std::chrono::milliseconds timeout, QEventLoop::ProcessEventsFlags flags)
{
    WaitingWithTimeout loop(timeout);
    loop.exec(flags);
}

int WaitingWithTimeout::exec(QEventLoop::ProcessEventsFlags flags)
{
    // The quit request of a time-out that fired before the loop ran is lost; without this test
    // such a loop would never end.
    if (m_expired)
        return 0;
    return QEventLoop::exec(flags);
}

void WaitingWithTimeout::timerEvent(QTimerEvent*)
{
    if (m_timerId != 0)
        killTimer(m_timerId);
    m_timerId = 0;
    m_expired = true;
    quit();
}

} // namespace utils
} // namespace orvex
