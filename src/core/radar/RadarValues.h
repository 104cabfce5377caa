#pragma once

#include <QtGlobal>

// Probe values of a radar that are plain numbers in the radar's raw units.

/// Track extrapolation time.
namespace Extrapolation {
using Value = quint32;
}

/// Amplitude detection threshold.
namespace AmplitudeThreshold {
using Value = quint32;
}

/// Velocity detection threshold.
namespace VelocityThreshold {
using Value = quint32;
}
