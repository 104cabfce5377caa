#pragma once

#include "core/ID.h"
#include "core/RtspEntrySettings.h"

#include <http/Types>

#include <json/JsonComposer>
#include <json/JsonParser>

namespace orvex {
namespace archive {
namespace core {

/// One archive source as the archive server reports it and the source cache keeps it.
struct SourceSettings
{
    struct Tag
    {
        static constexpr const char* id = "id";
        static constexpr const char* name = "name";
        static constexpr const char* deviceId = "device_id";
        static constexpr const char* http = "http";
        static constexpr const char* broadcast = "broadcast";
        static constexpr const char* fullSizeStream = "full_size_stream";
    };

    using ID = orvexcore::ID;
    using DeviceId = orvexcore::DeviceID;

    /// The archive server's identifier; it names the source in every operation.
    ID id;
    QString name;
    DeviceId deviceId;
    /// Its host is the one the source list shows.
    ::http::ConnectionSettings http;
    ::http::ConnectionSettings broadcast;
    orvexcore::RtspEntrySettings fullSizeStream;
};

} // namespace core
} // namespace archive
} // namespace orvex

/// Every key; the RTSP entry with its password, as the server's contract has it.
template<>
QJsonValue
ToJsonConverter<orvex::archive::core::SourceSettings>::convert(const orvex::archive::core::SourceSettings& settings);
/// Every key optional: absent or null gives the member's default; a present value of the wrong
/// type fails.
template<>
orvex::archive::core::SourceSettings
FromJsonConverter<orvex::archive::core::SourceSettings>::get(const QJsonValue& json);
