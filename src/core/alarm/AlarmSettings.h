#pragma once

#include <json/JsonComposer>
#include <json/JsonParser>

namespace orvexcore {

/// Thresholds of the medium and the high alarm level; no range and no order is imposed.
struct AlarmSettings
{
    double mediumThreshold = 0.0;
    double highThreshold = 0.0;

    /// Both thresholds exactly equal (a NaN threshold never is).
    bool operator==(const AlarmSettings& other) const;
    bool operator!=(const AlarmSettings& other) const;
};

} // namespace orvexcore

template<>
QJsonValue ToJsonConverter<orvexcore::AlarmSettings>::convert(const orvexcore::AlarmSettings& settings);
template<>
orvexcore::AlarmSettings FromJsonConverter<orvexcore::AlarmSettings>::get(const QJsonValue& json);
