#pragma once

#include "core/radar/Radar.h"
#include "frontend/radar/ConnectionControlQml.h"
#include "frontend/radar/RadarGeneralControlQml.h"
#include "frontend/radar/RadarPositionControlQml.h"
#include "frontend/radar/RadarProbeControlQml.h"
#include "frontend/radar/RadarProbeSyncStateQml.h"
#include "frontend/radar/RadarTelemetryQml.h"
#include "frontend/radar/RadarWorkzoneQml.h"

#include <QObject>

#include <memory>

namespace oculon {

/// The object through which QML sees one radar: seven child adapters, one over each of the
/// radar's facets but its jammer control, built once while the radar is held alive. When the
/// radar is already gone all seven are null.
class RadarQml : public QObject
{
    Q_OBJECT
    Q_PROPERTY(ConnectionControlQml* connection READ connection CONSTANT)
    Q_PROPERTY(RadarPositionControlQml* position READ position CONSTANT)
    Q_PROPERTY(RadarWorkzoneQml* workzone READ workzone CONSTANT)
    Q_PROPERTY(RadarGeneralControlQml* general READ general CONSTANT)
    Q_PROPERTY(RadarProbeControlQml* probe READ probe CONSTANT)
    Q_PROPERTY(RadarProbeSyncStateQml* probeSyncState READ probeSyncState CONSTANT)
    Q_PROPERTY(RadarTelemetryQml* telemetry READ telemetry CONSTANT)

public:
    RadarQml(std::weak_ptr<orvexcore::Radar> radar, QObject* parent);

    ConnectionControlQml* connection() const;
    RadarPositionControlQml* position() const;
    RadarWorkzoneQml* workzone() const;
    RadarGeneralControlQml* general() const;
    RadarProbeControlQml* probe() const;
    RadarProbeSyncStateQml* probeSyncState() const;
    RadarTelemetryQml* telemetry() const;

private:
    const std::weak_ptr<orvexcore::Radar> m_radar;
    ConnectionControlQml* m_connection = nullptr;
    RadarPositionControlQml* m_position = nullptr;
    RadarWorkzoneQml* m_workzone = nullptr;
    RadarGeneralControlQml* m_general = nullptr;
    RadarProbeControlQml* m_probe = nullptr;
    RadarProbeSyncStateQml* m_probeSyncState = nullptr;
    RadarTelemetryQml* m_telemetry = nullptr;
};

} // namespace oculon
