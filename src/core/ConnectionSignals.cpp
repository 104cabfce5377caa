#include "core/ConnectionSignals.h"

namespace orvexcore {

ConnectionSignals::ConnectionSignals(QObject* parent)
    : QObject(parent)
{ }

} // namespace orvexcore
