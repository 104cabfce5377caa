#pragma once

#include <QString>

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

    /// "<section>.<key>", the name of one setting in log lines.
    static QString settingName(const char* section, const char* key)
    {
        return QString::fromLatin1(section) + QLatin1Char('.') + QString::fromLatin1(key);
    }
};

} // namespace orvexcore
