#pragma once

namespace orvexcore {

/// What the client knows of a device service's settings.
struct ServiceSettings
{
    /// The names of the service's settings sections; a setting is named "<section>.<key>".
    struct Tag
    {
        static constexpr const char* radar = "radar";
        static constexpr const char* camera = "camera";
    };
};

} // namespace orvexcore
