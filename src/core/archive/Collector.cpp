#include "Collector.h"

namespace orvex {
namespace archive {
namespace core {

CollectorSignals::CollectorSignals(QObject* parent)
    : QObject(parent)
{ }

BufferStorageManagerSignals::BufferStorageManagerSignals(QObject* parent)
    : QObject(parent)
{ }

QObjectCollector::QObjectCollector(QObject* parent)
    : QObject(parent)
{ }

} // namespace core
} // namespace archive
} // namespace orvex
