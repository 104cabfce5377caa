#include "frontend/radar/RadarPositionControlQml.h"

#include "frontend/radar/AdapterSupport.h"

namespace oculon {

RadarPositionControlQml::RadarPositionControlQml(std::weak_ptr<orvexcore::RadarPositionControl> control,
                                                 QObject* parent)
    : QObject(parent)
    , m_control(std::move(control))
{
    connectToControl();
}

QGeoCoordinate RadarPositionControlQml::coord() const
{
    return m_position.coord;
}

double RadarPositionControlQml::azimuth() const
{
    return m_position.azimuth;
}

void RadarPositionControlQml::setCoord(const QGeoCoordinate& coord)
{
    send({coord, m_position.azimuth}, "Failed to set coordinate for deleted radar");
}

void RadarPositionControlQml::setAzimuth(const double& azimuth)
{
    send({m_position.coord, azimuth}, "Failed to set azimuth for deleted radar");
}

void RadarPositionControlQml::setPosition(const QGeoCoordinate& coord, const double& azimuth)
{
    send({coord, azimuth}, "Failed to set position for deleted radar");
}

void RadarPositionControlQml::send(const Position& position, const char* failure)
{
    const auto control = adapter::lockOrLog(m_control, failure);
    if (!control)
        return;
    adapter::guarded("Failed to set position", [&] {
        control->setPosition(position);
        m_position = control->position();
    });
}

void RadarPositionControlQml::connectToControl()
{
    const auto control = adapter::lockOrLog(m_control, adapter::connectFailure);
    if (!control)
        return;
    m_position = control->position();
    connect(control->positionSignals().get(), &orvexcore::RadarPositionSignals::positionChanged, this,
            [this](const Position& position) {
                m_position = position;
                emit coordChanged(m_position.coord);
                emit azimuthChanged(m_position.azimuth);
            });
}

} // namespace oculon
