#pragma once

#include "frontend/radar/RadarColorTheme.h"

#include <QGeoCoordinate>
#include <QObject>
#include <QVariantMap>

class QQmlContext;

/// The state of one map as QML sees it. It filters out values it does not accept and announces
/// every accepted change; loading and saving are its owner's business.
class MapControls : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantMap plugin READ getPlugin WRITE setPlugin NOTIFY pluginChanged)
    Q_PROPERTY(QGeoCoordinate coordinate READ getCoordinate WRITE setCoordinate NOTIFY coordinateChanged)
    Q_PROPERTY(double zoom READ getZoom WRITE setZoom NOTIFY zoomChanged)
    Q_PROPERTY(double bearing READ getBearing WRITE setBearing NOTIFY bearingChanged)
    Q_PROPERTY(double tilt READ getTilt WRITE setTilt NOTIFY tiltChanged)
    Q_PROPERTY(bool satelliteEnabled READ getSatelliteEnabled WRITE setSatelliteEnabled NOTIFY satelliteEnabledChanged)
    Q_PROPERTY(bool enabled3D READ getEnabled3D WRITE setEnabled3D NOTIFY enabled3DChanged)
    Q_PROPERTY(int targetIconSize READ getTargetIconSize WRITE setTargetIconSize NOTIFY targetIconSizeChanged)
    Q_PROPERTY(RadarColorTheme::Value radarTheme READ getRadarTheme WRITE setRadarTheme NOTIFY radarThemeChanged)

public:
    explicit MapControls(QObject* parent);

    /// Publishes the object as the context property \a name of \a context.
    void registrate(QQmlContext* context, const QString& name);

    QVariantMap getPlugin() const;
    QGeoCoordinate getCoordinate() const;
    double getZoom() const;
    double getBearing() const;
    double getTilt() const;
    bool getSatelliteEnabled() const;
    bool getEnabled3D() const;
    int getTargetIconSize() const;
    RadarColorTheme::Value getRadarTheme() const;

    void setPlugin(const QVariantMap& plugin);
    /// Ignores an invalid coordinate.
    void setCoordinate(const QGeoCoordinate& coordinate);
    /// Ignores a zoom of 0 or less.
    void setZoom(double zoom);
    /// Ignores a bearing outside [0, 360).
    void setBearing(double bearing);
    /// Ignores a tilt outside [0, 90).
    void setTilt(double tilt);
    void setSatelliteEnabled(bool enabled);
    void setEnabled3D(bool enabled);
    void setTargetIconSize(int size);
    void setRadarTheme(RadarColorTheme::Value theme);

    Q_INVOKABLE RadarColorTheme::Value radarThemeFromString(const QString& text) const;
    Q_INVOKABLE QString radarThemeToString(RadarColorTheme::Value value) const;

signals:
    void pluginChanged(const QVariantMap& plugin);
    void coordinateChanged(const QGeoCoordinate& coordinate);
    void zoomChanged(double zoom);
    void bearingChanged(double bearing);
    void tiltChanged(double tilt);
    void satelliteEnabledChanged(bool enabled);
    void enabled3DChanged(bool enabled);
    void targetIconSizeChanged(int size);
    void radarThemeChanged(RadarColorTheme::Value theme);

private:
    QVariantMap m_plugin;
    QGeoCoordinate m_coordinate;
    double m_zoom = 12.0;
    double m_bearing = 0;
    double m_tilt = 0;
    bool m_satelliteEnabled = false;
    bool m_enabled3D = false;
    int m_targetIconSize = 18;
    RadarColorTheme::Value m_radarTheme = RadarColorTheme::DARK;
};
