#pragma once

#include "core/archive/QObjectPlayer.h"

#include <QThread>

#include <memory>

namespace orvex {
namespace archive {
namespace core {

/// Runs a player on a thread of its own; the wrapper, its state and its signals stay on the
/// creating thread, where every operation is called.
class ThreadedPlayer : public QObjectPlayer
{
    Q_OBJECT

public:
    explicit ThreadedPlayer(std::unique_ptr<QObjectPlayer> player, QObject* parent = nullptr);
    /// Waits until the player's thread has finished the operation it runs, then deletes the player.
    ~ThreadedPlayer() override;

    void play() override;
    void stop() override;
    void pause() override;
    /// The player receives a copy of \a timestamp.
    void seek(const QDateTime& timestamp) override;
    /// The state the inner player last announced; a posted command changes it only then.
    PlayerState state() const override;
    PlayerSignalsPin playerSignals() const override;

private:
    void post(void (Player::*operation)());

    std::unique_ptr<QObjectPlayer> m_player;
    QThread m_thread;
    PlayerState m_state;
    PlayerSignals* m_playerSignals;
};

} // namespace core
} // namespace archive
} // namespace orvex
