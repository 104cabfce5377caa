#pragma once

#include "core/archive/Collector.h"

#include <QThread>

#include <memory>

namespace orvex {
namespace archive {
namespace core {

/// Runs a collector on a worker thread that the caller owns and starts; the wrapper and its
/// signals stay on the creating thread.
class ThreadedCollector : public QObjectCollector
{
    Q_OBJECT

public:
    using CollectorPtr = std::unique_ptr<QObjectCollector>;

    ThreadedCollector(CollectorPtr collector, QThread& collectorThread, QObject* parent = nullptr);
    /// Deletes the inner collector on its worker thread while that thread runs (waiting for it),
    /// at once otherwise.
    ~ThreadedCollector() override;

    /// Posted to the worker thread; returns at once.
    void collect() override;
    /// Posted to the worker thread; returns at once.
    void stop() override;
    CollectorSignalsPin collectorSignals() const override;

private:
    CollectorPtr m_collector;
    CollectorSignals* m_collectorSignals;
};

} // namespace core
} // namespace archive
} // namespace orvex
