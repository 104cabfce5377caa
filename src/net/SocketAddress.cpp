#include <zeltnet/SocketAddress>

#include <yaml/yamlConverter>

#include <QJsonObject>

#include <cstdint>

namespace zelt {
namespace net {

const char* const SocketAddress::Tag::host = "host";
const char* const SocketAddress::Tag::port = "port";

bool SocketAddress::operator==(const SocketAddress& other) const
{
    return host == other.host && port == other.port;
}

bool SocketAddress::operator!=(const SocketAddress& other) const
{
    return !(*this == other);
}

} // namespace net
} // namespace zelt

template<>
QJsonValue ToJsonConverter<zelt::net::SocketAddress>::convert(const zelt::net::SocketAddress& value)
{
    return QJsonObject {{QStringLiteral("host"), value.host}, {QStringLiteral("port"), value.port}};
}

template<>
zelt::net::SocketAddress FromJsonConverter<zelt::net::SocketAddress>::get(const QJsonValue& json)
{
    const QJsonObject object = FromJsonConverter<QJsonObject>::get(json);
    zelt::net::SocketAddress address;
    address.host = json::fromObject<QString>(object, QStringLiteral("host"));
    address.port = json::fromObject<int>(object, QStringLiteral("port"));
    return address;
}

namespace YAML {

Node convert<zelt::net::SocketAddress>::encode(const zelt::net::SocketAddress& address)
{
    Node node;
    node[zelt::net::SocketAddress::Tag::host] = address.host;
    node[zelt::net::SocketAddress::Tag::port] = address.port;
    return node;
}

bool convert<zelt::net::SocketAddress>::decode(const Node& node, zelt::net::SocketAddress& address)
{
    address.host = node[zelt::net::SocketAddress::Tag::host].as<QString>();
    address.port = node[zelt::net::SocketAddress::Tag::port].as<std::uint16_t>();
    return true;
}

} // namespace YAML
