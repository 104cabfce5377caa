#pragma once

#include "frontend/tracks/TrackObject.h"

#include <core/ID.h>
#include <core/priority/PriorityMode.h>
#include <core/tracks/TrackId.h>
#include <core/tracks/TrackPoint.h>

#include <QList>
#include <QObject>
#include <QSet>

#include <functional>
#include <optional>
#include <vector>

namespace oculon {

/// An ordered list of track objects and the signals that announce each of its changes.
/// Insertions, removals and resets are bracketed by their about-to and completion signals;
/// `updated` is emitted only outside those brackets, after the change, with a non-empty role set.
class TrackObjectsProvider : public QObject
{
    Q_OBJECT

public:
    using Tracks = QList<orvexcore::Track>;
    /// Whether the alarm journal keeps rows of a track identity.
    using AlarmRowsCheck = std::function<bool(const orvexcore::TrackId&)>;

    enum Roles : unsigned int {
        UidRole = Qt::UserRole + 1,
        DataRole,
        SortRole,
        TrackRole,
        PositionRole,
        AlarmRole,
        SelectedRole,
        PriorityRole,
        CameraRole,
        CachedRole,
        CurrentPointIndexRole,
        AlarmLevelRole,
        DeviceUnitTypeRole,
        HasDerivativeRole,
        /// "track" as one geographic path; announced by the models whenever "track" is.
        TrackPathRole,
    };
    Q_ENUM(Roles)

    explicit TrackObjectsProvider(QObject* parent = nullptr);
    ~TrackObjectsProvider() override;

    virtual int count() const = 0;
    virtual const TrackObject& track(int index) const = 0;
    /// Writable access; a change made through it announces nothing. The index must be valid.
    virtual TrackObject& operator[](int index) = 0;
    /// Position of the first object whose identity equals \a id (all four fields).
    virtual std::optional<int> index(const orvexcore::TrackId& id) const = 0;
    virtual void resetTracks() = 0;
    virtual void setTracks(const Tracks& tracks) = 0;
    virtual void addTracks(const Tracks& tracks) = 0;
    virtual void setPriority(orvexcore::PriorityMode::Value mode, int count) = 0;
    virtual void setSelected(const orvexcore::TrackId& id, bool selected) = 0;
    virtual void toggleSelection(const orvexcore::TrackId& id) = 0;
    virtual void removeTrack(int index) = 0;
    /// The journal's rows outlive the tracks they came from, so a track that leaves while the
    /// journal keeps rows of it stays as a cached track, also when it came back (after a restart
    /// of the client) without the events of those rows. The store asks it only for a track with a
    /// unique part: without one the identity may name other targets of the same number. An empty
    /// check leaves only the track's own events to count. A store without a cache has no use for it.
    virtual void setAlarmRowsCheck(AlarmRowsCheck check);

signals:
    void updated(int index, QSet<int> roles);
    /// Bracket the changes of one track message. Views may keep the rows that `updated` names
    /// between them and announce them together once the message is applied; insertions,
    /// removals and resets may come between them too.
    void updatesStarted();
    void updatesFinished();
    void aboutToInsert(int index);
    void inserted(int index);
    void aboutToRemove(int index);
    void removed(int index);
    /// One track message of the device was applied; its points, track by track in message order.
    void trackPointsReceived(orvexcore::DeviceID deviceId, std::vector<orvexcore::TrackPoint> points);
    void aboutToReset();
    void resetCompleted();
};

} // namespace oculon
