#include "core/RtspEntrySettings.h"

#include "core/utils/YamlText.h"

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
    using orvexcore::yamltext::encode;
    Node node;
    node[Tag::host] = encode(settings.host);
    node[Tag::path] = encode(settings.path);
    node[Tag::port] = settings.port;
    node[Tag::login] = encode(settings.login);
    node[Tag::password] = encode(settings.password);
    node[Tag::protocols] = encode(RtspProtocols::protocolsToString(settings.protocols));
    return node;
}

bool convert<orvexcore::RtspEntrySettings>::decode(const Node& node, orvexcore::RtspEntrySettings& settings)
{
    using Tag = orvexcore::RtspEntrySettings::Tag;
    using orvexcore::yamltext::decode;
    if (node[Tag::host].IsDefined())
        settings.host = decode(node[Tag::host]);
    settings.path = decode(node[Tag::path]);
    settings.port = node[Tag::port].as<quint16>();
    if (node[Tag::login].IsDefined())
        settings.login = decode(node[Tag::login]);
    if (node[Tag::password].IsDefined())
        settings.password = decode(node[Tag::password]);
    if (node[Tag::protocols].IsDefined())
        settings.protocols = RtspProtocols::parseToProtocols(decode(node[Tag::protocols]));
    return true;
}

} // namespace YAML
