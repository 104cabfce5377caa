#include "frontend/archive/tracks/FilteredArchiveTrackObjectsProviderImpl.h"

namespace oculon {

FilteredArchiveTrackObjectsProviderImpl::FilteredArchiveTrackObjectsProviderImpl(
    DeviceUnitInfoProviderPtr deviceUnitInfoProvider, QObject* parent)
    : BaseTrackObjectsProviderImpl(deviceUnitInfoProvider, "Filtered archive", parent)
{ }

FilteredArchiveTrackObjectsProviderImpl::~FilteredArchiveTrackObjectsProviderImpl() = default;

void FilteredArchiveTrackObjectsProviderImpl::setTracks(const Tracks& tracks)
{
    emit aboutToReset();
    m_tracks.clear();
    clearIndex();
    m_tracks.reserve(static_cast<std::size_t>(tracks.size()));
    for (const auto& track : tracks) {
        m_tracks.push_back(createTrackObject(track));
        indexAppended(count() - 1);
    }
    emit resetCompleted();
}

void FilteredArchiveTrackObjectsProviderImpl::addTracks(const Tracks& tracks)
{
    for (const auto& track : tracks)
        addTrack(createTrackObject(track));
}

TrackObject FilteredArchiveTrackObjectsProviderImpl::createTrackObject(const orvexcore::Track& track)
{
    TrackObject object;
    object.origin = track;
    object.velocities = orvexcore::VelocitySum(track.points);
    object.path = orvexcore::TrackPathCache(track.points);
    object.cached = true;
    object.deviceUnitType = orvexcore::DeviceUnitType::UNDEFINED;
    return object;
}

} // namespace oculon
