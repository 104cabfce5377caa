#include "ThreadedCollector.h"

#include <QSemaphore>

#include <memory>

namespace orvex {
namespace archive {
namespace core {

ThreadedCollector::ThreadedCollector(CollectorPtr collector, QThread& collectorThread, QObject* parent)
    : QObjectCollector(parent)
    , m_collector(std::move(collector))
    , m_collectorSignals(new CollectorSignals(this))
{
    const CollectorSignals* inner = m_collector->collectorSignals();
    connect(inner, &CollectorSignals::collecting, m_collectorSignals, &CollectorSignals::collecting);
    connect(inner, &CollectorSignals::stopped, m_collectorSignals, &CollectorSignals::stopped);
    m_collector->moveToThread(&collectorThread);
}

ThreadedCollector::~ThreadedCollector()
{
    QObjectCollector* inner = m_collector.release();
    QThread* thread = inner->thread();
    if (thread == QThread::currentThread() || !thread->isRunning()) {
        delete inner;
        return;
    }
    // The worker may be inside one of the collector's operations right now: the collector dies
    // there, between two of its events. The wait ends also when the thread stops without
    // taking the deletion, and the collector is then deleted here.
    const auto deleted = std::make_shared<QSemaphore>();
    connect(
        inner, &QObject::destroyed, inner, [deleted] { deleted->release(); }, Qt::DirectConnection);
    inner->deleteLater();
    while (!deleted->tryAcquire(1, 20)) {
        if (!thread->isRunning()) {
            if (!deleted->tryAcquire())
                delete inner;
            return;
        }
    }
}

void ThreadedCollector::collect()
{
    QObjectCollector* inner = m_collector.get();
    QMetaObject::invokeMethod(
        inner, [inner] { inner->collect(); }, Qt::QueuedConnection);
}

void ThreadedCollector::stop()
{
    QObjectCollector* inner = m_collector.get();
    QMetaObject::invokeMethod(
        inner, [inner] { inner->stop(); }, Qt::QueuedConnection);
}

Collector::CollectorSignalsPin ThreadedCollector::collectorSignals() const
{
    return m_collectorSignals;
}

} // namespace core
} // namespace archive
} // namespace orvex
