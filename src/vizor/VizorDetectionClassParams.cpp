#include <vizor/VizorDetectionClassParams>

#include "VizorJson.h"

namespace vizor {

namespace {
namespace classkeys {
const QString id = QStringLiteral("detection_class_id");
const QString neuroType = QStringLiteral("neuro_type");
const QString sensitivity = QStringLiteral("sensitivity");
const QString maxDist = QStringLiteral("max_dist");
const QString rectMinSize = QStringLiteral("rect_min_size");
const QString rectMaxSize = QStringLiteral("rect_max_size");
const QString deadZoneXmin = QStringLiteral("dead_zone_xmin");
const QString deadZoneXmax = QStringLiteral("dead_zone_xmax");
const QString deadZoneYmin = QStringLiteral("dead_zone_ymin");
const QString deadZoneYmax = QStringLiteral("dead_zone_ymax");
const QString minTrackDuration = QStringLiteral("min_track_duration");
const QString forgetDelay = QStringLiteral("forget_delay");
const QString impulseMultiplier = QStringLiteral("impulse_multiplier");
const QString reidentification = QStringLiteral("reidentification");
} // namespace classkeys
} // namespace

bool DetectionClassParam::operator==(const DetectionClassParam& other) const
{
    return id == other.id && neuroType == other.neuroType && sensitivity == other.sensitivity
           && maxDist == other.maxDist && rectMinSize == other.rectMinSize && rectMaxSize == other.rectMaxSize
           && deadZoneXmin == other.deadZoneXmin && deadZoneXmax == other.deadZoneXmax
           && deadZoneYmin == other.deadZoneYmin && deadZoneYmax == other.deadZoneYmax
           && minTrackDuration == other.minTrackDuration && forgetDelay == other.forgetDelay
           && impulseMultiplier == other.impulseMultiplier && reidentification == other.reidentification;
}

bool DetectionClassParam::operator!=(const DetectionClassParam& other) const
{
    return !(*this == other);
}

} // namespace vizor

using namespace vizor;

template<>
QJsonValue ToJsonConverter<DetectionClassParam>::convert(const DetectionClassParam& value)
{
    namespace k = classkeys;
    json::JsonObjectBuilder builder;
    builder.add(k::id, jsonfields::asInt(value.id))
        .add(k::neuroType, value.neuroType)
        .add(k::sensitivity, value.sensitivity)
        .add(k::maxDist, value.maxDist)
        .add(k::rectMinSize, value.rectMinSize)
        .add(k::rectMaxSize, value.rectMaxSize)
        .add(k::deadZoneXmin, value.deadZoneXmin)
        .add(k::deadZoneXmax, value.deadZoneXmax)
        .add(k::deadZoneYmin, value.deadZoneYmin)
        .add(k::deadZoneYmax, value.deadZoneYmax)
        .add(k::minTrackDuration, value.minTrackDuration)
        .add(k::forgetDelay, value.forgetDelay)
        .add(k::impulseMultiplier, value.impulseMultiplier)
        .add(k::reidentification, value.reidentification);
    return QJsonValue(builder.m_object);
}

template<>
DetectionClassParam FromJsonConverter<DetectionClassParam>::get(const QJsonValue& json)
{
    namespace k = classkeys;
    using jsonfields::read;
    const QJsonObject object = FromJsonConverter<QJsonObject>::get(json);
    DetectionClassParam result;
    read(object, k::id, result.id);
    read(object, k::neuroType, result.neuroType);
    read(object, k::sensitivity, result.sensitivity);
    read(object, k::maxDist, result.maxDist);
    read(object, k::rectMinSize, result.rectMinSize);
    read(object, k::rectMaxSize, result.rectMaxSize);
    read(object, k::deadZoneXmin, result.deadZoneXmin);
    read(object, k::deadZoneXmax, result.deadZoneXmax);
    read(object, k::deadZoneYmin, result.deadZoneYmin);
    read(object, k::deadZoneYmax, result.deadZoneYmax);
    read(object, k::minTrackDuration, result.minTrackDuration);
    read(object, k::forgetDelay, result.forgetDelay);
    read(object, k::impulseMultiplier, result.impulseMultiplier);
    read(object, k::reidentification, result.reidentification);
    return result;
}
