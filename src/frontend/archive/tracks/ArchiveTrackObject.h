#pragma once

#include <core/tracks/Track.h>

#include <optional>

namespace orvex {
namespace archive {
namespace frontend {

/// An archived track as the archive views hold it: the track as received and the flags only the
/// views know.
struct ArchiveTrackObject
{
    orvexcore::Track origin;
    bool selected = false;
    bool showInfo = false;
    /// Among the priority tracks; only the broadcast store sets it.
    bool priorityFlag = false;
    /// The point shown as current; empty: the last point.
    std::optional<int> currentPointIndex;
};

} // namespace frontend
} // namespace archive
} // namespace orvex
