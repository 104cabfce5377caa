#pragma once

#include <core/archive/Player.h>

#include <QDateTime>
#include <QObject>

#include <memory>
#include <optional>

namespace orvex {
namespace archive {
namespace frontend {

/// The archive server's player for QML: forwards the commands and republishes the server's
/// playback events. Only an event changes the state, never a command. Logs and does nothing once
/// the player is gone.
class PlayerQml : public QObject
{
    Q_OBJECT
    Q_PROPERTY(orvex::archive::core::PlayerStateQt::Value state READ state NOTIFY stateChanged)

public:
    using State = core::PlayerStateQt::Value;

    PlayerQml(std::weak_ptr<core::Player> player, QObject* parent = nullptr);
    ~PlayerQml() override;

    /// The state of the last event; before any, the player's own answer.
    State state() const;

    Q_INVOKABLE void play();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void seek(const QDateTime& timestamp);

signals:
    void stopped(const QDateTime& timestamp);
    void paused(const QDateTime& timestamp);
    void playing(const QDateTime& timestamp);
    void stateChanged(orvex::archive::core::PlayerStateQt::Value state);

private:
    void setupSignals();
    void setState(State state);
    State getPlayerState() const;

    const std::weak_ptr<core::Player> m_player;
    std::optional<State> m_state;
};

} // namespace frontend
} // namespace archive
} // namespace orvex
