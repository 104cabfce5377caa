#pragma once

#include "core/radar/RadarWorkzone.h"

#include <QtGlobal>

#include <array>
#include <optional>
#include <utility>

/// Geometry around a radar: polar points, cells of the bit field (4 m deep, 1 degree wide),
/// blank zone pivots and plane coordinates (azimuth 0 on +y, growing clockwise), and the visible
/// extent of a work zone.
namespace oculon {
namespace BitfieldUtils {

struct PolarPoint
{
    using Radius = RadarWorkzone::Radius;
    using Azimuth = RadarWorkzone::Azimuth;

    Radius radius = 0;
    Azimuth azimuth = 0;
};

struct BitfieldIndex
{
    using Radius = quint32;
    using Azimuth = qint32;

    static constexpr Radius radiusStep = 4;
    static constexpr Azimuth azimuthStep = 1;

    Radius radius = 0;
    Azimuth azimuth = 0;
};

/// x first, y second, in metres.
using CartesianPoint = std::array<double, 2>;
/// Azimuth in whole degrees, radius in whole metres.
using BlankZonePivot = std::pair<qint32, quint32>;
using OptionalRadarRadius = std::optional<double>;
using OptionalRadarAzimuth = std::optional<double>;

CartesianPoint polarToCartesian(const PolarPoint& point);
CartesianPoint bitfieldIndexToCartesian(const BitfieldIndex& index);
/// Floors both coordinates; the azimuth is not wrapped into 0 to 360.
BitfieldIndex polarToBitfieldIndex(const PolarPoint& point);
/// The cell's corner nearest to the radar at its lower azimuth edge.
PolarPoint bitfieldIndexToPolar(const BitfieldIndex& index);
/// Truncates both coordinates toward zero.
BlankZonePivot polarToBlankZonePivot(const PolarPoint& point);
BlankZonePivot bitfieldIndexToBlankZonePivot(const BitfieldIndex& index);

/// Extents over the enabled zones of the enabled sectors; empty when there is none. Azimuths are
/// the zones' stored values, relative to their own sectors.
OptionalRadarRadius maxVisibleRadius(const RadarWorkzone& workzone);
OptionalRadarRadius minVisibleRadius(const RadarWorkzone& workzone);
OptionalRadarAzimuth maxVisibleAzimuth(const RadarWorkzone& workzone);
OptionalRadarAzimuth minVisibleAzimuth(const RadarWorkzone& workzone);

/// Extents over the enabled zones of one sector; empty when none is enabled.
OptionalRadarRadius maxVisibleRadius(const RadarWorkzone::SectorData& sector);
OptionalRadarRadius minVisibleRadius(const RadarWorkzone::SectorData& sector);
OptionalRadarAzimuth maxVisibleAzimuth(const RadarWorkzone::SectorData& sector);
OptionalRadarAzimuth minVisibleAzimuth(const RadarWorkzone::SectorData& sector);

} // namespace BitfieldUtils
} // namespace oculon
