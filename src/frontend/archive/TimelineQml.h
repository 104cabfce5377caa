#pragma once

#include <core/archive/Player.h>

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <chrono>

namespace orvex {
namespace archive {
namespace frontend {

/// The playback clock: takes the time of every player event and, while playing, adds one second
/// of archive time per tick. It is not corrected for a late tick; the next event sets it again.
/// An event with a null time tells a change whose moment is unknown (the player lost its server,
/// or learned the change from a state answer): the clock runs on or stands at what it shows.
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

    /// The real time between two ticks (1000 ms); a tick always adds 1000 ms. For tests.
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
    QTimer m_timer;
    std::chrono::milliseconds m_tickInterval {1000};
};

} // namespace frontend
} // namespace archive
} // namespace orvex
