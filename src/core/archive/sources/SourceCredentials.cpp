#include "SourceCredentials.h"

using orvex::archive::core::SourceCredentials;

template<>
QJsonValue ToJsonConverter<SourceCredentials>::convert(const SourceCredentials& credentials)
{
    return QJsonObject(
        json::JsonObjectBuilder()
            .add(QString::fromLatin1(SourceCredentials::Tag::controller), credentials.controllerCredentials)
            .add(QString::fromLatin1(SourceCredentials::Tag::service), credentials.serviceCredentials)
            .add(QString::fromLatin1(SourceCredentials::Tag::zydoServer), credentials.zydoServerCredentials));
}

template<>
SourceCredentials FromJsonConverter<SourceCredentials>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    SourceCredentials credentials;
    credentials.controllerCredentials
        = json::fromObject<http::Credentials>(object, QString::fromLatin1(SourceCredentials::Tag::controller));
    credentials.serviceCredentials
        = json::fromObject<http::Credentials>(object, QString::fromLatin1(SourceCredentials::Tag::service));
    credentials.zydoServerCredentials
        = json::fromObject<http::Credentials>(object, QString::fromLatin1(SourceCredentials::Tag::zydoServer));
    return credentials;
}
