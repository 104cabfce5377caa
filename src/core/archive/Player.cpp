#include "Player.h"

namespace orvex {
namespace archive {
namespace core {

PlayerSignals::PlayerSignals(QObject* parent)
    : QObject(parent)
{ }

} // namespace core
} // namespace archive
} // namespace orvex
