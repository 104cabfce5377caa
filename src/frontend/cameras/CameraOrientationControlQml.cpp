#include "frontend/cameras/CameraOrientationControlQml.h"

namespace oculon {

using appkit::logger::SeverityLevel;
using orvexcore::CameraOrientationControl;

namespace {

void logSetForDeleted(const char* name)
{
    APPKIT_LOG(SeverityLevel::Error) << "Failed to set '" << name << "' for deleted camera";
}

} // namespace

CameraOrientationControlQml::CameraOrientationControlQml(std::weak_ptr<CameraOrientationControl> control,
                                                         QObject* parent)
    : QObject(parent)
    , m_control(std::move(control))
{
    // The mode signal names the facet's alias; spies, queued connections and QML look it up by
    // that spelling.
    qRegisterMetaType<ControlMode>("orvexcore::CameraOrientationControl::ControlMode");
    connectToControl();
}

void CameraOrientationControlQml::connectToControl()
{
    const auto control = m_control.lock();
    if (!control) {
        APPKIT_LOG(SeverityLevel::Error) << "Failed to create adapter for deleted camera";
        return;
    }
    // The camera announces only changes of its mode, so a window opened later would otherwise
    // show a mode the camera never had.
    m_controlMode = control->controlMode();
    const auto* holder = control->orientationSignals().get();
    using Holder = orvexcore::CameraOrientationSignals;
    connect(holder, &Holder::controlModeChanged, this, [this](ControlMode mode) {
        m_controlMode = mode;
        emit controlModeChanged(mode);
    });
    connect(holder, &Holder::orientationChanged, this, [this](double azimuth, double elevation, double zoom) {
        m_azimuth = azimuth;
        m_elevation = elevation;
        m_zoom = zoom;
        emit azimuthChanged(m_azimuth);
        emit elevationChanged(m_elevation);
        emit zoomChanged(m_zoom);
    });
    connect(holder, &Holder::rawOrientationChanged, this, [this](double pan, double tilt, double zoomScale) {
        m_pan = pan;
        m_tilt = tilt;
        m_zoomScale = zoomScale;
        emit panChanged(m_pan);
        emit tiltChanged(m_tilt);
        emit zoomScaleChanged(m_zoomScale);
    });
}

CameraOrientationControlQml::ControlMode CameraOrientationControlQml::controlMode()
{
    return m_controlMode;
}

double CameraOrientationControlQml::azimuth() const
{
    return m_azimuth;
}

double CameraOrientationControlQml::elevation() const
{
    return m_elevation;
}

double CameraOrientationControlQml::zoom() const
{
    return m_zoom;
}

double CameraOrientationControlQml::pan() const
{
    return m_pan;
}

double CameraOrientationControlQml::tilt() const
{
    return m_tilt;
}

double CameraOrientationControlQml::zoomScale() const
{
    return m_zoomScale;
}

void CameraOrientationControlQml::setControlMode(ControlMode mode)
{
    const auto control = m_control.lock();
    if (!control) {
        logSetForDeleted("control mode");
        return;
    }
    control->setControlMode(mode);
    m_controlMode = control->controlMode();
}

void CameraOrientationControlQml::absoluteMove(double pan, double tilt, double zoom)
{
    invokeControl(&CameraOrientationControl::absoluteMove, "absoluteMove", pan, tilt, zoom);
}

void CameraOrientationControlQml::relativeMove(double panDiff, double tiltDiff, double zoomDiff)
{
    invokeControl(&CameraOrientationControl::relativeMove, "relativeMove", panDiff, tiltDiff, zoomDiff);
}

void CameraOrientationControlQml::geoMove(double azimuth, double distance)
{
    invokeControl(&CameraOrientationControl::geoMove, "geoMove", azimuth, distance);
}

void CameraOrientationControlQml::moveUp(double speed)
{
    invokeControl(&CameraOrientationControl::moveUp, "moveUp", speed);
}

void CameraOrientationControlQml::moveDown(double speed)
{
    invokeControl(&CameraOrientationControl::moveDown, "moveDown", speed);
}

void CameraOrientationControlQml::moveLeft(double speed)
{
    invokeControl(&CameraOrientationControl::moveLeft, "moveLeft", speed);
}

void CameraOrientationControlQml::moveRight(double speed)
{
    invokeControl(&CameraOrientationControl::moveRight, "moveRight", speed);
}

void CameraOrientationControlQml::moveTo(double xSpeed, double ySpeed)
{
    invokeControl(&CameraOrientationControl::moveTo, "moveTo", xSpeed, ySpeed);
}

void CameraOrientationControlQml::continuousMove(double xSpeed, double ySpeed)
{
    invokeControl(&CameraOrientationControl::continuousMove, "continuousMove", xSpeed, ySpeed);
}

void CameraOrientationControlQml::stopMove()
{
    invokeControl(&CameraOrientationControl::stopMove, "stopMove");
}

void CameraOrientationControlQml::zoomIn(double speed)
{
    invokeControl(&CameraOrientationControl::zoomIn, "zoomIn", speed);
}

void CameraOrientationControlQml::zoomOut(double speed)
{
    invokeControl(&CameraOrientationControl::zoomOut, "zoomOut", speed);
}

void CameraOrientationControlQml::wiper()
{
    invokeControl(&CameraOrientationControl::wiper, "wiper");
}

void CameraOrientationControlQml::calibration()
{
    invokeControl(&CameraOrientationControl::calibration, "calibration");
}

void CameraOrientationControlQml::saveConfigs()
{
    invokeControl(&CameraOrientationControl::saveConfigs, "saveConfigs");
}

} // namespace oculon
