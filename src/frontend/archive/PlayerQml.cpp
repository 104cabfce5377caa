#include "frontend/archive/PlayerQml.h"

#include <log/Log2>

namespace orvex {
namespace archive {
namespace frontend {

using appkit::logger::SeverityLevel;

PlayerQml::PlayerQml(std::weak_ptr<core::Player> player, QObject* parent)
    : QObject(parent)
    , m_player(std::move(player))
{
    setupSignals();
}

PlayerQml::~PlayerQml() = default;

PlayerQml::State PlayerQml::state() const
{
    return m_state ? *m_state : getPlayerState();
}

void PlayerQml::play()
{
    if (const auto player = m_player.lock())
        player->play();
    else
        APPKIT_LOG(SeverityLevel::Error) << "Failed to 'play' for deleted player";
}

void PlayerQml::pause()
{
    if (const auto player = m_player.lock())
        player->pause();
    else
        APPKIT_LOG(SeverityLevel::Error) << "Failed to 'pause' for deleted player";
}

void PlayerQml::stop()
{
    if (const auto player = m_player.lock())
        player->stop();
    else
        APPKIT_LOG(SeverityLevel::Error) << "Failed to 'stop' for deleted player";
}

void PlayerQml::seek(const QDateTime& timestamp)
{
    if (const auto player = m_player.lock())
        player->seek(timestamp);
    else
        APPKIT_LOG(SeverityLevel::Error) << "Failed to 'seek' for deleted player";
}

void PlayerQml::setupSignals()
{
    const auto player = m_player.lock();
    if (!player) {
        APPKIT_LOG(SeverityLevel::Error) << "Failed to bind signals to deleted player";
        return;
    }
    const core::PlayerSignals* playerSignals = player->playerSignals();
    connect(playerSignals, &core::PlayerSignals::stopped, this, [this](const QDateTime& timestamp) {
        setState(State::STOPPED);
        emit stopped(timestamp);
    });
    connect(playerSignals, &core::PlayerSignals::paused, this, [this](const QDateTime& timestamp) {
        setState(State::PAUSED);
        emit paused(timestamp);
    });
    connect(playerSignals, &core::PlayerSignals::playing, this, [this](const QDateTime& timestamp) {
        setState(State::PLAYING);
        emit playing(timestamp);
    });
}

void PlayerQml::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

PlayerQml::State PlayerQml::getPlayerState() const
{
    const auto player = m_player.lock();
    if (!player) {
        APPKIT_LOG(SeverityLevel::Error) << "Failed to get state for deleted player";
        return State::STOPPED;
    }
    return static_cast<State>(static_cast<int>(player->state()));
}

} // namespace frontend
} // namespace archive
} // namespace orvex
