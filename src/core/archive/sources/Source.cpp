#include "Source.h"

namespace orvex {
namespace archive {
namespace core {

SourceSignals::SourceSignals(QObject* parent)
    : QObject(parent)
{ }

} // namespace core
} // namespace archive
} // namespace orvex
