#include "frontend/archive/TimelineQml.h"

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
    setCurrentTimestamp(m_timestamp.addMSecs(stepMs));
}

void TimelineQml::start(const QDateTime& timestamp)
{
    if (!timestamp.isNull())
        setCurrentTimestamp(timestamp);
    m_timer.start(m_tickInterval);
}

void TimelineQml::stop(const QDateTime& timestamp)
{
    if (!timestamp.isNull())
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
