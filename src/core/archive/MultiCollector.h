#pragma once

#include "core/archive/Collector.h"

#include <memory>
#include <vector>

namespace orvex {
namespace archive {
namespace core {

/// Drives a list of collectors as one, on the calling thread; their signals pass through as they come.
class MultiCollector : public QObjectCollector
{
    Q_OBJECT

public:
    using Collectors = std::vector<std::unique_ptr<Collector>>;

    explicit MultiCollector(Collectors collectors, QObject* parent = nullptr);
    ~MultiCollector() override;

    void collect() override;
    void stop() override;
    CollectorSignalsPin collectorSignals() const override;

private:
    Collectors m_collectors;
    CollectorSignals* m_collectorSignals;
};

} // namespace core
} // namespace archive
} // namespace orvex
