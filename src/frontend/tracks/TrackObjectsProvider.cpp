#include "frontend/tracks/TrackObjectsProvider.h"

namespace oculon {

TrackObjectsProvider::TrackObjectsProvider(QObject* parent)
    : QObject(parent)
{ }

TrackObjectsProvider::~TrackObjectsProvider() = default;

} // namespace oculon
