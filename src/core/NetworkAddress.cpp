#include "core/NetworkAddress.h"

#include <yaml/yamlConverter>

namespace orvexcore {

bool NetworkAddress::operator==(const NetworkAddress& other) const
{
    return host == other.host && port == other.port;
}

bool NetworkAddress::operator!=(const NetworkAddress& other) const
{
    return !(*this == other);
}

} // namespace orvexcore

template<>
QJsonValue ToJsonConverter<orvexcore::NetworkAddress>::convert(const orvexcore::NetworkAddress& address)
{
    using Tag = orvexcore::NetworkAddress::Tag;
    QJsonObject object;
    object.insert(QLatin1String(Tag::host), address.host);
    object.insert(QLatin1String(Tag::port), address.port);
    return object;
}

template<>
orvexcore::NetworkAddress FromJsonConverter<orvexcore::NetworkAddress>::get(const QJsonValue& json)
{
    using Tag = orvexcore::NetworkAddress::Tag;
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    orvexcore::NetworkAddress address;
    address.host = json::fromObject<QString>(object, QLatin1String(Tag::host));
    address.port = json::fromObject<int>(object, QLatin1String(Tag::port));
    return address;
}

namespace YAML {

Node convert<orvexcore::NetworkAddress>::encode(const orvexcore::NetworkAddress& address)
{
    using Tag = orvexcore::NetworkAddress::Tag;
    Node node;
    node[Tag::host] = address.host;
    node[Tag::port] = address.port;
    return node;
}

bool convert<orvexcore::NetworkAddress>::decode(const Node& node, orvexcore::NetworkAddress& address)
{
    using Tag = orvexcore::NetworkAddress::Tag;
    address.host = node[Tag::host].as<QString>();
    address.port = node[Tag::port].as<quint16>();
    return true;
}

} // namespace YAML
