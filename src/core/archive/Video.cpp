#include "Video.h"

namespace orvex {
namespace archive {
namespace core {

VideoSignals::VideoSignals(QObject* parent)
    : QObject(parent)
{ }

} // namespace core
} // namespace archive
} // namespace orvex
