#pragma once

#include <json/JsonComposer>
#include <json/JsonParser>

#include <QDate>

#include <vector>

namespace orvex {
namespace archive {
namespace core {

/// The days on which the archive holds tracks, in the server's order.
struct TrackDatesInfo
{
    struct Tag
    {
        static constexpr const char* dates = "dates";
    };

    using Dates = std::vector<QDate>;

    Dates dates;
};

} // namespace core
} // namespace archive
} // namespace orvex

template<>
QJsonValue
ToJsonConverter<orvex::archive::core::TrackDatesInfo>::convert(const orvex::archive::core::TrackDatesInfo& info);
/// "dates" is required.
template<>
orvex::archive::core::TrackDatesInfo
FromJsonConverter<orvex::archive::core::TrackDatesInfo>::get(const QJsonValue& json);
