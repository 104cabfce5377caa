#include "Settings.h"

using orvex::archive::core::Settings;

template<>
QJsonValue ToJsonConverter<Settings>::convert(const Settings& settings)
{
    const QJsonObject stream{{QString::fromLatin1(Settings::MediaStream::Tag::rtsp), json::toValue(settings.mediaStream.rtsp)}};
    return QJsonObject(json::JsonObjectBuilder()
                           .add(QString::fromLatin1(Settings::Tag::restEntry), settings.restEntry)
                           .add(QString::fromLatin1(Settings::Tag::stream), stream)
                           .add(QString::fromLatin1(Settings::Tag::connectOnStartup), settings.connectOnStartup)
                           .add(QString::fromLatin1(Settings::Tag::refreshToken), settings.refreshToken));
}

template<>
Settings FromJsonConverter<Settings>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    Settings settings;
    settings.restEntry =
        json::fromObject<zelt::rest::ServerEntrySettings>(object, QString::fromLatin1(Settings::Tag::restEntry));
    const QJsonObject stream = json::fromObject<QJsonObject>(object, QString::fromLatin1(Settings::Tag::stream));
    settings.mediaStream.rtsp =
        json::fromObject<orvexcore::RtspEntrySettings>(stream, QString::fromLatin1(Settings::MediaStream::Tag::rtsp));
    settings.connectOnStartup = json::fromObject<bool>(object, QString::fromLatin1(Settings::Tag::connectOnStartup));
    settings.refreshToken = json::fromObject<http::Token>(object, QString::fromLatin1(Settings::Tag::refreshToken));
    return settings;
}
