#pragma once

#include "core/archive/segments/Segment.h"

namespace orvex {
namespace archive {
namespace core {

/// The recorded segments of an interval, in the server's order.
struct SegmentsInfo
{
    struct Tag
    {
        static constexpr const char* segments = "segments";
    };

    segments::Segments segments;
};

} // namespace core
} // namespace archive
} // namespace orvex

template<>
QJsonValue ToJsonConverter<orvex::archive::core::SegmentsInfo>::convert(const orvex::archive::core::SegmentsInfo& info);
/// "segments" is required.
template<>
orvex::archive::core::SegmentsInfo FromJsonConverter<orvex::archive::core::SegmentsInfo>::get(const QJsonValue& json);
