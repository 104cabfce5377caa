#pragma once

#include <QObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace oculon {

/// What the upload and download workers share: the stop request and the wait for the answers to
/// the parts requested. Every part request carries a number; answers count only in the order of
/// the requests, and only for requests of the running series. A request asked again is one
/// awaited request with several numbers: the first answer to any of them counts. The answer
/// setters wake the worker at once; a pass of the wait lasts at most the poll interval, so a stop
/// is seen soon as well.
class ControllerTransferWorker : public QObject
{
    Q_OBJECT

public:
    /// Default limit of the wait for one part's answer.
    static constexpr std::chrono::milliseconds defaultAnswerTimeout {20000};
    /// Default length of one pass of the wait.
    static constexpr std::chrono::milliseconds defaultPollInterval {50};

    explicit ControllerTransferWorker(QObject* parent = nullptr);

    /// Sets or clears the stop request.
    void setBreakFlag(bool flag);
    bool breakFlag() const { return m_breakFlag.load(); }
    /// Shorter waits for tests.
    void setTimings(std::chrono::milliseconds answerTimeout, std::chrono::milliseconds pollInterval);

    /// Marks the worker busy; false when a transfer already runs on it. GUI thread.
    bool tryReserve();
    /// tryReserve, waiting up to \a limit for a transfer task that is only ending: one whose
    /// outcome has been given, but whose thread has not returned yet.
    bool reserveWithin(std::chrono::milliseconds limit);
    /// True from tryReserve until the transfer task has ended.
    bool isBusy() const { return m_busy.load(); }
    /// Ends the reservation; called by the transfer task when it is over.
    void release();

protected:
    enum class WaitResult { Answered, Failed, Stopped, TimedOut };

    /// Starts a new series of one request and returns its number: answers to every earlier
    /// request no longer count.
    std::uint64_t nextRequest();
    /// Adds a request behind those still unanswered and returns its number: it is made ready
    /// while the one before it travels, and its answer counts once that one's has come.
    std::uint64_t followingRequest();
    /// Asks again for what the request awaited now (the only one unanswered) asked for, and
    /// returns the new try's number. The agent's connection sends one request at a time, so the
    /// new try goes out only once the try before it has been answered: that answer, late as it
    /// is, still counts, else an agent slower than the wait could never deliver the part.
    std::uint64_t repeatRequest();
    /// Wakes the wait when \a request is (a try of) the next one to be answered; false (and
    /// nothing changes) otherwise. \a store runs under the lock before the wake-up.
    template<typename Store>
    bool answer(std::uint64_t request, Store&& store)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (request <= m_answeredUpTo || request > m_answeredUpTo + 1 + m_repeats || request > m_issued)
                return false;
            store();
            m_answeredUpTo += 1 + m_repeats; // every try of it is answered
            m_repeats = 0;
        }
        m_condition.notify_all();
        return true;
    }
    /// The answer to \a request came and reports a failure; false (and nothing changes) when
    /// \a request is not the one awaited now, or not its latest try: a later try may still succeed.
    bool failAnswer(std::uint64_t request);
    /// Waits for the answer to \a request, the stop request or the time-out, whichever comes
    /// first. A failed answer ends the wait at once when \a failureEndsWait, else at the time-out;
    /// either way the result is Failed.
    WaitResult waitForAnswer(std::uint64_t request, bool failureEndsWait = true);

    std::mutex m_mutex;

private:
    std::atomic<bool> m_breakFlag {false};
    std::atomic<bool> m_busy {false};
    /// Under the mutex: the last request made, and the last one answered or given up.
    std::uint64_t m_issued = 0;
    std::uint64_t m_answeredUpTo = 0;
    /// Under the mutex: how many further tries the next request to be answered has had; they
    /// are numbered right after it.
    std::uint64_t m_repeats = 0;
    /// Under the mutex: the last request whose answer reported a failure.
    std::uint64_t m_failed = 0;
    std::condition_variable m_condition;
    std::atomic<std::int64_t> m_answerTimeoutMs {defaultAnswerTimeout.count()};
    std::atomic<std::int64_t> m_pollIntervalMs {defaultPollInterval.count()};
};

} // namespace oculon
