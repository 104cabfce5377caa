#include <rest/ServerEntrySettings>

namespace zelt {
namespace rest {

const char* const ServerEntrySettings::Tag::address = "address";
const char* const ServerEntrySettings::Tag::login = "login";
const char* const ServerEntrySettings::Tag::host = "host";
const char* const ServerEntrySettings::Tag::httpPort = "http_port";
const char* const ServerEntrySettings::Tag::broadcastPort = "broadcast_port";

} // namespace rest
} // namespace zelt

using zelt::rest::ServerEntrySettings;

template<>
QJsonValue ToJsonConverter<ServerEntrySettings>::convert(const ServerEntrySettings& value)
{
    QJsonObject address;
    address.insert(ServerEntrySettings::Tag::host, value.httpAddress.host);
    address.insert(ServerEntrySettings::Tag::httpPort, value.httpAddress.port);
    address.insert(ServerEntrySettings::Tag::broadcastPort, value.broadcastAddress.port);
    QJsonObject object;
    object.insert(ServerEntrySettings::Tag::address, address);
    object.insert(ServerEntrySettings::Tag::login, value.login);
    return object;
}

template<>
ServerEntrySettings FromJsonConverter<ServerEntrySettings>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    const QJsonObject address = json::fromValue<QJsonObject>(object.value(ServerEntrySettings::Tag::address));
    ServerEntrySettings entry;
    entry.httpAddress.host = json::fromObject<QString>(address, ServerEntrySettings::Tag::host);
    entry.broadcastAddress.host = entry.httpAddress.host;
    entry.httpAddress.port = json::fromObject<int>(address, ServerEntrySettings::Tag::httpPort);
    entry.broadcastAddress.port = json::fromObject<int>(address, ServerEntrySettings::Tag::broadcastPort);
    entry.login = json::fromObject<QString>(object, ServerEntrySettings::Tag::login);
    return entry;
}
