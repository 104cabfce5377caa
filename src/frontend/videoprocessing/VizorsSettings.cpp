#include "VizorsSettings.h"

#include "frontend/JsonFields.h"

namespace videoprocessing {

QJsonObject toJsonObject(const VizorsSettings& settings)
{
    return json::JsonObjectBuilder()
        .add(QStringLiteral("pipSettings"), settings.pipSettings)
        .add(QStringLiteral("rtspSettings"), settings.rtspSettings);
}

} // namespace videoprocessing

template<>
QJsonValue ToJsonConverter<videoprocessing::PiPSettings>::convert(const videoprocessing::PiPSettings& settings)
{
    return QJsonObject(json::JsonObjectBuilder()
                           .add(QStringLiteral("pipAspectHeight"), settings.pipAspectHeight)
                           .add(QStringLiteral("pipAspectWidth"), settings.pipAspectWidth)
                           .add(QStringLiteral("widthScale"), settings.widthScale));
}

template<>
QJsonValue ToJsonConverter<videoprocessing::RtspSettings>::convert(const videoprocessing::RtspSettings& settings)
{
    return QJsonObject(json::JsonObjectBuilder().add(QStringLiteral("latency"), settings.latency));
}

template<>
videoprocessing::PiPSettings FromJsonConverter<videoprocessing::PiPSettings>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    videoprocessing::PiPSettings settings;
    oculon::fromJson(object, "pipAspectHeight", settings.pipAspectHeight);
    oculon::fromJson(object, "pipAspectWidth", settings.pipAspectWidth);
    oculon::fromJson(object, "widthScale", settings.widthScale);
    return settings;
}

template<>
videoprocessing::RtspSettings FromJsonConverter<videoprocessing::RtspSettings>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    videoprocessing::RtspSettings settings;
    oculon::fromJson(object, "latency", settings.latency);
    return settings;
}

template<>
videoprocessing::VizorsSettings FromJsonConverter<videoprocessing::VizorsSettings>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    videoprocessing::VizorsSettings settings;
    settings.pipSettings = json::fromObject<videoprocessing::PiPSettings>(object, QStringLiteral("pipSettings"));
    settings.rtspSettings = json::fromObject<videoprocessing::RtspSettings>(object, QStringLiteral("rtspSettings"));
    return settings;
}
