#pragma once

#include "core/archive/segments/Date.h"

namespace orvex {
namespace archive {
namespace core {

/// The recorded days per kind of recording, in the server's order.
struct DatesInfo
{
    struct Tag
    {
        static constexpr const char* dates = "dates";
    };

    segments::Dates dates;
};

} // namespace core
} // namespace archive
} // namespace orvex

template<>
QJsonValue ToJsonConverter<orvex::archive::core::DatesInfo>::convert(const orvex::archive::core::DatesInfo& info);
/// "dates" is required.
template<>
orvex::archive::core::DatesInfo FromJsonConverter<orvex::archive::core::DatesInfo>::get(const QJsonValue& json);
