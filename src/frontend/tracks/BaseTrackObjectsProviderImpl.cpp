#include "frontend/tracks/BaseTrackObjectsProviderImpl.h"

#include <core/tracks/TrackExceptions.h>
#include <core/tracks/TrackOp.h>

#include <json/JsonParser>
#include <log/Log2>

#include <QHash>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace oculon {

using appkit::logger::SeverityLevel;

namespace {

TrackObject makeTrackObject(const orvexcore::Track& track)
{
    TrackObject object;
    object.origin = track;
    object.velocities = orvexcore::VelocitySum(track.points);
    object.path = orvexcore::TrackPathCache(track.points);
    return object;
}

/// A NaN on either side counts as a change.
bool scoreChanged(double stored, double update)
{
    return std::isnan(stored) || std::isnan(update) || stored != update;
}

/// Announces the start of a message's changes, and their end however the message ends.
class UpdatesBracket
{
public:
    explicit UpdatesBracket(TrackObjectsProvider* provider)
        : m_provider(provider)
    {
        emit m_provider->updatesStarted();
    }
    ~UpdatesBracket() { emit m_provider->updatesFinished(); }
    UpdatesBracket(const UpdatesBracket&) = delete;
    UpdatesBracket& operator=(const UpdatesBracket&) = delete;

private:
    TrackObjectsProvider* m_provider;
};

} // namespace

BaseTrackObjectsProviderImpl::BaseTrackObjectsProviderImpl(DeviceUnitInfoProviderPtr deviceUnitInfoProvider,
                                                           const std::string& trackType, QObject* parent)
    : TrackObjectsProvider(parent)
    , m_trackType(trackType)
    , m_deviceUnitInfoProvider(deviceUnitInfoProvider)
    , m_trackPriorityFlagsOrder([this](int a, int b) { return compareTracksByPriority(a, b); },
                                [this](int index, bool flag) { setPriorityFlags(index, flag); })
{ }

BaseTrackObjectsProviderImpl::~BaseTrackObjectsProviderImpl() = default;

int BaseTrackObjectsProviderImpl::count() const
{
    return static_cast<int>(m_tracks.size());
}

const TrackObject& BaseTrackObjectsProviderImpl::track(int index) const
{
    if (index < 0)
        throw std::out_of_range("track index out of range");
    return m_tracks.at(static_cast<std::size_t>(index));
}

TrackObject& BaseTrackObjectsProviderImpl::operator[](int index)
{
    return m_tracks[static_cast<std::size_t>(index)];
}

std::optional<int> BaseTrackObjectsProviderImpl::index(const orvexcore::TrackId& id) const
{
    const auto found = m_byIdentity.find(id);
    if (found == m_byIdentity.end() || found->second.empty())
        return std::nullopt;
    return found->second.front();
}

void BaseTrackObjectsProviderImpl::resetTracks()
{
    emit aboutToReset();
    m_tracks.clear();
    clearIndex();
    emit resetCompleted();
}

void BaseTrackObjectsProviderImpl::setTracks(const Tracks& tracks)
{
    emit aboutToReset();
    m_tracks.clear();
    clearIndex();
    m_tracks.reserve(static_cast<std::size_t>(tracks.size()));
    for (const auto& track : tracks) {
        m_tracks.push_back(makeTrackObject(track));
        indexAppended(count() - 1);
    }
    emit resetCompleted();
}

void BaseTrackObjectsProviderImpl::addTracks(const Tracks& tracks)
{
    for (const auto& track : tracks)
        addTrack(makeTrackObject(track));
}

void BaseTrackObjectsProviderImpl::setPriority(orvexcore::PriorityMode::Value mode, int count)
{
    m_priorityMode = mode;
    m_priorityCount = count;
    updatePriorityFlags();
}

void BaseTrackObjectsProviderImpl::setSelected(const orvexcore::TrackId& id, bool selected)
{
    if (const auto position = index(id))
        setTrackObjectSelected(*position, selected);
}

void BaseTrackObjectsProviderImpl::toggleSelection(const orvexcore::TrackId& id)
{
    if (const auto position = index(id))
        setTrackObjectSelected(*position, !m_tracks[static_cast<std::size_t>(*position)].selected);
}

void BaseTrackObjectsProviderImpl::removeTrack(int index)
{
    emit aboutToRemove(index);
    logTrack(m_tracks[static_cast<std::size_t>(index)].origin.id.source, " removed");
    eraseTrack(index);
    emit removed(index);
}

