#pragma once

#include <json/JsonComposer>
#include <json/JsonParser>

#include <QString>

#include <map>

namespace orvexcore {

/// Weights of a device service's target prioritizer: by zone, by object class, by radar data.
struct PrioritySettings
{
    using Weights = std::map<QString, double>;

    struct Tag
    {
        static const QString weights;
        static const QString zoneWeights;
        static const QString classWeights;
        static const QString radarDataWeights;
    };

    Weights zoneWeights;
    Weights classWeights;
    Weights radarDataWeights;

    bool operator==(const PrioritySettings& other) const;
    bool operator!=(const PrioritySettings& other) const;
};

} // namespace orvexcore

/// A table is an object of name and weight members; a member that is no number weighs 0.
template<>
struct ToJsonConverter<orvexcore::PrioritySettings::Weights, orvexcore::PrioritySettings::Weights>
{
    static QJsonValue convert(const orvexcore::PrioritySettings::Weights& weights);
};
template<>
struct FromJsonConverter<orvexcore::PrioritySettings::Weights, orvexcore::PrioritySettings::Weights>
{
    static orvexcore::PrioritySettings::Weights get(const QJsonValue& json);
};

template<>
QJsonValue ToJsonConverter<orvexcore::PrioritySettings>::convert(const orvexcore::PrioritySettings& value);
template<>
orvexcore::PrioritySettings FromJsonConverter<orvexcore::PrioritySettings>::get(const QJsonValue& json);
