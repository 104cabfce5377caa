#pragma once

#include <QString>

namespace oculon {

/// Names one kind of zone list.
struct GeoZoneTag
{
    /// Key of the list in its cache file and in the zone helpers' files; names it in log lines.
    const QString serializationTag;
    const QString broadcastType;
    const char* postRoute;
};

const GeoZoneTag blankZoneTag {QStringLiteral("blank_zones"), QStringLiteral("blank_zones"), "setBlankZones"};
const GeoZoneTag logicalZoneTag {QStringLiteral("logical_zones"), QStringLiteral("logical_zones"), "setLogicalZones"};

} // namespace oculon
