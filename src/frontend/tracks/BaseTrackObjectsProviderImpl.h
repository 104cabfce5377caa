#pragma once

#include "frontend/tracks/TrackObjectsProvider.h"
#include "frontend/tracks/TrackPriorityFlagsOrder.h"

#include <core/camera/CameraSignals.h>
#include <core/devices/DeviceUnitInfo.h>

#include <QJsonObject>

#include <gsl/pointers>

#include <string>
#include <unordered_map>
#include <vector>

namespace oculon {

using DeviceUnitInfoProviderPtr = gsl::not_null<const orvexcore::DeviceUnitInfoProvider*>;

/// The in-memory track list: merges track messages by identity, caches removed tracks that have
/// rows in the alarm journal, holds selection, camera and priority flags, and
/// announces every change with the exact roles that changed. Objects are only ever appended; every
/// lookup takes the first match from the front.
class BaseTrackObjectsProviderImpl : public TrackObjectsProvider
{
    Q_OBJECT

public:
    /// \a trackType begins every log line of the store ("Device", "Filtered archive").
    BaseTrackObjectsProviderImpl(DeviceUnitInfoProviderPtr deviceUnitInfoProvider, const std::string& trackType,
                                 QObject* parent = nullptr);
    ~BaseTrackObjectsProviderImpl() override;

protected:
    int count() const override;
    /// Throws std::out_of_range outside the list.
    const TrackObject& track(int index) const override;
    TrackObject& operator[](int index) override;
    std::optional<int> index(const orvexcore::TrackId& id) const override;
    void resetTracks() override;
    void setTracks(const Tracks& tracks) override;
    void addTracks(const Tracks& tracks) override;
    void setPriority(orvexcore::PriorityMode::Value mode, int count) override;
    void setSelected(const orvexcore::TrackId& id, bool selected) override;
    void toggleSelection(const orvexcore::TrackId& id) override;
    void removeTrack(int index) override;
    void setAlarmRowsCheck(AlarmRowsCheck check) override;

    /// Merges one track message of \a deviceId.
    void processTracks(const orvexcore::DeviceID& deviceId, const QList<orvexcore::Track>& tracks);
    /// Applies one removal message; throws the kit's JSON exceptions before changing anything.
    void processRemove(const QJsonObject& object, bool cacheObject);
    /// A track that leaves keeps its place as a cached track while the journal keeps rows of its
    /// identity (without a unique part, only when it also carries alarm events of its own; without
    /// a journal, when it carries alarm events), so that what the operator was alarmed about can
    /// still be shown.
    bool keepsAlarms(const TrackObject& track) const;
    /// Marks the live object at \a index cached and unselected, and announces it; a cached object
    /// of the same identity is removed first. Returns the object's position afterwards.
    int moveToCache(int index);
    void processCameraTracksList(const orvexcore::DeviceID& deviceId, const orvexcore::TracksList& tracks);
    /// The camera's current track does not change the store.
    void processSetCurrentTrack(const orvexcore::DeviceID& deviceId, const orvexcore::TrackId& trackId);
    /// With a unique part: exact identity, cached or not. Without: the first live object of the
    /// same source, unit and device.
    std::vector<TrackObject>::iterator findTrack(const orvexcore::TrackId& trackId);
    /// Appends the object, filling in its unit type and marking the combiner's source tracks.
    void addTrack(const TrackObject& track);
    /// Erases the object at \a index and nothing else: no signal, no log line.
    void eraseTrack(int index);
    void updatePriorityFlags();
    /// Keeps the identity index in step with a derived store that appends to m_tracks itself.
    void indexAppended(int index);
    void clearIndex();

    orvexcore::PriorityMode::Value m_priorityMode = orvexcore::PriorityMode::NONE;
    int m_priorityCount = 0;
    std::vector<TrackObject> m_tracks;
    const std::string m_trackType;

private:
    /// Positions of the objects by exact identity and by source, unit and device, each list in
    /// ascending order, so that a lookup still finds the first match from the front.
    struct IdentityHash
    {
        std::size_t operator()(const orvexcore::TrackId& id) const;
    };
    using Positions = std::unordered_map<orvexcore::TrackId, std::vector<int>, IdentityHash>;

    static orvexcore::TrackId sourceKey(const orvexcore::TrackId& id);
    void setTrackObjectSelected(int index, bool value);
    bool compareTracksByPriority(int a, int b) const;
    void setPriorityFlags(int index, bool flag);
    void logTrack(int source, const char* text) const;

    DeviceUnitInfoProviderPtr m_deviceUnitInfoProvider;
    AlarmRowsCheck m_alarmRowsCheck;
    TrackPriorityFlagsOrder m_trackPriorityFlagsOrder;
    Positions m_byIdentity;
    Positions m_bySource;
};

} // namespace oculon
