#include "MapControls.h"

#include <exception/General>
#include <log/Log2>

#include <QQmlContext>

MapControls::MapControls(QObject* parent)
    : QObject(parent)
{
}

void MapControls::registrate(QQmlContext* context, const QString& name)
{
    context->setContextProperty(name, this);
}

QVariantMap MapControls::getPlugin() const { return m_plugin; }
QGeoCoordinate MapControls::getCoordinate() const { return m_coordinate; }
double MapControls::getZoom() const { return m_zoom; }
double MapControls::getBearing() const { return m_bearing; }
double MapControls::getTilt() const { return m_tilt; }
bool MapControls::getSatelliteEnabled() const { return m_satelliteEnabled; }
bool MapControls::getEnabled3D() const { return m_enabled3D; }
int MapControls::getTargetIconSize() const { return m_targetIconSize; }
RadarColorTheme::Value MapControls::getRadarTheme() const { return m_radarTheme; }

void MapControls::setPlugin(const QVariantMap& plugin)
{
    if (m_plugin == plugin)
        return;
    m_plugin = plugin;
    emit pluginChanged(m_plugin);
}

void MapControls::setCoordinate(const QGeoCoordinate& coordinate)
{
    if (!coordinate.isValid() || m_coordinate == coordinate)
        return;
    m_coordinate = coordinate;
    emit coordinateChanged(m_coordinate);
}

void MapControls::setZoom(double zoom)
{
    if (!(zoom > 0) || zoom == m_zoom)
        return;
    m_zoom = zoom;
    emit zoomChanged(m_zoom);
}

void MapControls::setBearing(double bearing)
{
    if (!(bearing >= 0 && bearing < 360) || bearing == m_bearing)
        return;
    m_bearing = bearing;
    emit bearingChanged(m_bearing);
}

void MapControls::setTilt(double tilt)
{
    if (!(tilt >= 0 && tilt < 90) || tilt == m_tilt)
        return;
    m_tilt = tilt;
    emit tiltChanged(m_tilt);
}

void MapControls::setSatelliteEnabled(bool enabled)
{
    m_satelliteEnabled = enabled;
    emit satelliteEnabledChanged(enabled);
}

void MapControls::setEnabled3D(bool enabled)
{
    m_enabled3D = enabled;
    emit enabled3DChanged(enabled);
}

void MapControls::setTargetIconSize(int size)
{
    m_targetIconSize = size;
    emit targetIconSizeChanged(size);
}

void MapControls::setRadarTheme(RadarColorTheme::Value theme)
{
    m_radarTheme = theme;
    emit radarThemeChanged(theme);
}

// Both are called from QML, where an exception cannot be handed back to the script: an unknown
// name or theme is logged and answered with COUNT or the empty text.
RadarColorTheme::Value MapControls::radarThemeFromString(const QString& text) const
{
    try {
        return RadarColorTheme::fromString(text);
    } catch (const exception::General&) {
        APPKIT_LOG(appkit::logger::SeverityLevel::Warning) << "Unknown radar color theme '" << text << "'";
        return RadarColorTheme::COUNT;
    }
}

QString MapControls::radarThemeToString(RadarColorTheme::Value value) const
{
    try {
        return RadarColorTheme::toString(value);
    } catch (const exception::General&) {
        APPKIT_LOG(appkit::logger::SeverityLevel::Warning)
            << "Unknown radar color theme " << static_cast<quint32>(value);
        return QString();
    }
}
