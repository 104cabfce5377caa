#include "Collector.h"

namespace orvex {
namespace archive {
namespace core {
namespace segments {

QObjectCollector::QObjectCollector(QObject* parent)
    : QObject(parent)
{ }

} // namespace segments
} // namespace core
} // namespace archive
} // namespace orvex
