#include "frontend/archive/TimelineQml.h"

#include <algorithm>

namespace orvex {
namespace archive {
namespace frontend {

namespace {

const int stepMs = 1000;

} // namespace

TimelineQml::TimelineQml(const core::Player& player, QObject* parent)
    : QObject(parent)
{
    connectToPlayer(player);
    connect(&m_timer, &QTimer::timeout, this, &TimelineQml::incrementTimestamp);
}

TimelineQml::~TimelineQml() = default;

QDateTime TimelineQml::currentTimestamp() const
{
    return m_timestamp;
}

void TimelineQml::setTickInterval(std::chrono::milliseconds interval)
{
    m_tickInterval = interval;
}

void TimelineQml::connectToPlayer(const core::Player& player)
{
    const core::PlayerSignals* playerSignals = player.playerSignals();
    connect(playerSignals, &core::PlayerSignals::playing, this, &TimelineQml::start);
    connect(playerSignals, &core::PlayerSignals::stopped, this, &TimelineQml::stop);
    connect(playerSignals, &core::PlayerSignals::paused, this, &TimelineQml::stop);
}

void TimelineQml::setCurrentTimestamp(const QDateTime& timestamp)
{
    m_timestamp = timestamp;
    emit currentTimestampChanged(m_timestamp);
}

void TimelineQml::incrementTimestamp()
{
    if (!m_startedAt.isValid()) {
        setCurrentTimestamp(m_startedAt);
        return;
    }
    // The ticks come one interval apart from the event, give or take the timer's coarseness: the
    // nearest whole number of intervals is the number of seconds played since.
    const qint64 interval = std::max<qint64>(1, m_tickInterval.count());
    const qint64 steps = (m_sinceStart.elapsed() + interval / 2) / interval;
    setCurrentTimestamp(m_startedAt.addMSecs(steps * stepMs));
}

void TimelineQml::start(const QDateTime& timestamp)
{
    m_startedAt = timestamp;
    m_sinceStart.start();
    setCurrentTimestamp(timestamp);
    m_timer.start(m_tickInterval);
}

void TimelineQml::stop(const QDateTime& timestamp)
{
    m_startedAt = timestamp;
    setCurrentTimestamp(timestamp);
    m_timer.stop();
}

bool TimelineQml::isRunning() const
{
    return m_timer.isActive();
}

} // namespace frontend
} // namespace archive
} // namespace orvex
