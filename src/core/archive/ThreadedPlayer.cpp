#include "ThreadedPlayer.h"

#include "QObjectPlayer.h"

namespace orvex {
namespace archive {
namespace core {

QObjectPlayer::QObjectPlayer(QObject* parent)
    : QObject(parent)
{ }

ThreadedPlayer::ThreadedPlayer(std::unique_ptr<QObjectPlayer> player, QObject* parent)
    : QObjectPlayer(parent)
    , m_player(std::move(player))
    , m_state(m_player->state())
    , m_playerSignals(new PlayerSignals(this))
{
    const PlayerSignals* inner = m_player->playerSignals();
    connect(inner, &PlayerSignals::stopped, this, [this](const QDateTime& timestamp) {
        m_state = PlayerState::STOPPED;
        emit m_playerSignals->stopped(timestamp);
    });
    connect(inner, &PlayerSignals::paused, this, [this](const QDateTime& timestamp) {
        m_state = PlayerState::PAUSED;
        emit m_playerSignals->paused(timestamp);
    });
    connect(inner, &PlayerSignals::playing, this, [this](const QDateTime& timestamp) {
        m_state = PlayerState::PLAYING;
        emit m_playerSignals->playing(timestamp);
    });
    m_player->moveToThread(&m_thread);
    m_thread.start(QThread::InheritPriority);
}

ThreadedPlayer::~ThreadedPlayer()
{
    if (m_thread.isRunning()) {
        m_thread.quit();
        m_thread.wait();
    }
    m_player.reset();
}

void ThreadedPlayer::play()
{
    post(&Player::play);
}

void ThreadedPlayer::stop()
{
    post(&Player::stop);
}

void ThreadedPlayer::pause()
{
    post(&Player::pause);
}

void ThreadedPlayer::seek(const QDateTime& timestamp)
{
    QObjectPlayer* inner = m_player.get();
    QMetaObject::invokeMethod(
        inner, [inner, timestamp] { inner->seek(timestamp); }, Qt::QueuedConnection);
}

PlayerState ThreadedPlayer::state() const
{
    return m_state;
}

Player::PlayerSignalsPin ThreadedPlayer::playerSignals() const
{
    return m_playerSignals;
}

void ThreadedPlayer::post(void (Player::*operation)())
{
    QObjectPlayer* inner = m_player.get();
    QMetaObject::invokeMethod(
        inner, [inner, operation] { (inner->*operation)(); }, Qt::QueuedConnection);
}

} // namespace core
} // namespace archive
} // namespace orvex
