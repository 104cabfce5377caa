#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <memory>

namespace zelttest {

class FakeDevice;

/// The settings a fake device service reports on "device/get_service_settings", kept as one JSON
/// object that the service's setter routes change: "device/setup_classifier" (the "classifier"
/// section), "device/setup_blank_zones", "device/setup_logical_zones", "device/setup_prioritizer"
/// (the body is the section), "device/setup_filtration" and "device/set_alarm_settings" (the
/// body's "filtration" or "alarm"), "device/switch_on" and "device/switch_off" (general.state
/// "ON" or "OFF"). Bodies are recorded by the device as on any route. Beside a FakeRadar on the
/// same device, leave "device/setup_classifier" to the radar (\a classifierRoute false): both
/// serve it. Built before the device starts; thread-safe.
class FakeServiceSettings
{
public:
    FakeServiceSettings(FakeDevice& device, const QJsonObject& settings, bool classifierRoute = true);
    ~FakeServiceSettings();

    QJsonObject settings() const;
    /// Replaces one top-level section; an undefined value removes it.
    void setSection(const QString& key, const QJsonValue& value);

private:
    struct Private;
    std::shared_ptr<Private> d;
};

} // namespace zelttest
