#pragma once

#include <core/archive/Player.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>

namespace orvex {
namespace archive {
namespace frontend {

/// The playback clock: takes the time of every player event and, while playing, shows that time
/// run on by the whole seconds really gone since the event, each tick. A late or skipped tick
/// (a busy GUI thread) therefore costs nothing: the next one shows the right moment again.
/// An event with a null time tells a change whose moment is unknown: the clock shows none until
/// an event tells one.
class TimelineQml : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QDateTime currentTimestamp READ currentTimestamp NOTIFY currentTimestampChanged)

public:
    /// Keeps only the connections to the player's signals.
    TimelineQml(const core::Player& player, QObject* parent = nullptr);
    ~TimelineQml() override;

    QDateTime currentTimestamp() const;
    /// Whether the clock runs: the player last told it plays.
    bool isRunning() const;

    /// The real time that makes one second of archive time (1000 ms). For tests.
    void setTickInterval(std::chrono::milliseconds interval);

signals:
    void currentTimestampChanged(QDateTime timestamp);

private:
    void connectToPlayer(const core::Player& player);
    void setCurrentTimestamp(const QDateTime& timestamp);
    void incrementTimestamp();
    void start(const QDateTime& timestamp);
    void stop(const QDateTime& timestamp);

    QDateTime m_timestamp;
    /// The moment of the last event, and the real time since it.
    QDateTime m_startedAt;
    QElapsedTimer m_sinceStart;
    QTimer m_timer;
    std::chrono::milliseconds m_tickInterval {1000};
};

} // namespace frontend
} // namespace archive
} // namespace orvex
