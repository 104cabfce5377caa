#include "frontend/radar/RadarQml.h"

#include "frontend/radar/AdapterSupport.h"

namespace oculon {

RadarQml::RadarQml(std::weak_ptr<orvexcore::Radar> radar, QObject* parent)
    : QObject(parent)
    , m_radar(std::move(radar))
{
    // Held until every child is built, so that each finds the radar alive while it connects.
    const auto strong = adapter::lockOrLog(m_radar, "Failed to create adapter for deleted radar");
    if (!strong)
        return;
    using namespace orvexcore;
    m_connection = new ConnectionControlQml(std::static_pointer_cast<ConnectionControl>(strong), this);
    m_position = new RadarPositionControlQml(std::static_pointer_cast<RadarPositionControl>(strong), this);
    m_workzone = new RadarWorkzoneQml(std::static_pointer_cast<RadarPhysicalZones>(strong), strong->model(), this);
    m_general = new RadarGeneralControlQml(std::static_pointer_cast<RadarGeneralControl>(strong), this);
    m_probe = new RadarProbeControlQml(std::static_pointer_cast<RadarProbeControl>(strong), this);
    // Not a base of Radar: a radar without it gives an empty reference, which the child logs.
    m_probeSyncState = new RadarProbeSyncStateQml(std::dynamic_pointer_cast<RadarProbeSyncState>(strong), this);
    m_telemetry = new RadarTelemetryQml(*strong, this);
}

ConnectionControlQml* RadarQml::connection() const
{
    return m_connection;
}

RadarPositionControlQml* RadarQml::position() const
{
    return m_position;
}

RadarWorkzoneQml* RadarQml::workzone() const
{
    return m_workzone;
}

RadarGeneralControlQml* RadarQml::general() const
{
    return m_general;
}

RadarProbeControlQml* RadarQml::probe() const
{
    return m_probe;
}

RadarProbeSyncStateQml* RadarQml::probeSyncState() const
{
    return m_probeSyncState;
}

RadarTelemetryQml* RadarQml::telemetry() const
{
    return m_telemetry;
}

} // namespace oculon
