#pragma once

#include <http/Types>

#include <json/JsonComposer>
#include <json/JsonParser>

namespace orvex {
namespace archive {
namespace core {

/// Logins for the three servers behind an archive source.
struct SourceCredentials
{
    struct Tag
    {
        static constexpr const char* controller = "controller";
        static constexpr const char* service = "service";
        static constexpr const char* zydoServer = "zydo_server";
    };

    http::Credentials controllerCredentials;
    http::Credentials serviceCredentials;
    http::Credentials zydoServerCredentials;
};

} // namespace core
} // namespace archive
} // namespace orvex

/// Logins only: the archive server takes no passwords in this record, so none is written.
template<>
QJsonValue ToJsonConverter<orvex::archive::core::SourceCredentials>::convert(
    const orvex::archive::core::SourceCredentials& credentials);
/// All three entries required, each with its "login"; passwords read as empty.
template<>
orvex::archive::core::SourceCredentials
FromJsonConverter<orvex::archive::core::SourceCredentials>::get(const QJsonValue& json);
