#include "core/radar/ProtoFormatsComparison.h"

#include <cstddef>
#include <cstring>

namespace ProtoFormats {
namespace SignalParams {

bool operator==(const HwStatus& left, const HwStatus& right)
{
    return left.trmOk == right.trmOk && left.arcvOk == right.arcvOk && left.jammerNorm == right.jammerNorm
           && left.drcvOk == right.drcvOk && left.sectorType == right.sectorType
           && left.startSector == right.startSector && left.freqCode == right.freqCode && left.trmOn == right.trmOn;
}

bool operator!=(const HwStatus& left, const HwStatus& right)
{
    return !(left == right);
}

bool operator==(const DeviceStatus& left, const DeviceStatus& right)
{
    // The stored bytes of offsets 0 to 11, in field order.
    return std::memcmp(&left, &right, offsetof(DeviceStatus, sectorAntennaOk)) == 0;
}

bool operator!=(const DeviceStatus& left, const DeviceStatus& right)
{
    return !(left == right);
}

} // namespace SignalParams

bool operator==(const AllZonesClutterLevel&, const AllZonesClutterLevel&)
{
    return false;
}

bool operator!=(const AllZonesClutterLevel& left, const AllZonesClutterLevel& right)
{
    return !(left == right);
}

} // namespace ProtoFormats
