#include "core/tracks/TrackPointsSignals.h"

namespace orvexcore {

TrackPointsSignals::TrackPointsSignals(QObject* parent)
    : QObject(parent)
{
}

TrackPointsSignals::~TrackPointsSignals() = default;

} // namespace orvexcore
