#pragma once

#include <gsl/pointers>

#include <QDateTime>
#include <QObject>

namespace orvex {
namespace archive {
namespace core {

/// The signals of a collector; only the collector that owns the holder emits them.
class CollectorSignals : public QObject
{
    Q_OBJECT

public:
    explicit CollectorSignals(QObject* parent = nullptr);

signals:
    void collecting(const QDateTime& timestamp);
    void stopped(const QDateTime& timestamp);
};

/// Announces that a removal of stored buffers has completed.
class BufferStorageManagerSignals : public QObject
{
    Q_OBJECT

public:
    explicit BufferStorageManagerSignals(QObject* parent = nullptr);

signals:
    void removeBuffersCompleted();
};

/// Records archive data between collect() and stop().
class Collector
{
public:
    using CollectorSignalsPin = gsl::not_null<const CollectorSignals*>;

    virtual ~Collector() = default;

    virtual void collect() = 0;
    virtual void stop() = 0;
    /// Never null; lives as long as the collector.
    virtual CollectorSignalsPin collectorSignals() const = 0;
};

/// A collector that can live on another thread and be reached by queued calls.
class QObjectCollector : public QObject, public Collector
{
    Q_OBJECT

public:
    explicit QObjectCollector(QObject* parent = nullptr);
};

} // namespace core
} // namespace archive
} // namespace orvex
