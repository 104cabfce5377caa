#pragma once

#include "core/archive/sources/SourceCredentials.h"

#include <QString>

namespace orvex {
namespace archive {
namespace core {

/// What the client sends to create an archive source or to move one to another host.
struct SourceSpec
{
    struct Tag
    {
        static constexpr const char* name = "name";
        static constexpr const char* host = "host";
        static constexpr const char* credentials = "credentials";
    };

    QString name;
    QString host;
    SourceCredentials credentials;
};

} // namespace core
} // namespace archive
} // namespace orvex

template<>
QJsonValue ToJsonConverter<orvex::archive::core::SourceSpec>::convert(const orvex::archive::core::SourceSpec& spec);
/// "name", "host" and "credentials" are required.
template<>
orvex::archive::core::SourceSpec FromJsonConverter<orvex::archive::core::SourceSpec>::get(const QJsonValue& json);
