#pragma once

#include "Scenario.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <set>

#include <chrono>
#include <memory>
#include <mutex>

class QFile;

namespace zelttest {
class FakeCamera;
class FakeDevice;
class FakeRadar;
class FakeServiceSettings;
} // namespace zelttest

namespace zelttest::sitesim {

class FrameRelay;

/// The record of a simulation: one JSON object a line, each with the milliseconds since the start
/// ("t"), written as it happens so that a killed simulation leaves whole lines. Any thread.
class Recorder
{
public:
    /// \a tracks: every push with its targets' positions, else only events and requests.
    Recorder(const QString& path, bool tracks);
    ~Recorder();
    bool isOpen() const;
    bool recordsTracks() const { return m_tracks; }
    void write(QJsonObject line);

private:
    std::mutex m_mutex;
    std::unique_ptr<QFile> m_file;
    qint64 m_start;
    bool m_tracks;
};

/// The faults a simulated device service can show.
enum class SimFault {
    Garbage, ///< every second, WebSocket frames that are not JSON or not the protocol
    Huge, ///< one message of 16 MB: tracks that are a text
    Slow, ///< every REST route but the login answers after 30 s
    Silent, ///< the WebSocket stops forwarding anything, pongs included
};

struct SimDeviceOptions
{
    int index = 0;
    QString address;
    int httpPort = 18080;
    int webSocketPort = 23502;
    QString login = QStringLiteral("admin");
    QString password;
    ScenarioOptions scenario;
    /// What "device/get_service_settings" answers at first: the site's zones and alarm thresholds.
    QJsonObject serviceSettings;
    std::set<SimFault> faults;
    /// The faults of the pushes begin this long after the first WebSocket peer connected.
    std::chrono::milliseconds faultAfter {5000};
    std::chrono::milliseconds slowDelay {30000};
    /// REST routes answered with 403 (the request is still recorded).
    QStringList refusedRoutes;
};

/// One device service of the site: the fake device service with its radar, camera and service
/// settings, announcing a radar, a camera and a combiner, and pushing the scenario's targets at its
/// rate. It reports the zones of its settings at first and then those the client last sent
/// ("device/setup_blank_zones", "device/setup_logical_zones"), and raises alarms in the logical
/// ones; the alarm thresholds are those of "device/set_alarm_settings". Lives on the thread that
/// creates it.
class SimDevice : public QObject
{
    Q_OBJECT

public:
    SimDevice(SimDeviceOptions options, Recorder* recorder, QObject* parent = nullptr);
    ~SimDevice() override;

    /// Binds the servers and starts the pushes; throws when an address is taken.
    void start();

    QString deviceId() const { return m_options.scenario.deviceId; }
    QString radarUnit() const { return m_options.scenario.radarUnit; }
    QString cameraUnit() const;
    QString combinerUnit() const;
    const SimDeviceOptions& options() const { return m_options; }
    FakeDevice& device() { return *m_device; }
    int webSocketPeers() const;
    /// The radar's settings as the service answers them.
    QJsonObject radarSettings() const;

    /// The camera follows this RTSP url (written to site.json only).
    void setStreamUrl(const QString& url) { m_streamUrl = url; }
    QString streamUrl() const { return m_streamUrl; }

private:
    void tick();
    void telemetry();
    void beginFaults();
    void record(const QString& kind, QJsonObject line);

    SimDeviceOptions m_options;
    Recorder* m_recorder;
    std::unique_ptr<FakeDevice> m_device;
    std::unique_ptr<FakeRadar> m_radar;
    std::unique_ptr<FakeCamera> m_camera;
    std::unique_ptr<FakeServiceSettings> m_settings;
    std::unique_ptr<FrameRelay> m_relay;
    Scenario m_scenario;
    QTimer m_ticker;
    QTimer m_telemetry;
    QTimer m_garbage;
    int m_currentTrack = 0;
    bool m_faultsBegun = false;
    QString m_streamUrl;
};

} // namespace zelttest::sitesim
