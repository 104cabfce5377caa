#include "core/priority/PrioritySettings.h"

namespace orvexcore {

const QString PrioritySettings::Tag::weights = QStringLiteral("weights");
const QString PrioritySettings::Tag::zoneWeights = QStringLiteral("zones");
const QString PrioritySettings::Tag::classWeights = QStringLiteral("class");
const QString PrioritySettings::Tag::radarDataWeights = QStringLiteral("radarData");

bool PrioritySettings::operator==(const PrioritySettings& other) const
{
    // std::map compares entry by entry with ==, so a NaN weight is never equal and 0 == -0.
    return zoneWeights == other.zoneWeights && classWeights == other.classWeights
        && radarDataWeights == other.radarDataWeights;
}

bool PrioritySettings::operator!=(const PrioritySettings& other) const
{
    return !(*this == other);
}

} // namespace orvexcore

using orvexcore::PrioritySettings;

QJsonValue ToJsonConverter<PrioritySettings::Weights>::convert(const PrioritySettings::Weights& weights)
{
    QJsonObject object;
    for (const auto& [name, weight] : weights)
        object.insert(name, weight);
    return object;
}

PrioritySettings::Weights FromJsonConverter<PrioritySettings::Weights>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    PrioritySettings::Weights weights;
    for (auto it = object.begin(); it != object.end(); ++it)
        weights.emplace(it.key(), it.value().isDouble() ? it.value().toDouble() : 0.0);
    return weights;
}

template<>
QJsonValue ToJsonConverter<PrioritySettings>::convert(const PrioritySettings& value)
{
    QJsonObject weights;
    weights.insert(PrioritySettings::Tag::zoneWeights, json::toValue(value.zoneWeights));
    weights.insert(PrioritySettings::Tag::classWeights, json::toValue(value.classWeights));
    weights.insert(PrioritySettings::Tag::radarDataWeights, json::toValue(value.radarDataWeights));
    QJsonObject object;
    object.insert(PrioritySettings::Tag::weights, weights);
    return object;
}

template<>
PrioritySettings FromJsonConverter<PrioritySettings>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    const auto weights = json::fromObject<QJsonObject>(object, PrioritySettings::Tag::weights);
    PrioritySettings result;
    result.zoneWeights = json::fromObject<PrioritySettings::Weights>(weights, PrioritySettings::Tag::zoneWeights);
    result.classWeights = json::fromObject<PrioritySettings::Weights>(weights, PrioritySettings::Tag::classWeights);
    result.radarDataWeights
        = json::fromObject<PrioritySettings::Weights>(weights, PrioritySettings::Tag::radarDataWeights);
    return result;
}
