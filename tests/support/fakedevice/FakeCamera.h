#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <memory>

namespace zelttest {

class FakeDevice;

/// The camera of a fake device service: answers the camera GETs from its state, and each value
/// setter stores its value and pushes its "camera/<name>_data" topic; setting the current or the
/// next track pushes "camera/current_track_data". Commands (moves, zoom, wiper, calibration,
/// saves, forcing a track) are recorded in the order their handling begins, after any fault's
/// delay. Built before the device starts; lives on the device's thread.
class FakeCamera : public QObject
{
    Q_OBJECT

public:
    /// Every value starts as the camera's defaults: state "DISCONNECTED", mode "TrackingMode",
    /// empty parameter groups, current track 0 and no tracks.
    explicit FakeCamera(FakeDevice& device);
    ~FakeCamera() override;

    /// The value that "camera/get_<name>" answers under "data": "connection_state",
    /// "control_mode", "radar_filters", "camera_params", "ground_filters", "types_config",
    /// "alarm_settings", "current_track" or "tracks".
    QJsonValue value(const QString& name) const;
    /// Stores it; with \a push also sends it on "camera/<name>_data".
    void setValue(const QString& name, const QJsonValue& value, bool push = false);

    /// Pushes "camera/orientation_data" or "camera/raw_orientation_data" on demand.
    void pushOrientation(double azimuth, double elevation, double zoom);
    void pushRawOrientation(double pan, double tilt, double zoomScale);

    /// Command routes with their bodies, in the order they were handled.
    QList<QPair<QString, QJsonObject>> commands() const;

private:
    struct Private;
    std::shared_ptr<Private> d;
};

} // namespace zelttest
