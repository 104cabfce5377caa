#pragma once

#include <cstdint>

namespace zydo {

/// Identifier of the RTP header extension element (two-byte-header form) that carries a frame's
/// detection record.
constexpr std::uint8_t DRONE_META_RTP_ID = 1;

/// One detection box, in pixels of the stream's decoded picture. The layout is the wire layout
/// (little-endian, 20 bytes), so a record is read by copying the bytes.
struct Drone
{
    std::uint16_t x;
    std::uint16_t y;
    std::uint16_t width;
    std::uint16_t height;
    std::uint16_t id;
    float confidence;
    bool empty;
};

/// The detection result of one frame.
struct DroneMeta
{
    Drone drons[10];
    /// Time of the frame the detections belong to, in clock-time units (ns).
    std::uint64_t timestamp;
};

/// The extension element's content.
struct DroneMetaRTPParam
{
    DroneMeta meta;
    /// The reference timestamp given to the packet and, through decoding, to its frame.
    std::uint64_t bufferTimestamp;
};

static_assert(sizeof(Drone) == 20, "wire layout of a detection box");
static_assert(sizeof(DroneMeta) == 208, "wire layout of a detection record");
static_assert(sizeof(DroneMetaRTPParam) == 216, "wire layout of the extension element");

} // namespace zydo
