#pragma once

namespace orvex {
namespace archive {
namespace core {
namespace segments {

/// Kind of a recording. It travels as its number; a read number is kept without a range check.
enum class Type : int {
    BROADCAST = 0,
    VIDEO = 1,
    TRACKS = 2,
};

} // namespace segments
} // namespace core
} // namespace archive
} // namespace orvex
