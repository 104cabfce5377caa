#include "frontend/tracks/TrackObjectsProvider.h"

namespace oculon {

TrackObjectsProvider::TrackObjectsProvider(QObject* parent)
    : QObject(parent)
{ }

TrackObjectsProvider::~TrackObjectsProvider() = default;

void TrackObjectsProvider::setAlarmRowsCheck(AlarmRowsCheck) { }

} // namespace oculon
