#include <vizor/VizorTrackingData>

#include "VizorJson.h"

namespace vizor {

namespace {
const QString trackingModeKey = QStringLiteral("tracking_mode");
const QString objectTypeKey = QStringLiteral("object_type");
} // namespace

bool TrackingData::operator==(const TrackingData& other) const
{
    return trackingMode == other.trackingMode && objectType == other.objectType;
}

bool TrackingData::operator!=(const TrackingData& other) const
{
    return trackingMode != other.trackingMode || objectType != other.objectType;
}

} // namespace vizor

using namespace vizor;

template<>
QJsonValue ToJsonConverter<TrackingData>::convert(const TrackingData& value)
{
    json::JsonObjectBuilder builder;
    builder.add(trackingModeKey, jsonfields::asInt(value.trackingMode))
        .add(objectTypeKey, jsonfields::asInt(value.objectType));
    return QJsonValue(builder.m_object);
}

template<>
TrackingData FromJsonConverter<TrackingData>::get(const QJsonValue& json)
{
    const QJsonObject object = FromJsonConverter<QJsonObject>::get(json);
    TrackingData result{};
    jsonfields::read(object, trackingModeKey, result.trackingMode);
    jsonfields::read(object, objectTypeKey, result.objectType);
    return result;
}
