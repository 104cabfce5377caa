#pragma once

#include "core/radar/RadarPositionControl.h"

#include <QGeoCoordinate>
#include <QObject>

#include <memory>

namespace oculon {

/// QML view of where a radar stands and which way it faces. The radar knows both only as one
/// record, so every write sends a whole record: the new part with the cached other part.
class RadarPositionControlQml : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QGeoCoordinate coord READ coord WRITE setCoord NOTIFY coordChanged)
    Q_PROPERTY(double azimuth READ azimuth WRITE setAzimuth NOTIFY azimuthChanged)

public:
    using Position = oculon::RadarPosition;
    using Coordinate = QGeoCoordinate;
    using Azimuth = double;

    RadarPositionControlQml(std::weak_ptr<orvexcore::RadarPositionControl> control, QObject* parent);

    QGeoCoordinate coord() const;
    double azimuth() const;
    void setCoord(const QGeoCoordinate& coord);
    void setAzimuth(const double& azimuth);
    Q_INVOKABLE void setPosition(const QGeoCoordinate& coord, const double& azimuth);

signals:
    void coordChanged(const Coordinate& coord);
    void azimuthChanged(const Azimuth& azimuth);

private:
    void connectToControl();
    /// Sends \a position to the radar and reads the record back, or logs \a failure.
    void send(const Position& position, const char* failure);

    const std::weak_ptr<orvexcore::RadarPositionControl> m_control;
    Position m_position {QGeoCoordinate(), 0.0};
};

} // namespace oculon
