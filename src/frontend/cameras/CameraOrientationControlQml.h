#pragma once

#include "core/camera/Vizor.h"

#include <log/Log2>

#include <QObject>

#include <memory>
#include <utility>

namespace oculon {

/// QML face of a camera's steering: mirrors its control mode and its two orientation triples as
/// properties (re-announced on every message of the camera, equal values included) and forwards
/// the operator's moves, zooms and maintenance commands. Holds the facet weakly: once the camera
/// is gone the properties keep their last values and every command only logs.
class CameraOrientationControlQml : public QObject
{
    Q_OBJECT
    Q_PROPERTY(vizor::Vizor::ControlMode controlMode READ controlMode WRITE setControlMode NOTIFY controlModeChanged)
    Q_PROPERTY(double azimuth READ azimuth NOTIFY azimuthChanged)
    Q_PROPERTY(double elevation READ elevation NOTIFY elevationChanged)
    Q_PROPERTY(double zoom READ zoom NOTIFY zoomChanged)
    Q_PROPERTY(double pan READ pan NOTIFY panChanged)
    Q_PROPERTY(double tilt READ tilt NOTIFY tiltChanged)
    Q_PROPERTY(double zoomScale READ zoomScale NOTIFY zoomScaleChanged)

public:
    using ControlMode = orvexcore::CameraOrientationControl::ControlMode;

    /// Starts in the camera's current mode (tracking when the camera is already gone).
    CameraOrientationControlQml(std::weak_ptr<orvexcore::CameraOrientationControl> control, QObject* parent);

    ControlMode controlMode();
    double azimuth() const;
    double elevation() const;
    double zoom() const;
    double pan() const;
    double tilt() const;
    double zoomScale() const;

    /// Hands the mode to the camera, changed or not; the announcement comes from the camera.
    void setControlMode(ControlMode mode);

    Q_INVOKABLE void absoluteMove(double pan, double tilt, double zoom);
    Q_INVOKABLE void relativeMove(double panDiff, double tiltDiff, double zoomDiff);
    Q_INVOKABLE void geoMove(double azimuth, double distance);
    Q_INVOKABLE void moveUp(double speed);
    Q_INVOKABLE void moveDown(double speed);
    Q_INVOKABLE void moveLeft(double speed);
    Q_INVOKABLE void moveRight(double speed);
    Q_INVOKABLE void moveTo(double xSpeed, double ySpeed);
    Q_INVOKABLE void continuousMove(double xSpeed, double ySpeed);
    Q_INVOKABLE void stopMove();
    Q_INVOKABLE void zoomIn(double speed);
    Q_INVOKABLE void zoomOut(double speed);
    Q_INVOKABLE void wiper();
    Q_INVOKABLE void calibration();
    Q_INVOKABLE void saveConfigs();

signals:
    void controlModeChanged(orvexcore::CameraOrientationControl::ControlMode mode);
    void azimuthChanged(double azimuth);
    void elevationChanged(double elevation);
    void zoomChanged(double zoom);
    void panChanged(double pan);
    void tiltChanged(double tilt);
    void zoomScaleChanged(double zoomScale);

private:
    void connectToControl();

    /// Calls \a method on the camera with \a args while the camera lives; logs that \a methodName
    /// reached a deleted camera otherwise.
    template<typename Method, typename... Args>
    void invokeControl(Method method, const char* methodName, Args&&... args)
    {
        if (const auto control = m_control.lock()) {
            ((*control).*method)(std::forward<Args>(args)...);
            return;
        }
        APPKIT_LOG(appkit::logger::SeverityLevel::Error)
            << "Failed to invoke '" << methodName << "' for deleted camera";
    }

    const std::weak_ptr<orvexcore::CameraOrientationControl> m_control;
    ControlMode m_controlMode = vizor::Vizor::TrackingMode;
    double m_azimuth = 0;
    double m_elevation = 0;
    double m_zoom = 0;
    double m_pan = 0;
    double m_tilt = 0;
    double m_zoomScale = 0;
};

} // namespace oculon
