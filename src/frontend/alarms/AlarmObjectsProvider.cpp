#include "frontend/alarms/AlarmObjectsProvider.h"

#include "frontend/tracks/TrackObjectsProvider.h"

#include <log/Log2>

#include <algorithm>
#include <stdexcept>

namespace oculon {

using appkit::logger::SeverityLevel;

AlarmObjectsProvider::AlarmObjectsProvider(gsl::not_null<TrackObjectsProvider*> trackObjectsProvider,
                                           const QString& cacheFileName, QObject* parent)
    : QObject(parent)
    , m_trackObjectsProvider(trackObjectsProvider)
    , m_alarmCache(cacheFileName)
{
    m_saveTimer.setSingleShot(true);
    connect(trackObjectsProvider, &TrackObjectsProvider::inserted, this, &AlarmObjectsProvider::onTrackInserted);
    // A track that leaves the store (a "removetracks", an outage, a restart) keeps its rows: a row
    // goes only when the trimmer trims it or the operator removes it. The store, for its part,
    // keeps a leaving track with rows here as a cached one, also when it came back without events.
    trackObjectsProvider->setAlarmRowsCheck([this](const orvexcore::TrackId& id) { return rowsOf(id) > 0; });
    connect(trackObjectsProvider, &TrackObjectsProvider::updated, this, &AlarmObjectsProvider::onTrackUpdated);
    connect(trackObjectsProvider, &TrackObjectsProvider::aboutToRemove, this,
            &AlarmObjectsProvider::onTrackAboutToRemove);
    connect(trackObjectsProvider, &TrackObjectsProvider::aboutToReset, this, [this] { m_followed.clear(); });
    connect(this, &AlarmObjectsProvider::selectedChanged, trackObjectsProvider, &TrackObjectsProvider::setSelected);
    connect(this, &AlarmObjectsProvider::aboutToRemove, this, &AlarmObjectsProvider::onAlarmsAboutToRemove);
    connect(&m_saveTimer, &QTimer::timeout, this, &AlarmObjectsProvider::onSaveTimeout);
    load();
}

AlarmObjectsProvider::~AlarmObjectsProvider()
{
    m_trackObjectsProvider->setAlarmRowsCheck({});
    m_saveTimer.stop();
    save();
}

int AlarmObjectsProvider::count() const
{
    return static_cast<int>(m_alarms.size());
}

const AlarmObject& AlarmObjectsProvider::alarm(int index) const
{
    return m_alarms.at(static_cast<std::size_t>(index));
}

AlarmObject& AlarmObjectsProvider::operator[](int index)
{
    return m_alarms[static_cast<std::size_t>(index)];
}

void AlarmObjectsProvider::setAlarm(int index, const AlarmObject& alarm)
{
    AlarmObject& row = m_alarms[static_cast<std::size_t>(index)];
    if (!(row.trackId == alarm.trackId)) {
        --m_rowCounts[row.trackId];
        ++m_rowCounts[alarm.trackId];
    }
    row = alarm;
    save();
    emit updated(index);
}

void AlarmObjectsProvider::trim(int count)
{
    count = std::min(count, this->count());
    if (count <= 0)
        return;
    emit aboutToRemove(0, count - 1);
    eraseRows(0, count - 1);
    emit removed(0, count - 1);
    save();
}

void AlarmObjectsProvider::updateTrackSelected(int index)
{
    const orvexcore::TrackId id = m_alarms[static_cast<std::size_t>(index)].trackId;
    emit selectedChanged(id, hasSelectedAlarm(id));
}

void AlarmObjectsProvider::markAllRead()
{
    setAll(&AlarmObject::unread, false);
}

void AlarmObjectsProvider::markAllUnread()
{
    setAll(&AlarmObject::unread, true);
}

void AlarmObjectsProvider::unselectAll()
{
    setAll(&AlarmObject::selected, false);
}

void AlarmObjectsProvider::setAll(bool AlarmObject::*mark, bool value)
{
    for (int i = 0; i < count(); ++i) {
        m_alarms[static_cast<std::size_t>(i)].*mark = value;
        emit updated(i);
    }
    save();
}

bool AlarmObjectsProvider::hasSelectedAlarm(const orvexcore::TrackId& trackId) const
{
    if (rowsOf(trackId) == 0)
        return false;
    return std::any_of(m_alarms.begin(), m_alarms.end(),
                       [&trackId](const AlarmObject& row) { return row.selected && row.trackId == trackId; });
}

void AlarmObjectsProvider::removeAlarmEvents(const orvexcore::TrackId& trackId)
{
    if (rowsOf(trackId) == 0)
        return;
    int start = 0;
    while (start < count()) {
        auto first = std::find_if(m_alarms.begin() + start, m_alarms.end(),
                                  [&trackId](const AlarmObject& row) { return row.trackId == trackId; });
        if (first == m_alarms.end())
            break;
        auto end = std::find_if(first, m_alarms.end(),
                                [&trackId](const AlarmObject& row) { return !(row.trackId == trackId); });
        const int s = static_cast<int>(first - m_alarms.begin());
        const int k = static_cast<int>(end - first);
        emit aboutToRemove(s, s + k - 1);
        APPKIT_LOG(SeverityLevel::Debug) << "Alarms(" << k << ") for track " << trackId.source << " removed";
        eraseRows(s, s + k - 1);
        emit removed(s, s + k - 1);
        save();
        start = s;
    }
}

void AlarmObjectsProvider::load()
{
    std::vector<AlarmObject> rows = m_alarmCache.load();
    m_alarms.assign(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    m_rowCounts.clear();
    for (const AlarmObject& row : m_alarms)
        ++m_rowCounts[row.trackId];
}

void AlarmObjectsProvider::save()
{
    if (m_saveTimer.isActive()) {
        m_saveOnStopTimer = true;
        return;
    }
    m_alarmCache.save(std::vector<AlarmObject>(m_alarms.begin(), m_alarms.end()));
    m_saveTimer.start(m_saveInterval);
}

void AlarmObjectsProvider::writeNow()
{
    m_alarmCache.saveAndWait(std::vector<AlarmObject>(m_alarms.begin(), m_alarms.end()));
}

void AlarmObjectsProvider::setSaveInterval(int milliseconds)
{
    m_saveInterval = milliseconds;
}

void AlarmObjectsProvider::onSaveTimeout()
{
    if (!m_saveOnStopTimer)
        return;
    save();
    m_saveOnStopTimer = false;
}

void AlarmObjectsProvider::onTrackInserted(int index)
{
    const TrackObject track = m_trackObjectsProvider->track(index);
    journalNewEvents(track.origin, true);
}

void AlarmObjectsProvider::onTrackUpdated(int index, const QSet<int>& roles)
{
    if (roles.contains(TrackObjectsProvider::AlarmRole)) {
        const TrackObject track = m_trackObjectsProvider->track(index);
        journalNewEvents(track.origin, false);
    }
    if (roles.contains(TrackObjectsProvider::CachedRole)) {
        const TrackObject track = m_trackObjectsProvider->track(index);
        if (track.cached)
            m_followed.erase(track.origin.id);
        if (!track.selected && hasSelectedAlarm(track.origin.id))
            m_trackObjectsProvider->setSelected(track.origin.id, true);
    }
}

void AlarmObjectsProvider::onTrackAboutToRemove(int index)
{
    // A cached twin that goes leaves the live track of its identity followed.
    const TrackObject& track = m_trackObjectsProvider->track(index);
    if (!track.cached)
        m_followed.erase(track.origin.id);
}

void AlarmObjectsProvider::journalNewEvents(const orvexcore::Track& track, bool inserted)
{
    const QList<orvexcore::AlarmEvent>& events = track.alarmEvents;
    // A live track's events only grow: those after the ones taken are new, whatever rows of them a
    // trim took since.
    const auto followed = inserted ? m_followed.end() : m_followed.find(track.id);
    if (followed != m_followed.end() && followed->second.events <= events.size()
        && sameEvent(events[followed->second.events - 1], followed->second.last))
        insertAlarmEvents(events, followed->second.events, events.size(), track);
    else
        journalEventsNotInRows(track, inserted);
    if (!events.isEmpty())
        m_followed[track.id] = Followed {int(events.size()), events.last()};
}

void AlarmObjectsProvider::journalEventsNotInRows(const orvexcore::Track& track, bool inserted)
{
    const QList<orvexcore::AlarmEvent>& events = track.alarmEvents;
    const int rows = rowsOf(track.id);
    if (rows == 0) {
        insertAlarmEvents(events, 0, events.size(), track);
        return;
    }
    // The journal holds the first `rows` events of a track it has followed all along, the newest
    // row being its event `rows` - 1. A track that comes back (a new track after a restart, or
    // another event list after a reconnect) brings events the rows may already hold: only the
    // ones no row holds are new.
    if (!inserted && rows <= events.size() && sameEvent(newestRowOf(track.id).event, events[rows - 1])) {
        insertAlarmEvents(events, rows, events.size(), track);
        return;
    }
    QList<orvexcore::AlarmEvent> fresh;
    for (const orvexcore::AlarmEvent& event : events) {
        if (!holdsEvent(track.id, event))
            fresh.append(event);
    }
    insertAlarmEvents(fresh, 0, fresh.size(), track);
}

void AlarmObjectsProvider::insertAlarmEvents(const QList<orvexcore::AlarmEvent>& events, int first, int last,
                                             const orvexcore::Track& track)
{
    if (first == last)
        return;
    const int n = last - first;
    if (n < 0) {
        APPKIT_LOG(SeverityLevel::Error) << "Invalid alarms count (" << n << ") for track " << track.id.source
                                         << " inserted";
        return;
    }
    APPKIT_LOG(SeverityLevel::Debug) << "Alarms(" << n << ") for track " << track.id.source << " inserted";
    const int s = count();
    emit aboutToInsert(s, s + n - 1);
    for (int i = first; i < last; ++i)
        m_alarms.push_back(makeRow(events[i], track));
    m_rowCounts[track.id] += n;
    emit inserted(s, s + n - 1);
    save();
}

AlarmObject AlarmObjectsProvider::makeRow(const orvexcore::AlarmEvent& event, const orvexcore::Track& track) const
{
    AlarmObject row;
    row.event = event;
    row.trackId = track.id;
    const int points = track.points.size();
    if (event.pointIndex >= 0 && event.pointIndex < points) {
        row.point = track.points[event.pointIndex];
        return row;
    }
    // A device named a point the track does not hold: the nearest one stands in for it.
    APPKIT_LOG(SeverityLevel::Warning) << "Alarm event of track " << track.id.source << " names point "
                                       << event.pointIndex << " of " << points;
    if (points > 0)
        row.point = track.points[std::clamp(event.pointIndex, 0, points - 1)];
    return row;
}

int AlarmObjectsProvider::rowsOf(const orvexcore::TrackId& trackId) const
{
    const auto found = m_rowCounts.find(trackId);
    return found == m_rowCounts.end() ? 0 : found->second;
}

bool AlarmObjectsProvider::sameEvent(const orvexcore::AlarmEvent& a, const orvexcore::AlarmEvent& b)
{
    return a.timestamp == b.timestamp && a.previousLevel == b.previousLevel && a.currentLevel == b.currentLevel;
}

const AlarmObject& AlarmObjectsProvider::newestRowOf(const orvexcore::TrackId& trackId) const
{
    // Called only for an identity that has rows.
    return *std::find_if(m_alarms.rbegin(), m_alarms.rend(), [&](const AlarmObject& row) { return row.trackId == trackId; });
}

bool AlarmObjectsProvider::holdsEvent(const orvexcore::TrackId& trackId, const orvexcore::AlarmEvent& event) const
{
    return std::any_of(m_alarms.begin(), m_alarms.end(),
                       [&](const AlarmObject& row) { return row.trackId == trackId && sameEvent(row.event, event); });
}

void AlarmObjectsProvider::eraseRows(int first, int last)
{
    const auto begin = m_alarms.begin() + first;
    const auto end = m_alarms.begin() + last + 1;
    for (auto row = begin; row != end; ++row) {
        auto counted = m_rowCounts.find(row->trackId);
        if (--counted->second == 0)
            m_rowCounts.erase(counted);
    }
    m_alarms.erase(begin, end);
}

void AlarmObjectsProvider::onAlarmsAboutToRemove(int firstIndex, int lastIndex)
{
    for (int i = firstIndex; i <= lastIndex; ++i)
        m_trackObjectsProvider->setSelected(m_alarms[static_cast<std::size_t>(i)].trackId, false);
}

} // namespace oculon
