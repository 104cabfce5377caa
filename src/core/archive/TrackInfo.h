#pragma once

#include "core/tracks/Track.h"

#include <json/JsonComposer>
#include <json/JsonParser>

#include <optional>

namespace orvex {
namespace archive {
namespace core {

/// The answer of a search for one track by its id.
struct TrackInfo
{
    struct Tag
    {
        static constexpr const char* track = "track";
    };

    using TrackOpt = std::optional<orvexcore::Track>;

    TrackOpt trackOpt;
};

} // namespace core
} // namespace archive
} // namespace orvex

/// {"track": ...} with a track, {} without one, so that what is written reads back.
template<>
QJsonValue ToJsonConverter<orvex::archive::core::TrackInfo>::convert(const orvex::archive::core::TrackInfo& info);
/// An object; a "track" key, when present, must hold a track object (null fails).
template<>
orvex::archive::core::TrackInfo FromJsonConverter<orvex::archive::core::TrackInfo>::get(const QJsonValue& json);
