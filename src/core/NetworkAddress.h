#pragma once

#include <json/JsonComposer>
#include <json/JsonParser>

#include <yaml-cpp/yaml.h>

#include <QString>

namespace orvexcore {

/// Where a radar or camera unit is reached. The host is kept verbatim, the port unchecked.
struct NetworkAddress
{
    struct Tag
    {
        static constexpr const char* host = "host";
        static constexpr const char* port = "port";
    };

    QString host;
    int port = 0;

    bool operator==(const NetworkAddress& other) const;
    bool operator!=(const NetworkAddress& other) const;
};

} // namespace orvexcore

template<>
QJsonValue ToJsonConverter<orvexcore::NetworkAddress>::convert(const orvexcore::NetworkAddress& address);
template<>
orvexcore::NetworkAddress FromJsonConverter<orvexcore::NetworkAddress>::get(const QJsonValue& json);

namespace YAML {

template<>
struct convert<orvexcore::NetworkAddress>
{
    static Node encode(const orvexcore::NetworkAddress& address);
    /// Both entries are required; the port must be an unsigned 16-bit number. Every failure is
    /// a yaml-cpp exception.
    static bool decode(const Node& node, orvexcore::NetworkAddress& address);
};

} // namespace YAML