void BaseTrackObjectsProviderImpl::processTracks(const orvexcore::DeviceID& deviceId,
                                                 const QList<orvexcore::Track>& tracks)
{
    // A message moves most targets at once: a view that redraws per announced row does the work
    // of the whole map for each of them.
    const UpdatesBracket bracket(this);
    bool priorityValid = true;
    std::vector<orvexcore::TrackPoint> points;
    for (const auto& update : tracks) {
        const auto found = findTrack(update.id);
        if (found == m_tracks.end()) {
            logTrack(update.id.source, " appeared");
            addTrack(makeTrackObject(update));
            priorityValid = false;
        } else {
            TrackObject& stored = *found;
            const int position = static_cast<int>(found - m_tracks.begin());
            // A relaxed match (no unique part in the update) may name a stored track of another
            // unique part: it cannot be merged, so it is skipped and the message goes on.
            if (!(stored.origin.id == update.id)) {
                APPKIT_LOG(SeverityLevel::Warning)
                    << m_trackType << " track " << update.id.source
                    << " skipped: the update cannot be merged into the stored track of another identity";
                continue;
            }
            QSet<int> roles {TrackRole, PositionRole};
            if (stored.cached) {
                logTrack(update.id.source, " restored from cache");
                roles.insert(CachedRole);
                stored.cached = false;
                // Live again, the track ranks ahead of every cached one: with its score unchanged
                // nothing else here would move the flag back to it.
                priorityValid = false;
            }
            if (stored.origin.objectClass != update.objectClass || stored.origin.alarmLevel != update.alarmLevel)
                roles.insert(DataRole);
            if (scoreChanged(stored.origin.priorityScore, update.priorityScore)) {
                roles.insert(PriorityRole);
                priorityValid = false;
            }
            if (!update.alarmEvents.isEmpty()) {
                logTrack(update.id.source, " got new alarms");
                roles.insert(AlarmRole);
            }
            stored.origin += update;
            stored.velocities.append(update.points);
            stored.path.append(update.points);
            emit updated(position, roles);
        }
        points.insert(points.end(), update.points.begin(), update.points.end());
    }
    emit trackPointsReceived(deviceId, std::move(points));
    if (!priorityValid)
        updatePriorityFlags();
}

void BaseTrackObjectsProviderImpl::processRemove(const QJsonObject& object, bool cacheObject)
{
    const auto ids = json::fromObject<QList<orvexcore::TrackId>>(object, QStringLiteral("tracks"));
    for (const auto& id : ids) {
        const auto found = findTrack(id);
        if (found == m_tracks.end())
            continue;
        const int position = static_cast<int>(found - m_tracks.begin());
        if (cacheObject && keepsAlarms(*found))
            moveToCache(position);
        else
            removeTrack(position);
    }
    updatePriorityFlags();
}

bool BaseTrackObjectsProviderImpl::keepsAlarms(const TrackObject& track) const
{
    const bool alarmed = !track.origin.alarmEvents.isEmpty();
    // Without a journal to ask, the track's own events are all there is to go by.
    if (!m_alarmRowsCheck)
        return alarmed;
    // Without a unique part the identity is only the device's number of a target, which the
    // device gives again to later targets: rows of it may be another target's, so a target that
    // raised no alarm of its own is not kept for them.
    if (track.origin.id.unique.isEmpty() && !alarmed)
        return false;
    // Only the journal's rows ever take a cached track out again (the trimmer takes the track with
    // its identity's oldest row), so a track is cached only while a row names it. A live target
    // whose rows were trimmed keeps its events while it is live, but no longer goes to the cache.
    return m_alarmRowsCheck(track.origin.id);
}

int BaseTrackObjectsProviderImpl::moveToCache(int index)
{
    // An identity keeps one cached track: a track without a unique part is never restored from
    // the cache, so each time it comes back and leaves again it would add a twin for good. The
    // twin goes first, so that whoever looks the identity up meets the newly cached track.
    const orvexcore::TrackId id = m_tracks[static_cast<std::size_t>(index)].origin.id;
    const auto same = m_byIdentity.find(id);
    if (same != m_byIdentity.end()) {
        std::vector<int> twins;
        for (const int position : same->second) {
            if (position != index && m_tracks[static_cast<std::size_t>(position)].cached)
                twins.push_back(position);
        }
        // From the back, so that the positions still to remove stay valid.
        for (auto twin = twins.rbegin(); twin != twins.rend(); ++twin) {
            removeTrack(*twin);
            if (*twin < index)
                --index;
        }
    }
    TrackObject& object = m_tracks[static_cast<std::size_t>(index)];
    logTrack(object.origin.id.source, " moved to cache");
    object.cached = true;
    object.selected = false;
    emit updated(index, {CachedRole});
    return index;
}

void BaseTrackObjectsProviderImpl::setAlarmRowsCheck(AlarmRowsCheck check)
{
    m_alarmRowsCheck = std::move(check);
}

void BaseTrackObjectsProviderImpl::processCameraTracksList(const orvexcore::DeviceID& deviceId,
                                                           const orvexcore::TracksList& tracks)
{
    for (std::size_t i = 0; i < m_tracks.size(); ++i) {
        TrackObject& object = m_tracks[i];
        if (object.origin.id.device != deviceId)
            continue;
        const bool camera = std::find(tracks.begin(), tracks.end(), object.origin.id.source) != tracks.end();
        if (camera == object.camera)
            continue;
        object.camera = camera;
        emit updated(static_cast<int>(i), {CameraRole});
    }
}

void BaseTrackObjectsProviderImpl::processSetCurrentTrack(const orvexcore::DeviceID&, const orvexcore::TrackId&) { }

