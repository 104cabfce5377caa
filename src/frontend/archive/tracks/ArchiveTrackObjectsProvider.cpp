#include "frontend/archive/tracks/ArchiveTrackObjectsProvider.h"

namespace orvex {
namespace archive {
namespace frontend {

ArchiveTrackObjectsProvider::ArchiveTrackObjectsProvider(QObject* parent)
    : QObject(parent)
{ }

ArchiveTrackObjectsProvider::~ArchiveTrackObjectsProvider() = default;

} // namespace frontend
} // namespace archive
} // namespace orvex
