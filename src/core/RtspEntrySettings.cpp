#include "core/RtspEntrySettings.h"

#include <yaml/yamlConverter>

using zelt::gst::RtspProtocols;

template<>
QJsonValue ToJsonConverter<orvexcore::RtspEntrySettings>::convert(const orvexcore::RtspEntrySettings& settings)
{
    using Tag = orvexcore::RtspEntrySettings::Tag;
    QJsonObject object;
    object.insert(QLatin1String(Tag::host), settings.host);
    object.insert(QLatin1String(Tag::port), settings.port);
    object.insert(QLatin1String(Tag::path), settings.path);
    object.insert(QLatin1String(Tag::login), settings.login);
    object.insert(QLatin1String(Tag::password), settings.password);
    object.insert(QLatin1String(Tag::protocols), RtspProtocols::protocolsToString(settings.protocols));
    return object;
}

template<>
orvexcore::RtspEntrySettings FromJsonConverter<orvexcore::RtspEntrySettings>::get(const QJsonValue& json)
{
    using Tag = orvexcore::RtspEntrySettings::Tag;
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    orvexcore::RtspEntrySettings settings;
    settings.host = json::fromObjectWithDefault<QString>(object, QLatin1String(Tag::host), QString());
    settings.port = json::fromObject<int>(object, QLatin1String(Tag::port));
    settings.path = json::fromObject<QString>(object, QLatin1String(Tag::path));
    settings.login = json::fromObject<QString>(object, QLatin1String(Tag::login));
    settings.password = json::fromObject<QString>(object, QLatin1String(Tag::password));
    settings.protocols = RtspProtocols::parseToProtocols(
        json::fromObjectWithDefault<QString>(object, QLatin1String(Tag::protocols), QString()));
    return settings;
}

namespace YAML {

Node convert<orvexcore::RtspEntrySettings>::encode(const orvexcore::RtspEntrySettings& settings)
{
    using Tag = orvexcore::RtspEntrySettings::Tag;
    Node node;
    node[Tag::host] = settings.host;
    node[Tag::path] = settings.path;
    node[Tag::port] = settings.port;
    node[Tag::login] = settings.login;
    node[Tag::password] = settings.password;
    node[Tag::protocols] = RtspProtocols::protocolsToString(settings.protocols);
    return node;
}

bool convert<orvexcore::RtspEntrySettings>::decode(const Node& node, orvexcore::RtspEntrySettings& settings)
{
    using Tag = orvexcore::RtspEntrySettings::Tag;
    if (node[Tag::host].IsDefined())
        settings.host = node[Tag::host].as<QString>();
    settings.path = node[Tag::path].as<QString>();
    settings.port = node[Tag::port].as<quint16>();
    if (node[Tag::login].IsDefined())
        settings.login = node[Tag::login].as<QString>();
    if (node[Tag::password].IsDefined())
        settings.password = node[Tag::password].as<QString>();
    if (node[Tag::protocols].IsDefined())
        settings.protocols = RtspProtocols::parseToProtocols(node[Tag::protocols].as<QString>());
    return true;
}

} // namespace YAML
