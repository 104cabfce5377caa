#pragma once

#include "frontend/archive/tracks/ArchiveTrackObject.h"

#include <core/priority/PriorityMode.h>
#include <core/tracks/TrackId.h>

#include <QList>
#include <QObject>
#include <QSet>

#include <functional>
#include <optional>

namespace orvex {
namespace archive {
namespace frontend {

/// An ordered store of archived tracks. Every change of the rows is announced before it is made
/// and confirmed afterwards, with nothing of the store's own in between; a changed row is
/// reported by updated(row, roles). The archive track models mirror a store only through these.
class ArchiveTrackObjectsProvider : public QObject
{
    Q_OBJECT

public:
    using Tracks = QList<orvexcore::Track>;
    /// Asks for the next page; may be empty.
    using TracksFetcher = std::function<void()>;

    /// The item roles of every archive track model; also the roles of updated().
    enum ArchiveRoles {
        UidRole = Qt::UserRole + 1,
        DataRole,
        SortRole,
        TrackRole,
        PositionRole,
        SelectedRole,
        ShowInfoRole,
        CurrentPointIndexRole,
        AlarmLevelRole,
        AlarmRole,
        DeviceUnitTypeRole,
        CameraRole,
        CachedRole,
        HasDerivativeRole,
        PriorityRole,
        /// "track" as one geographic path; announced by the models whenever "track" is.
        TrackPathRole,
    };
    Q_ENUM(ArchiveRoles)

    explicit ArchiveTrackObjectsProvider(QObject* parent = nullptr);
    ~ArchiveTrackObjectsProvider() override;

    virtual int count() const = 0;
    /// Throws std::out_of_range outside the rows.
    virtual const ArchiveTrackObject& track(int row) const = 0;
    virtual ArchiveTrackObject& track(int row) = 0;
    /// Writable access without a check; a change made through it announces nothing.
    virtual ArchiveTrackObject& operator[](int row) = 0;
    /// The first row holding \a id.
    virtual std::optional<int> index(const orvexcore::TrackId& id) const = 0;
    virtual void resetTracks() = 0;
    virtual void setTracks(const Tracks& tracks) = 0;
    virtual void addTracks(const Tracks& tracks) = 0;
    virtual void removeTrack(int row) = 0;
    virtual void setPriority(orvexcore::PriorityMode::Value mode, int count) = 0;
    virtual void setAllTracksCount(int count) = 0;
    /// The count set for the current search, or count() while none is.
    virtual int allTracksCount() const = 0;
    virtual void toggleSelection(const orvexcore::TrackId& id) = 0;
    virtual void toggleShowInfo(const orvexcore::TrackId& id) = 0;
    virtual void setFetcher(const TracksFetcher& fetcher) = 0;
    virtual bool canFetchMore() const = 0;
    virtual void fetchMore() = 0;

signals:
    void updated(int index, QSet<int> roles);
    void aboutToInsertTracks(int begin, int end);
    void insertedTracks(int begin, int end);
    void aboutToRemove(int index);
    void removed(int index);
    void aboutToReset();
    void resetCompleted();
};

} // namespace frontend
} // namespace archive
} // namespace orvex
