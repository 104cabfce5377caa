#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QWaitCondition>

#include <optional>

namespace orvex {
namespace archive {
namespace client {

/// Hands one delivery from the thread that receives a reply to the task that waits for it. A
/// delivery made before the wait begins is kept, so the order of the two never matters.
template<typename ObjectType>
class ConditionWrapper
{
public:
    using Lock = QMutexLocker;

    /// A reply, or the error code of a request that brought none (the reply then stays default).
    struct Delivery
    {
        ObjectType reply;
        std::optional<int> errorCode;
    };

    Lock lock() { return Lock(&m_mutex); }

    void setResult(const ObjectType& value) { store(Delivery {value, std::nullopt}); }
    void setError(int code) { store(Delivery {ObjectType(), code}); }

    void notify() { m_conditionVariable.wakeAll(); }

    /// Waits for a delivery, takes it out and returns it.
    Delivery waitResult()
    {
        Lock locker = lock();
        while (!m_resultOpt)
            m_conditionVariable.wait(&m_mutex);
        Delivery delivery = std::move(*m_resultOpt);
        m_resultOpt.reset();
        return delivery;
    }

private:
    void store(Delivery delivery)
    {
        Lock locker = lock();
        m_resultOpt = std::move(delivery);
        notify();
    }

    QMutex m_mutex;
    QWaitCondition m_conditionVariable;
    std::optional<Delivery> m_resultOpt;
};

} // namespace client
} // namespace archive
} // namespace orvex
