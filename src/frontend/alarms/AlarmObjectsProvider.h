#pragma once

#include "frontend/alarms/AlarmCache.h"

#include <core/alarm/AlarmEvent.h>
#include <core/tracks/Track.h>

#include <QObject>
#include <QSet>
#include <QTimer>

#include <gsl/pointers>

#include <deque>
#include <map>

namespace oculon {

class TrackObjectsProvider;

/// The alarm journal: one row per alarm event of a live track, oldest first. Follows the track
/// store: new events become rows, which stay when their track leaves; only the trimmer (or the
/// operator) takes rows out. Row selection selects tracks, never the other way round. Written
/// through the cache at most once per save interval.
class AlarmObjectsProvider : public QObject
{
    Q_OBJECT

public:
    /// The track store must outlive the journal; the journal tells it which tracks it keeps rows of.
    AlarmObjectsProvider(gsl::not_null<TrackObjectsProvider*> trackObjectsProvider, const QString& cacheFileName,
                         QObject* parent = nullptr);
    /// Writes the file a last time.
    ~AlarmObjectsProvider() override;

    int count() const;
    /// Throws std::out_of_range outside the rows.
    const AlarmObject& alarm(int index) const;
    /// Unchecked; a change made through it announces nothing and requests no write.
    AlarmObject& operator[](int index);
    void setAlarm(int index, const AlarmObject& alarm);
    /// Removes the \a count oldest rows (1 to count()).
    void trim(int count);
    void updateTrackSelected(int index);
    void markAllRead();
    void markAllUnread();
    void unselectAll();
    bool hasSelectedAlarm(const orvexcore::TrackId& trackId) const;
    void removeAlarmEvents(const orvexcore::TrackId& trackId);
    void load();
    /// Requests a write, subject to the throttle.
    void save();
    /// Writes every row now, after the writes already queued, and returns once it is written;
    /// touches no timer, so that it may run on a thread other than the journal's.
    void writeNow();

    /// The throttle's interval; 60 s unless a test shortens it.
    void setSaveInterval(int milliseconds);

signals:
    void aboutToInsert(int firstIndex, int lastIndex);
    void inserted(int firstIndex, int lastIndex);
    void aboutToRemove(int firstIndex, int lastIndex);
    void removed(int firstIndex, int lastIndex);
    void updated(int index);
    void selectedChanged(orvexcore::TrackId trackId, bool value);

private:
    void onTrackInserted(int index);
    void onTrackUpdated(int index, const QSet<int>& roles);
    void onTrackAboutToRemove(int index);
    void onAlarmsAboutToRemove(int firstIndex, int lastIndex);
    void onSaveTimeout();

    /// Journals the events of \a track that no row holds yet; \a inserted: the track is new to the store.
    void journalNewEvents(const orvexcore::Track& track, bool inserted);
    /// Journals the events of \a track that its rows do not hold, by the rows alone.
    void journalEventsNotInRows(const orvexcore::Track& track, bool inserted);
    void insertAlarmEvents(const QList<orvexcore::AlarmEvent>& events, int first, int last,
                           const orvexcore::Track& track);
    AlarmObject makeRow(const orvexcore::AlarmEvent& event, const orvexcore::Track& track) const;
    int rowsOf(const orvexcore::TrackId& trackId) const;
    static bool sameEvent(const orvexcore::AlarmEvent& a, const orvexcore::AlarmEvent& b);
    const AlarmObject& newestRowOf(const orvexcore::TrackId& trackId) const;
    bool holdsEvent(const orvexcore::TrackId& trackId, const orvexcore::AlarmEvent& event) const;
    void eraseRows(int first, int last);
    void setAll(bool AlarmObject::*mark, bool value);

    gsl::not_null<TrackObjectsProvider*> m_trackObjectsProvider;
    std::deque<AlarmObject> m_alarms;
    /// Rows per track identity, kept with the rows, so the hot road never scans the journal.
    std::map<orvexcore::TrackId, int> m_rowCounts;
    /// How many events of a live track the journal has taken, and the last of them, while the track
    /// stays live: a trim may take its rows meanwhile, and the events the rows held must not come
    /// back as new rows with the track's next alarm.
    struct Followed
    {
        int events = 0;
        orvexcore::AlarmEvent last;
    };
    std::map<orvexcore::TrackId, Followed> m_followed;
    AlarmCache m_alarmCache;
    QTimer m_saveTimer;
    bool m_saveOnStopTimer = false;
    int m_saveInterval = 60000;
};

} // namespace oculon
