#pragma once

#include <core/devices/DeviceUnitType.h>
#include <core/tracks/Track.h>
#include <core/tracks/TrackOp.h>

#include <optional>

/// A live target as the client presents it: the core track and the flags only the client knows.
struct TrackObject
{
    orvexcore::Track origin;
    /// The velocities of origin's points, summed as points are merged in: every change of the
    /// points goes through the store, which keeps this in step.
    orvexcore::VelocitySum velocities;
    /// The path of origin's points, kept in step the same way: a map line takes it at every update.
    orvexcore::TrackPathCache path;
    bool selected = false;
    bool priorityFlag = false;
    /// The camera of the track's device reports this track in its current track list.
    bool camera = false;
    /// No longer live: kept because it carries alarm events (or an archived track).
    bool cached = false;
    /// A combiner unit of the same device derived a track from this one.
    bool hasDerivative = false;
    orvexcore::DeviceUnitType::Value deviceUnitType = orvexcore::DeviceUnitType::UNDEFINED;
    /// The point presented as the current position; empty: the last point.
    std::optional<int> currentPointIndex;
};
