#include "SourceSettings.h"

using orvex::archive::core::SourceSettings;

namespace {

template<typename T>
T sourceKey(const QJsonObject& object, const char* key)
{
    return json::fromObjectWithDefault<T>(object, QString::fromLatin1(key), T());
}

} // namespace

template<>
QJsonValue ToJsonConverter<SourceSettings>::convert(const SourceSettings& settings)
{
    using Tag = SourceSettings::Tag;
    return QJsonObject(json::JsonObjectBuilder()
                           .add(QString::fromLatin1(Tag::id), settings.id)
                           .add(QString::fromLatin1(Tag::name), settings.name)
                           .add(QString::fromLatin1(Tag::deviceId), settings.deviceId)
                           .add(QString::fromLatin1(Tag::http), settings.http)
                           .add(QString::fromLatin1(Tag::broadcast), settings.broadcast)
                           .add(QString::fromLatin1(Tag::fullSizeStream), settings.fullSizeStream));
}

template<>
SourceSettings FromJsonConverter<SourceSettings>::get(const QJsonValue& json)
{
    using Tag = SourceSettings::Tag;
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    SourceSettings settings;
    settings.id = sourceKey<QString>(object, Tag::id);
    settings.name = sourceKey<QString>(object, Tag::name);
    settings.deviceId = sourceKey<QString>(object, Tag::deviceId);
    settings.http = sourceKey<http::ConnectionSettings>(object, Tag::http);
    settings.broadcast = sourceKey<http::ConnectionSettings>(object, Tag::broadcast);
    settings.fullSizeStream = sourceKey<orvexcore::RtspEntrySettings>(object, Tag::fullSizeStream);
    return settings;
}
