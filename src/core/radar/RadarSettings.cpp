#include "core/radar/RadarSettings.h"

namespace orvexcore {

const QString RadarSettings::Tag::model = QStringLiteral("model");
const QString RadarSettings::Tag::id = QStringLiteral("id");
const QString RadarSettings::Tag::workzone = QStringLiteral("workzone");
const QString RadarSettings::Tag::position = QStringLiteral("position");
const QString RadarSettings::Tag::monitoringMode = QStringLiteral("monitoring_mode");
const QString RadarSettings::Tag::address = QStringLiteral("address");
const QString RadarSettings::Tag::connectionOn = QStringLiteral("connection_on");
const QString RadarSettings::Tag::powerOn = QStringLiteral("power_on");
const QString RadarSettings::Tag::frequency = QStringLiteral("frequency");
const QString RadarSettings::Tag::sensitivity = QStringLiteral("sensitivity");
const QString RadarSettings::Tag::extrapolTime = QStringLiteral("extrapol_time");
const QString RadarSettings::Tag::thresholdControl = QStringLiteral("threshold_control");
const QString RadarSettings::Tag::amplitudeThreshold = QStringLiteral("amplitude_threshold");
const QString RadarSettings::Tag::velocityThreshold = QStringLiteral("velocity_threshold");
const QString RadarSettings::Tag::classifierParams = QStringLiteral("classifier_params");
const QString RadarSettings::Tag::playerSource = QStringLiteral("player_source");

RadarSettings::RadarSettings(Model::Value model)
    : model(model)
    , workzone(DeviceType::SECTORS_360, Sector::SECTOR_0)
    , position{QGeoCoordinate(0, 0, 0), 0}
{
    address.host = QStringLiteral("127.0.0.1");
    address.port = 0;
}

bool RadarSettings::operator==(const RadarSettings& other) const
{
    return model == other.model && id == other.id && workzone == other.workzone && position == other.position
           && monitoringMode == other.monitoringMode && address == other.address
           && connectionOn == other.connectionOn && powerOn == other.powerOn && frequency == other.frequency
           && sensitivity == other.sensitivity && extrapolTime == other.extrapolTime
           && thresholdControl == other.thresholdControl && amplitudeThreshold == other.amplitudeThreshold
           && velocityThreshold == other.velocityThreshold && classifierParams == other.classifierParams
           && playerSource == other.playerSource;
}

bool RadarSettings::operator!=(const RadarSettings& other) const
{
    return !(*this == other);
}

} // namespace orvexcore

using orvexcore::RadarSettings;

template<>
QJsonValue ToJsonConverter<RadarSettings>::convert(const RadarSettings& settings)
{
    using Tag = RadarSettings::Tag;
    json::JsonObjectBuilder builder;
    builder.add(Tag::model, settings.model)
        .add(Tag::id, settings.id)
        .add(Tag::workzone, settings.workzone)
        .add(Tag::position, settings.position)
        .add(Tag::monitoringMode, settings.monitoringMode)
        .add(Tag::address, settings.address)
        .add(Tag::connectionOn, settings.connectionOn)
        .add(Tag::powerOn, settings.powerOn)
        .add(Tag::frequency, settings.frequency)
        .add(Tag::sensitivity, settings.sensitivity)
        .add(Tag::extrapolTime, settings.extrapolTime)
        .add(Tag::thresholdControl, settings.thresholdControl)
        .add(Tag::amplitudeThreshold, settings.amplitudeThreshold)
        .add(Tag::velocityThreshold, settings.velocityThreshold)
        .add(Tag::classifierParams, settings.classifierParams)
        .add(Tag::playerSource, settings.playerSource);
    return QJsonValue(builder.m_object);
}

template<>
RadarSettings FromJsonConverter<RadarSettings>::get(const QJsonValue& json)
{
    using Tag = RadarSettings::Tag;
    const QJsonObject object = FromJsonConverter<QJsonObject>::get(json);
    RadarSettings settings(json::fromObject<Model::Value>(object, Tag::model));
    settings.id = json::fromObject<QString>(object, Tag::id);
    settings.workzone = json::fromObject<oculon::RadarWorkzone>(object, Tag::workzone);
    settings.position = json::fromObject<oculon::RadarPosition>(object, Tag::position);
    settings.monitoringMode = json::fromObject<bool>(object, Tag::monitoringMode);
    settings.address = json::fromObject<orvexcore::NetworkAddress>(object, Tag::address);
    settings.connectionOn = json::fromObject<bool>(object, Tag::connectionOn);
    settings.powerOn = json::fromObject<bool>(object, Tag::powerOn);
    settings.frequency = json::fromObject<Frequency::Value>(object, Tag::frequency);
    settings.sensitivity = json::fromObject<Sensitivity::Value>(object, Tag::sensitivity);
    settings.extrapolTime = json::fromObject<Extrapolation::Value>(object, Tag::extrapolTime);
    settings.thresholdControl = json::fromObject<ThresholdControl::Value>(object, Tag::thresholdControl);
    settings.amplitudeThreshold = json::fromObject<AmplitudeThreshold::Value>(object, Tag::amplitudeThreshold);
    settings.velocityThreshold = json::fromObject<VelocityThreshold::Value>(object, Tag::velocityThreshold);
    // Free-form and optional: anything but an object reads as the empty object.
    settings.classifierParams = object.value(Tag::classifierParams).toObject();
    settings.playerSource = json::fromObject<QUrl>(object, Tag::playerSource);
    return settings;
}
