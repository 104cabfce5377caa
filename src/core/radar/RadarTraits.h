#pragma once

#include "core/properties/DeviceType.h"
#include "core/properties/Model.h"

/// Range limits of the radar models, in whole metres from the radar. A model or device type
/// without an entry is logged and answered with the TQ-210 all-round figure.
namespace oculon {
namespace RadarTraits {

/// Longest range of \a model for \a deviceType; 500 when either has no entry.
int maxRange(Model::Value model, DeviceType::Value deviceType);
/// Shortest range of \a model; 1 when it has no entry.
int minRange(Model::Value model);

} // namespace RadarTraits
} // namespace oculon
