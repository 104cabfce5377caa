#pragma once

#include <QObject>

namespace orvex {
namespace archive {
namespace core {
namespace segments {

/// Records the segments of the archive.
class Collector
{
public:
    virtual ~Collector() = default;

    virtual void collect() = 0;
    virtual void stop() = 0;
};

/// A segment collector that can live on another thread and be reached by queued calls.
class QObjectCollector : public QObject, public Collector
{
    Q_OBJECT

public:
    explicit QObjectCollector(QObject* parent = nullptr);
};

} // namespace segments
} // namespace core
} // namespace archive
} // namespace orvex
