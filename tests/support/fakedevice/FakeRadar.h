#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace zelttest {

class FakeDevice;

/// The radar of a fake device service: serves the radar routes from its own state and pushes
/// what a real service pushes. Setters of the probe settings push "radar/probe_parameter_data";
/// while the radar unit is CONNECTED, the unit confirms each change with
/// "radar/telemetry_parameter_data" after the confirmation delay, or never when there is none.
/// Built before the device starts; lives on the device's thread.
class FakeRadar : public QObject
{
    Q_OBJECT

public:
    /// \a settings is the snapshot "radar/get_settings" answers; the setters write into it.
    FakeRadar(FakeDevice& device, const QJsonObject& settings);
    ~FakeRadar() override;

    QJsonObject settings() const;
    void setSettings(const QJsonObject& settings);
    /// One member of the snapshot, without a push.
    void setSetting(const QString& key, const QJsonValue& value);

    /// The radar unit's connection state ("DISCONNECTED", "CONNECTING", "CONNECTED"): answered by
    /// "radar/get_connection_state" and pushed on "radar/connection_state_data".
    void setUnitState(const QString& state, bool push = true);
    QString unitState() const;

    /// The telemetry value of \a tag that "radar/get_telemetry" answers (null when never set).
    void setTelemetry(const QString& tag, const QJsonValue& value);
    /// Stores and pushes {"tag": tag, "data": value} on "radar/telemetry_parameter_data".
    void pushTelemetry(const QString& tag, const QJsonValue& value);
    /// Pushes {"type": topic, "data": data}.
    void pushTopic(const QString& topic, const QJsonValue& data);

    /// How long the unit takes to confirm a probe change; empty: it never does.
    void setConfirmDelay(std::optional<std::chrono::milliseconds> delay);

    /// Base64 text of \a size bytes, each the low byte of its index plus \a seed: the form of a
    /// status record in a telemetry message (20, 24 or 192 bytes).
    static QString statusRecord(int size, int seed = 0);

private:
    struct Private;
    std::shared_ptr<Private> d;
};

} // namespace zelttest
