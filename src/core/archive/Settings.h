#pragma once

#include "core/RtspEntrySettings.h"

#include <http/Types>
#include <rest/ServerEntrySettings>

#include <json/JsonComposer>
#include <json/JsonParser>

namespace orvex {
namespace archive {
namespace core {

/// How to reach and log in to the archive server.
struct Settings
{
    struct Tag
    {
        static constexpr const char* restEntry = "rest_entry";
        static constexpr const char* stream = "stream";
        static constexpr const char* connectOnStartup = "connect_on_startup";
        static constexpr const char* refreshToken = "refresh_token";
    };

    /// The RTSP entry of the archive's media stream.
    struct MediaStream
    {
        struct Tag
        {
            static constexpr const char* rtsp = "rtsp";
        };

        orvexcore::RtspEntrySettings rtsp;
    };

    zelt::rest::ServerEntrySettings restEntry;
    MediaStream mediaStream;
    bool connectOnStartup = false;
    /// Refresh token of the last successful login.
    http::Token refreshToken;
};

} // namespace core
} // namespace archive
} // namespace orvex

template<>
QJsonValue ToJsonConverter<orvex::archive::core::Settings>::convert(const orvex::archive::core::Settings& settings);
template<>
orvex::archive::core::Settings FromJsonConverter<orvex::archive::core::Settings>::get(const QJsonValue& json);
