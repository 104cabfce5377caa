#pragma once

#include "core/archive/PlayerState.h"

#include <gsl/pointers>

#include <QDateTime>
#include <QObject>

namespace orvex {
namespace archive {
namespace core {

/// The signals of a player; only the player that owns the holder emits them. Each carries the
/// archive time at which playback stands at that change.
class PlayerSignals : public QObject
{
    Q_OBJECT

public:
    explicit PlayerSignals(QObject* parent = nullptr);

signals:
    void stopped(const QDateTime& timestamp);
    void paused(const QDateTime& timestamp);
    void playing(const QDateTime& timestamp);
};

/// The archive server's player. Commands return at once and report nothing; their outcome shows
/// as a later signal.
class Player
{
public:
    using PlayerSignalsPin = gsl::not_null<const PlayerSignals*>;

    virtual ~Player() = default;

    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    /// Positions playback at \a timestamp; playback at a chosen time is seek, then play.
    virtual void seek(const QDateTime& timestamp) = 0;
    /// The state last learned; STOPPED while none is known.
    virtual PlayerState state() const = 0;
    /// Never null; lives as long as the player.
    virtual PlayerSignalsPin playerSignals() const = 0;
};

} // namespace core
} // namespace archive
} // namespace orvex
