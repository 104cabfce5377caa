#include "SourceManager.h"

namespace orvex {
namespace archive {
namespace core {

SourceManagerSignals::SourceManagerSignals(QObject* parent)
    : QObject(parent)
{ }

} // namespace core
} // namespace archive
} // namespace orvex
