#include "frontend/archive/tracks/BroadcastArchiveTrackProviderImpl.h"

#include <core/tracks/TrackOp.h>

#include <json/JsonParser>

namespace orvex {
namespace archive {
namespace frontend {

namespace {

const QString tracksTopic = QStringLiteral("tracks");
const QString removeTracksTopic = QStringLiteral("removetracks");
const QString tracksKey = QStringLiteral("tracks");

} // namespace

BroadcastArchiveTrackProviderImpl::BroadcastArchiveTrackProviderImpl(MessageSubscriberPtr messageSubscriber,
                                                                     QObject* parent)
    : BaseArchiveTrackObjectsProviderImpl(parent)
    , m_messageSubscriber(messageSubscriber)
    , m_trackPriorityFlagsOrder([this](int a, int b) { return compareTracksByPriority(a, b); },
                                [this](int row, bool flag) { setPriorityFlags(row, flag); })
{
    m_messageSubscriber->subscribe(tracksTopic, [this](const QJsonObject& message) { processTracksMessage(message); });
    m_messageSubscriber->subscribe(removeTracksTopic, [this](const QJsonObject& message) { processRemove(message); });
}

BroadcastArchiveTrackProviderImpl::~BroadcastArchiveTrackProviderImpl()
{
    // A message arriving after this point must not reach a handler bound to a dead store.
    m_messageSubscriber->unsubscribe(tracksTopic);
    m_messageSubscriber->unsubscribe(removeTracksTopic);
}

void BroadcastArchiveTrackProviderImpl::setPriority(orvexcore::PriorityMode::Value mode, int count)
{
    m_priorityMode = mode;
    m_priorityCount = count;
    updatePriorityFlags();
}

void BroadcastArchiveTrackProviderImpl::processTracksMessage(const QJsonObject& message)
{
    const auto tracks = json::fromObject<QList<orvexcore::Track>>(message, tracksKey);
    Tracks newTracks;
    for (const auto& track : tracks) {
        if (const auto row = index(track.id))
            updateTrack(*row, track);
        else
            newTracks.append(track);
    }
    addTracks(newTracks);
    updatePriorityFlags();
}

void BroadcastArchiveTrackProviderImpl::processRemove(const QJsonObject& message)
{
    const auto ids = json::fromObject<QList<orvexcore::TrackId>>(message, tracksKey);
    for (const auto& id : ids) {
        if (const auto row = index(id))
            removeTrack(*row);
    }
    updatePriorityFlags();
}

ArchiveTrackObject BroadcastArchiveTrackProviderImpl::createTrackObject(const orvexcore::Track& track) const
{
    ArchiveTrackObject object = BaseArchiveTrackObjectsProviderImpl::createTrackObject(track);
    object.showInfo = true;
    return object;
}

void BroadcastArchiveTrackProviderImpl::updateTrack(int row, const orvexcore::Track& track)
{
    ArchiveTrackObject& object = this->track(row);
    QSet<int> roles {PositionRole, TrackRole};
    if (object.origin.objectClass != track.objectClass || object.origin.alarmLevel != track.alarmLevel)
        roles.insert(DataRole);
    if (!track.alarmEvents.isEmpty())
        roles.insert(AlarmRole);
    object.origin += track;
    emit updated(row, roles);
}

bool BroadcastArchiveTrackProviderImpl::compareTracksByPriority(int a, int b) const
{
    return m_tracks[static_cast<std::size_t>(a)].origin.priorityScore
        > m_tracks[static_cast<std::size_t>(b)].origin.priorityScore;
}

void BroadcastArchiveTrackProviderImpl::setPriorityFlags(int row, bool flag)
{
    ArchiveTrackObject& object = m_tracks[static_cast<std::size_t>(row)];
    if (object.priorityFlag == flag)
        return;
    object.priorityFlag = flag;
    emit updated(row, {PriorityRole});
}

void BroadcastArchiveTrackProviderImpl::updatePriorityFlags()
{
    m_trackPriorityFlagsOrder.sort(count(), m_priorityMode, m_priorityCount);
}

} // namespace frontend
} // namespace archive
} // namespace orvex
