#include "SourceSpec.h"

using orvex::archive::core::SourceSpec;

template<>
QJsonValue ToJsonConverter<SourceSpec>::convert(const SourceSpec& spec)
{
    return QJsonObject(json::JsonObjectBuilder()
                           .add(QString::fromLatin1(SourceSpec::Tag::name), spec.name)
                           .add(QString::fromLatin1(SourceSpec::Tag::host), spec.host)
                           .add(QString::fromLatin1(SourceSpec::Tag::credentials), spec.credentials));
}

template<>
SourceSpec FromJsonConverter<SourceSpec>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    SourceSpec spec;
    spec.name = json::fromObject<QString>(object, QString::fromLatin1(SourceSpec::Tag::name));
    spec.host = json::fromObject<QString>(object, QString::fromLatin1(SourceSpec::Tag::host));
    spec.credentials = json::fromObject<orvex::archive::core::SourceCredentials>(
        object, QString::fromLatin1(SourceSpec::Tag::credentials));
    return spec;
}
