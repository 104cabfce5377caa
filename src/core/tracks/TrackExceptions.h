#pragma once

#include <exception/General>

namespace exception {
namespace track {

/// Common base of the track errors.
class TrackException : public virtual General
{
public:
    TrackException() = default;
    TrackException(const TrackException&) = default;
    ~TrackException() noexcept override = default;
};

/// More points asked for than the track has.
class OutOfRange : public virtual TrackException
{
public:
    OutOfRange() = default;
    OutOfRange(const OutOfRange&) = default;
    ~OutOfRange() noexcept override = default;
};

/// A track update that belongs to another track.
class InvalidId : public virtual TrackException
{
public:
    InvalidId() = default;
    InvalidId(const InvalidId&) = default;
    ~InvalidId() noexcept override = default;
};

} // namespace track
} // namespace exception
