#pragma once

#include "core/ID.h"

#include <json/JsonComposer>
#include <json/JsonParser>

#include <QTimeZone>

namespace orvex {
namespace archive {
namespace core {

/// Asks for the days that hold tracks of one device, counted in a time zone.
struct TrackDatesFilter
{
    struct Tag
    {
        static constexpr const char* deviceId = "device_id";
        static constexpr const char* timeZone = "time_zone";
    };

    using DeviceId = orvexcore::DeviceID;

    DeviceId deviceId;
    QTimeZone timeZone = QTimeZone::systemTimeZone();
};

} // namespace core
} // namespace archive
} // namespace orvex

/// "time_zone" holds the Base64 of the zone's IANA identifier (empty for an invalid zone).
template<>
QJsonValue
ToJsonConverter<orvex::archive::core::TrackDatesFilter>::convert(const orvex::archive::core::TrackDatesFilter& filter);
/// Both keys optional; the zone is always replaced by the one read, so an absent or unknown
/// identifier gives an invalid zone, not the system's.
template<>
orvex::archive::core::TrackDatesFilter
FromJsonConverter<orvex::archive::core::TrackDatesFilter>::get(const QJsonValue& json);
