#pragma once

#include "core/RtspEntrySettings.h"
#include "core/archive/Settings.h"

#include <rest/ServerEntrySettings>

#include <QString>
#include <QVariantMap>

namespace oculon {

/// The deployment configuration: read once at start from the installation's YAML file, never
/// written, copied by value to its users.
struct OculonConfig
{
    struct Tag
    {
        static constexpr const char* restEntry = "rest_entry";
        static constexpr const char* stream = "stream";
        static constexpr const char* previewStream = "preview_stream";
        static constexpr const char* archive = "orvex_archive";
    };

    /// One camera stream's RTSP entry.
    struct Stream
    {
        struct Tag
        {
            static constexpr const char* rtsp = "rtsp";
        };

        orvexcore::RtspEntrySettings rtsp;
    };

    /// Default device service entry offered for a new device; its broadcast address is unused.
    zelt::rest::ServerEntrySettings restEntry;
    /// Full-size camera stream: its protocols govern every live stream and the archive video.
    Stream stream;
    Stream previewStream;
    /// Initial archive connection settings.
    orvex::archive::core::Settings archive;
};

/// The 13 defaults that the device facade hands to QML.
QVariantMap toVariantMap(const OculonConfig& config);

} // namespace oculon
