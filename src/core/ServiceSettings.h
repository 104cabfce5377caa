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
        static constexpr const char* classifier = "classifier";
        static constexpr const char* blankZones = "blank_zones";
        static constexpr const char* logicalZones = "logical_zones";
        static constexpr const char* filtration = "filtration";
        static constexpr const char* prioritizer = "prioritizer";
        static constexpr const char* general = "general";
        static constexpr const char* alarm = "alarm";
    };

    /// Keys inside the "radar", "camera" and "general" sections.
    struct Key
    {
        static constexpr const char* address = "address";
        static constexpr const char* position = "position";
        static constexpr const char* connectionOn = "connection_on";
        static constexpr const char* state = "state";
        static constexpr const char* model = "model";
        static constexpr const char* monitoringMode = "monitoring_mode";
        static constexpr const char* powerOn = "power_on";
        static constexpr const char* workzone = "workzone";
        static constexpr const char* frequency = "frequency";
        static constexpr const char* sensitivity = "sensitivity";
        static constexpr const char* extrapolTime = "extrapol_time";
        static constexpr const char* thresholdControl = "threshold_control";
        static constexpr const char* amplitudeThreshold = "amplitude_threshold";
        static constexpr const char* velocityThreshold = "velocity_threshold";
        static constexpr const char* playerSource = "player_source";
    };

    /// "<section>.<key>", the name of one setting in log lines.
    static QString settingName(const char* section, const char* key)
    {
        return QString::fromLatin1(section) + QLatin1Char('.') + QString::fromLatin1(key);
    }
};

} // namespace orvexcore
