#pragma once

#include <json/JsonComposer>
#include <json/JsonParser>

#include <array>

namespace orvexcore {

/// The jammer scan of one radar: a level per frequency channel, channel 0 at 5640 MHz and each
/// next one 18 MHz higher.
struct JammerData
{
    static constexpr std::size_t channelCount = 16;
    using Levels = std::array<double, channelCount>;

    Levels levels {};
};

} // namespace orvexcore

template<>
QJsonValue ToJsonConverter<orvexcore::JammerData>::convert(const orvexcore::JammerData& data);
/// "levels" must be an array of exactly 16 numbers.
template<>
orvexcore::JammerData FromJsonConverter<orvexcore::JammerData>::get(const QJsonValue& json);
