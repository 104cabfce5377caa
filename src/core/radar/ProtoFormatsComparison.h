#pragma once

// Comparison of the radar protocol's status records as the client's settings synchronisation
// needs it: deliberately partial. The per-sector tables take no part, and a clutter record never
// equals another, so every received one counts as a change.

#include <protoformats.h>

namespace ProtoFormats {
namespace SignalParams {

/// The eight single-byte fields; antOkSec and jammerNormSec are ignored.
bool operator==(const HwStatus& left, const HwStatus& right);
bool operator!=(const HwStatus& left, const HwStatus& right);
/// The twelve single-byte fields from transmitterOk to freqCode; the sector flags are ignored.
bool operator==(const DeviceStatus& left, const DeviceStatus& right);
bool operator!=(const DeviceStatus& left, const DeviceStatus& right);

} // namespace SignalParams

/// Always false, also for byte-identical records.
bool operator==(const AllZonesClutterLevel& left, const AllZonesClutterLevel& right);
/// Always true.
bool operator!=(const AllZonesClutterLevel& left, const AllZonesClutterLevel& right);

} // namespace ProtoFormats
