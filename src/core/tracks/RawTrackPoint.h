#pragma once

#include <vector>

namespace orvexcore {

/// A raw measurement as a unit reports it before tracking. No part of the client fills one yet.
struct RawTrackPoint
{
};

using RawTrackPointList = std::vector<RawTrackPoint>;

} // namespace orvexcore
