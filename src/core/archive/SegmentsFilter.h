#pragma once

#include "core/ID.h"

#include <json/JsonComposer>
#include <json/JsonParser>

#include <QDateTime>

namespace orvex {
namespace archive {
namespace core {

/// Asks for the recorded segments of one device in an interval. The times are written in the
/// time specification they hold; the views hand in UTC.
struct SegmentsFilter
{
    struct Tag
    {
        static constexpr const char* begin = "begin";
        static constexpr const char* end = "end";
        static constexpr const char* deviceId = "device_id";
    };

    QDateTime begin;
    QDateTime end;
    orvexcore::DeviceID deviceId;
};

} // namespace core
} // namespace archive
} // namespace orvex

template<>
QJsonValue
ToJsonConverter<orvex::archive::core::SegmentsFilter>::convert(const orvex::archive::core::SegmentsFilter& filter);
/// "device_id", "begin" and "end" are required.
template<>
orvex::archive::core::SegmentsFilter
FromJsonConverter<orvex::archive::core::SegmentsFilter>::get(const QJsonValue& json);
