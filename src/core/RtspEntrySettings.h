#pragma once

#include <json/JsonComposer>
#include <json/JsonParser>
#include <zeltgst/RtspProtocols>

#include <yaml-cpp/yaml.h>

#include <QString>

namespace orvexcore {

/// One RTSP source: server, stream path, credentials and the lower transports allowed.
struct RtspEntrySettings
{
    struct Tag
    {
        static constexpr const char* host = "host";
        static constexpr const char* port = "port";
        static constexpr const char* path = "path";
        static constexpr const char* login = "login";
        static constexpr const char* password = "password";
        static constexpr const char* protocols = "protocols";
    };

    QString host;
    int port = 0;
    QString path;
    QString login;
    QString password;
    zelt::gst::RtspProtocols::Protocols protocols = zelt::gst::RtspProtocols::TCP | zelt::gst::RtspProtocols::MULTICAST;
};

} // namespace orvexcore

template<>
QJsonValue ToJsonConverter<orvexcore::RtspEntrySettings>::convert(const orvexcore::RtspEntrySettings& settings);
/// "port", "path", "login" and "password" are required; an absent or null "host" reads as empty
/// and an absent or null "protocols" as the empty set.
template<>
orvexcore::RtspEntrySettings FromJsonConverter<orvexcore::RtspEntrySettings>::get(const QJsonValue& json);

namespace YAML {

template<>
struct convert<orvexcore::RtspEntrySettings>
{
    static Node encode(const orvexcore::RtspEntrySettings& settings);
    /// "path" and "port" are required; the other entries keep the record's values when absent.
    /// Every failure is a yaml-cpp exception.
    static bool decode(const Node& node, orvexcore::RtspEntrySettings& settings);
};

} // namespace YAML
