#include "ControllerTransferWorker.h"

namespace oculon {

ControllerTransferWorker::ControllerTransferWorker(QObject* parent)
    : QObject(parent)
{
}

void ControllerTransferWorker::setBreakFlag(bool flag)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_breakFlag = flag;
    }
    m_condition.notify_all();
}

void ControllerTransferWorker::setTimings(std::chrono::milliseconds answerTimeout,
                                          std::chrono::milliseconds pollInterval)
{
    m_answerTimeoutMs = answerTimeout.count();
    m_pollIntervalMs = pollInterval.count();
}

bool ControllerTransferWorker::tryReserve()
{
    bool expected = false;
    return m_busy.compare_exchange_strong(expected, true);
}

bool ControllerTransferWorker::reserveWithin(std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_condition.wait_for(lock, limit, [this] { return !m_busy.load(); });
    lock.unlock();
    return tryReserve();
}

void ControllerTransferWorker::release()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_busy = false;
    }
    m_condition.notify_all();
}

std::uint64_t ControllerTransferWorker::nextRequest()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answeredUpTo = m_issued;
    m_repeats = 0;
    return ++m_issued;
}

std::uint64_t ControllerTransferWorker::repeatRequest()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The awaited try may have been answered just after its wait gave up: the new try is then
    // the only one awaited.
    if (m_answeredUpTo < m_issued)
        ++m_repeats;
    return ++m_issued;
}

std::uint64_t ControllerTransferWorker::followingRequest()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return ++m_issued;
}

bool ControllerTransferWorker::failAnswer(std::uint64_t request)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (request != m_answeredUpTo + 1 + m_repeats || request > m_issued)
            return false;
        m_failed = request;
    }
    m_condition.notify_all();
    return true;
}

ControllerTransferWorker::WaitResult ControllerTransferWorker::waitForAnswer(std::uint64_t request,
                                                                             bool failureEndsWait)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(m_answerTimeoutMs.load());
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        if (m_breakFlag)
            return WaitResult::Stopped;
        if (m_answeredUpTo >= request)
            return WaitResult::Answered;
        const bool failed = m_failed == request;
        if (failed && failureEndsWait)
            return WaitResult::Failed;
        const auto now = Clock::now();
        if (now >= deadline)
            return failed ? WaitResult::Failed : WaitResult::TimedOut;
        const auto pass = std::min<Clock::duration>(deadline - now, std::chrono::milliseconds(m_pollIntervalMs.load()));
        m_condition.wait_for(lock, pass);
    }
}

} // namespace oculon
