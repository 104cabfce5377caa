#include "MultiCollector.h"

namespace orvex {
namespace archive {
namespace core {

MultiCollector::MultiCollector(Collectors collectors, QObject* parent)
    : QObjectCollector(parent)
    , m_collectors(std::move(collectors))
    , m_collectorSignals(new CollectorSignals(this))
{
    for (const auto& collector : m_collectors) {
        const CollectorSignals* inner = collector->collectorSignals();
        connect(inner, &CollectorSignals::collecting, m_collectorSignals, &CollectorSignals::collecting);
        connect(inner, &CollectorSignals::stopped, m_collectorSignals, &CollectorSignals::stopped);
    }
}

MultiCollector::~MultiCollector()
{
    // First to last, as they were given.
    for (auto& collector : m_collectors)
        collector.reset();
}

void MultiCollector::collect()
{
    for (const auto& collector : m_collectors)
        collector->collect();
}

void MultiCollector::stop()
{
    for (const auto& collector : m_collectors)
        collector->stop();
}

Collector::CollectorSignalsPin MultiCollector::collectorSignals() const
{
    return m_collectorSignals;
}

} // namespace core
} // namespace archive
} // namespace orvex
