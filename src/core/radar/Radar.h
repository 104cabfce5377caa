#pragma once

#include "core/ConnectionControl.h"
#include "core/radar/RadarGeneralControl.h"
#include "core/radar/RadarJammerControl.h"
#include "core/radar/RadarPhysicalZones.h"
#include "core/radar/RadarPositionControl.h"
#include "core/radar/RadarProbeControl.h"
#include "core/radar/RadarTelemetryProvider.h"

namespace orvexcore {

/// A device's radar as the rest of the client sees it.
class Radar : public ConnectionControl,
              public RadarPositionControl,
              public RadarPhysicalZones,
              public RadarGeneralControl,
              public RadarProbeControl,
              public RadarJammerControl,
              public RadarTelemetryProvider
{
};

} // namespace orvexcore