std::vector<TrackObject>::iterator BaseTrackObjectsProviderImpl::findTrack(const orvexcore::TrackId& trackId)
{
    if (!trackId.unique.isEmpty()) {
        const auto position = index(trackId);
        return position ? m_tracks.begin() + *position : m_tracks.end();
    }
    const auto found = m_bySource.find(sourceKey(trackId));
    if (found == m_bySource.end())
        return m_tracks.end();
    for (const int position : found->second) {
        if (!m_tracks[static_cast<std::size_t>(position)].cached)
            return m_tracks.begin() + position;
    }
    return m_tracks.end();
}

std::size_t BaseTrackObjectsProviderImpl::IdentityHash::operator()(const orvexcore::TrackId& id) const
{
    // A null and an empty text hash alike, as they compare alike.
    std::size_t seed = qHash(id.source);
    for (const QString* text : {&id.unique, &id.unit, &id.device})
        seed ^= qHash(*text) + 0x9e3779b9 + (seed << 6) + (seed >> 2);
    return seed;
}

orvexcore::TrackId BaseTrackObjectsProviderImpl::sourceKey(const orvexcore::TrackId& id)
{
    return {id.source, QString(), id.unit, id.device};
}

void BaseTrackObjectsProviderImpl::indexAppended(int index)
{
    const orvexcore::TrackId& id = m_tracks[static_cast<std::size_t>(index)].origin.id;
    m_byIdentity[id].push_back(index);
    m_bySource[sourceKey(id)].push_back(index);
}

void BaseTrackObjectsProviderImpl::clearIndex()
{
    m_byIdentity.clear();
    m_bySource.clear();
}

void BaseTrackObjectsProviderImpl::eraseTrack(int index)
{
    const orvexcore::TrackId id = m_tracks[static_cast<std::size_t>(index)].origin.id;
    m_tracks.erase(m_tracks.begin() + index);
    for (Positions* positions : {&m_byIdentity, &m_bySource}) {
        const auto own = positions->find(positions == &m_byIdentity ? id : sourceKey(id));
        if (own != positions->end()) {
            auto& list = own->second;
            list.erase(std::find(list.begin(), list.end(), index));
            if (list.empty())
                positions->erase(own);
        }
        // Everything behind the erased object moves up one place.
        for (auto& entry : *positions) {
            for (int& position : entry.second) {
                if (position > index)
                    --position;
            }
        }
    }
}

void BaseTrackObjectsProviderImpl::addTrack(const TrackObject& track)
{
    const int position = count();
    TrackObject copy = track;
    if (const auto unit = m_deviceUnitInfoProvider->find(copy.origin.id.unit)) {
        copy.deviceUnitType = unit->type;
        if (unit->type == orvexcore::DeviceUnitType::COMBINER) {
            // A combiner derives its track from those of its own device: tracks of other
            // devices that happen to share the number stay visible.
            for (int i = 0; i < position; ++i) {
                TrackObject& stored = m_tracks[static_cast<std::size_t>(i)];
                if (stored.origin.id.source != copy.origin.id.source
                    || stored.origin.id.device != copy.origin.id.device)
                    continue;
                stored.hasDerivative = true;
                emit updated(i, {HasDerivativeRole});
            }
        }
    }
    emit aboutToInsert(position);
    m_tracks.push_back(std::move(copy));
    indexAppended(position);
    emit inserted(position);
}

void BaseTrackObjectsProviderImpl::updatePriorityFlags()
{
    m_trackPriorityFlagsOrder.sort(count(), m_priorityMode, m_priorityCount);
}

void BaseTrackObjectsProviderImpl::setTrackObjectSelected(int index, bool value)
{
    TrackObject& object = m_tracks[static_cast<std::size_t>(index)];
    if (object.selected == value)
        return;
    object.selected = value;
    emit updated(index, {SelectedRole});
}

bool BaseTrackObjectsProviderImpl::compareTracksByPriority(int a, int b) const
{
    const TrackObject& first = m_tracks[static_cast<std::size_t>(a)];
    const TrackObject& second = m_tracks[static_cast<std::size_t>(b)];
    if (first.cached != second.cached)
        return second.cached;
    // A NaN score ranks below every number, so that the sort always sees a strict weak order.
    const double lhs = first.origin.priorityScore;
    const double rhs = second.origin.priorityScore;
    if (std::isnan(lhs))
        return false;
    if (std::isnan(rhs))
        return true;
    return lhs > rhs;
}

void BaseTrackObjectsProviderImpl::setPriorityFlags(int index, bool flag)
{
    TrackObject& object = m_tracks[static_cast<std::size_t>(index)];
    if (object.priorityFlag == flag)
        return;
    object.priorityFlag = flag;
    emit updated(index, {PriorityRole});
}

void BaseTrackObjectsProviderImpl::logTrack(int source, const char* text) const
{
    APPKIT_LOG(SeverityLevel::Debug) << m_trackType << " track " << source << text;
}

} // namespace oculon
