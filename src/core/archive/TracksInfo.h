#pragma once

#include "core/tracks/Track.h"

#include <json/JsonComposer>
#include <json/JsonParser>

#include <QList>

namespace orvex {
namespace archive {
namespace core {

/// One chunk of the tracks a search matched, beside the number of all matching tracks.
struct TracksInfo
{
    struct Tag
    {
        static constexpr const char* tracks = "tracks";
        static constexpr const char* allTracksCount = "all_tracks_count";
    };

    using Tracks = QList<orvexcore::Track>;

    Tracks tracks;
    int allTracksCount = 0;
};

} // namespace core
} // namespace archive
} // namespace orvex

template<>
QJsonValue ToJsonConverter<orvex::archive::core::TracksInfo>::convert(const orvex::archive::core::TracksInfo& info);
/// Both keys optional: absent or null gives no tracks and a count of 0.
template<>
orvex::archive::core::TracksInfo FromJsonConverter<orvex::archive::core::TracksInfo>::get(const QJsonValue& json);
