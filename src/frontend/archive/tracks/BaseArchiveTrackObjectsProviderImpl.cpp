#include "frontend/archive/tracks/BaseArchiveTrackObjectsProviderImpl.h"

#include <QHash>

namespace orvex {
namespace archive {
namespace frontend {

BaseArchiveTrackObjectsProviderImpl::BaseArchiveTrackObjectsProviderImpl(QObject* parent)
    : ArchiveTrackObjectsProvider(parent)
{ }

BaseArchiveTrackObjectsProviderImpl::~BaseArchiveTrackObjectsProviderImpl() = default;

int BaseArchiveTrackObjectsProviderImpl::count() const
{
    return static_cast<int>(m_tracks.size());
}

const ArchiveTrackObject& BaseArchiveTrackObjectsProviderImpl::track(int row) const
{
    return m_tracks.at(static_cast<std::size_t>(row));
}

ArchiveTrackObject& BaseArchiveTrackObjectsProviderImpl::track(int row)
{
    return m_tracks.at(static_cast<std::size_t>(row));
}

ArchiveTrackObject& BaseArchiveTrackObjectsProviderImpl::operator[](int row)
{
    return m_tracks[static_cast<std::size_t>(row)];
}

std::optional<int> BaseArchiveTrackObjectsProviderImpl::index(const orvexcore::TrackId& id) const
{
    const auto found = m_firstRows.find(id);
    if (found == m_firstRows.end())
        return std::nullopt;
    return found->second;
}

void BaseArchiveTrackObjectsProviderImpl::resetTracks()
{
    emit aboutToReset();
    m_tracks.clear();
    m_firstRows.clear();
    m_allTracksCount.reset();
    emit resetCompleted();
}

void BaseArchiveTrackObjectsProviderImpl::setTracks(const Tracks& tracks)
{
    emit aboutToReset();
    m_tracks.clear();
    m_firstRows.clear();
    m_tracks.reserve(static_cast<std::size_t>(tracks.size()));
    for (const auto& track : tracks)
        append(track);
    emit resetCompleted();
}

void BaseArchiveTrackObjectsProviderImpl::addTracks(const Tracks& tracks)
{
    // A list model turns every announced pair into a row insertion: an empty one must not reach it.
    if (tracks.isEmpty())
        return;
    const int begin = count();
    const int end = begin + tracks.size() - 1;
    emit aboutToInsertTracks(begin, end);
    m_tracks.reserve(m_tracks.size() + static_cast<std::size_t>(tracks.size()));
    for (const auto& track : tracks)
        append(track);
    emit insertedTracks(begin, end);
}

void BaseArchiveTrackObjectsProviderImpl::removeTrack(int row)
{
    emit aboutToRemove(row);
    m_tracks.erase(m_tracks.begin() + row);
    rebuildIndex();
    emit removed(row);
}

void BaseArchiveTrackObjectsProviderImpl::setPriority(orvexcore::PriorityMode::Value, int) { }

void BaseArchiveTrackObjectsProviderImpl::setAllTracksCount(int count)
{
    m_allTracksCount = count;
}

int BaseArchiveTrackObjectsProviderImpl::allTracksCount() const
{
    return m_allTracksCount ? *m_allTracksCount : count();
}

void BaseArchiveTrackObjectsProviderImpl::toggleSelection(const orvexcore::TrackId& id)
{
    const auto row = index(id);
    if (!row)
        return;
    auto& object = m_tracks[static_cast<std::size_t>(*row)];
    object.selected = !object.selected;
    emit updated(*row, {SelectedRole});
}

void BaseArchiveTrackObjectsProviderImpl::toggleShowInfo(const orvexcore::TrackId& id)
{
    const auto row = index(id);
    if (!row)
        return;
    auto& object = m_tracks[static_cast<std::size_t>(*row)];
    object.showInfo = !object.showInfo;
    emit updated(*row, {ShowInfoRole});
}

void BaseArchiveTrackObjectsProviderImpl::setFetcher(const TracksFetcher& fetcher)
{
    m_fetcher = fetcher;
}

bool BaseArchiveTrackObjectsProviderImpl::canFetchMore() const
{
    return count() < allTracksCount();
}

void BaseArchiveTrackObjectsProviderImpl::fetchMore()
{
    // The fetcher may replace itself while it runs.
    const TracksFetcher fetcher = m_fetcher;
    if (fetcher)
        fetcher();
}

std::size_t BaseArchiveTrackObjectsProviderImpl::IdentityHash::operator()(const orvexcore::TrackId& id) const
{
    return qHash(id.unique, qHash(id.unit, qHash(id.device, qHash(id.source))));
}

void BaseArchiveTrackObjectsProviderImpl::append(const orvexcore::Track& track)
{
    m_tracks.push_back(createTrackObject(track));
    // A repeated identity keeps its first row.
    m_firstRows.emplace(track.id, count() - 1);
}

void BaseArchiveTrackObjectsProviderImpl::rebuildIndex()
{
    m_firstRows.clear();
    for (std::size_t row = 0; row < m_tracks.size(); ++row)
        m_firstRows.emplace(m_tracks[row].origin.id, static_cast<int>(row));
}

ArchiveTrackObject BaseArchiveTrackObjectsProviderImpl::createTrackObject(const orvexcore::Track& track) const
{
    ArchiveTrackObject object;
    object.origin = track;
    return object;
}

} // namespace frontend
} // namespace archive
} // namespace orvex
