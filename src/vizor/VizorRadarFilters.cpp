#include <vizor/VizorRadarFilters>

#include "VizorJson.h"

namespace vizor {

namespace {
namespace radarkeys {
const QString enableAir = QStringLiteral("enable_air_range");
const QString enableGround = QStringLiteral("enable_ground_range");
const QString enableDist = QStringLiteral("enable_dist_range");
const QString enableAmp = QStringLiteral("enable_amp_range");
const QString enableSpeed = QStringLiteral("enable_speed_range");
const QString minAir = QStringLiteral("min_air");
const QString maxAir = QStringLiteral("max_air");
const QString minGround = QStringLiteral("min_ground");
const QString maxGround = QStringLiteral("max_ground");
const QString minAmp = QStringLiteral("min_amp");
const QString maxAmp = QStringLiteral("max_amp");
const QString minSpeed = QStringLiteral("min_speed");
const QString maxSpeed = QStringLiteral("max_speed");
const QString minDist = QStringLiteral("min_target_distance");
const QString maxDist = QStringLiteral("max_target_distance");
const QString minTrackQuality = QStringLiteral("min_track_quality");
const QString minNMeasures = QStringLiteral("min_n_measures");
const QString offsetX = QStringLiteral("global_offset_x");
const QString offsetYAir = QStringLiteral("global_offset_y_air_target");
const QString offsetYGround = QStringLiteral("global_offset_y_ground_target");
const QString offsetsX = QStringLiteral("offsets_x");
const QString offsetsY = QStringLiteral("offsets_y");
const QString sortAlg = QStringLiteral("sort_alg");
const QString enableNMeasuresRange = QStringLiteral("enable_n_measures_range");
const QString enableTrackQualityRange = QStringLiteral("enable_track_quality_range");
const QString writeAll = QStringLiteral("write_all");
const QString sectors = QStringLiteral("sectors");
} // namespace radarkeys
} // namespace

bool RadarFilters::operator==(const RadarFilters& other) const
{
    return enableAir == other.enableAir && enableGround == other.enableGround && enableDist == other.enableDist
           && enableAmp == other.enableAmp && enableSpeed == other.enableSpeed && minAir == other.minAir
           && maxAir == other.maxAir && minGround == other.minGround && maxGround == other.maxGround
           && minAmp == other.minAmp && maxAmp == other.maxAmp && minSpeed == other.minSpeed
           && maxSpeed == other.maxSpeed && minDist == other.minDist && maxDist == other.maxDist
           && minTrackQuality == other.minTrackQuality && minNMeasures == other.minNMeasures
           && offsetX == other.offsetX && offsetYAir == other.offsetYAir && offsetYGround == other.offsetYGround
           && offsetsX == other.offsetsX && offsetsY == other.offsetsY && sortAlg == other.sortAlg
           && enableNMeasuresRange == other.enableNMeasuresRange
           && enableTrackQualityRange == other.enableTrackQualityRange && writeAll == other.writeAll
           && sectors == other.sectors;
}

bool RadarFilters::operator!=(const RadarFilters& other) const
{
    return !(*this == other);
}

} // namespace vizor

using namespace vizor;

template<>
QJsonValue ToJsonConverter<RadarFilters>::convert(const RadarFilters& value)
{
    namespace k = radarkeys;
    json::JsonObjectBuilder builder;
    builder.add(k::enableAir, value.enableAir)
        .add(k::enableGround, value.enableGround)
        .add(k::enableDist, value.enableDist)
        .add(k::enableAmp, value.enableAmp)
        .add(k::enableSpeed, value.enableSpeed)
        .add(k::minAir, value.minAir)
        .add(k::maxAir, value.maxAir)
        .add(k::minGround, value.minGround)
        .add(k::maxGround, value.maxGround)
        .add(k::minAmp, value.minAmp)
        .add(k::maxAmp, value.maxAmp)
        .add(k::minSpeed, value.minSpeed)
        .add(k::maxSpeed, value.maxSpeed)
        .add(k::minDist, value.minDist)
        .add(k::maxDist, value.maxDist)
        .add(k::minTrackQuality, value.minTrackQuality)
        .add(k::minNMeasures, value.minNMeasures)
        .add(k::offsetX, value.offsetX)
        .add(k::offsetYAir, value.offsetYAir)
        .add(k::offsetYGround, value.offsetYGround)
        .add(k::offsetsX, value.offsetsX)
        .add(k::offsetsY, value.offsetsY)
        .add(k::sortAlg, jsonfields::asInt(value.sortAlg))
        .add(k::enableNMeasuresRange, value.enableNMeasuresRange)
        .add(k::enableTrackQualityRange, value.enableTrackQualityRange)
        .add(k::writeAll, value.writeAll)
        .add(k::sectors, value.sectors);
    return QJsonValue(builder.m_object);
}

template<>
RadarFilters FromJsonConverter<RadarFilters>::get(const QJsonValue& json)
{
    namespace k = radarkeys;
    using jsonfields::read;
    const QJsonObject object = FromJsonConverter<QJsonObject>::get(json);
    RadarFilters result;
    read(object, k::enableAir, result.enableAir);
    read(object, k::enableGround, result.enableGround);
    read(object, k::enableDist, result.enableDist);
    read(object, k::enableAmp, result.enableAmp);
    read(object, k::enableSpeed, result.enableSpeed);
    read(object, k::minAir, result.minAir);
    read(object, k::maxAir, result.maxAir);
    read(object, k::minGround, result.minGround);
    read(object, k::maxGround, result.maxGround);
    read(object, k::minAmp, result.minAmp);
    read(object, k::maxAmp, result.maxAmp);
    read(object, k::minSpeed, result.minSpeed);
    read(object, k::maxSpeed, result.maxSpeed);
    read(object, k::minDist, result.minDist);
    read(object, k::maxDist, result.maxDist);
    read(object, k::minTrackQuality, result.minTrackQuality);
    read(object, k::minNMeasures, result.minNMeasures);
    read(object, k::offsetX, result.offsetX);
    read(object, k::offsetYAir, result.offsetYAir);
    read(object, k::offsetYGround, result.offsetYGround);
    read(object, k::offsetsX, result.offsetsX);
    read(object, k::offsetsY, result.offsetsY);
    read(object, k::sortAlg, result.sortAlg);
    read(object, k::enableNMeasuresRange, result.enableNMeasuresRange);
    read(object, k::enableTrackQualityRange, result.enableTrackQualityRange);
    read(object, k::writeAll, result.writeAll);
    read(object, k::sectors, result.sectors);
    return result;
}
