#include "frontend/tracks/TrackPriorityFlagsOrder.h"

#include <algorithm>
#include <numeric>

namespace oculon {

TrackPriorityFlagsOrder::TrackPriorityFlagsOrder(const TracksComparator& comparator, const TrackUpdater& updater)
    : m_comparator(comparator)
    , m_updater(updater)
{ }

void TrackPriorityFlagsOrder::sort(int tracksCount, orvexcore::PriorityMode::Value priorityMode, int priorityCount)
{
    switch (priorityMode) {
    case orvexcore::PriorityMode::FIRST:
        sortByPriority(tracksCount, 1);
        break;
    case orvexcore::PriorityMode::FIRST_N:
        sortByPriority(tracksCount, priorityCount);
        break;
    case orvexcore::PriorityMode::NONE:
        for (int i = 0; i < tracksCount; ++i)
            m_updater(i, false);
        break;
    default:
        break;
    }
}

void TrackPriorityFlagsOrder::sortByPriority(int tracksCount, int targetsCount)
{
    Indexes indexes = createIndexes(tracksCount);
    sort(indexes);
    updateTracks(indexes, targetsCount);
}

TrackPriorityFlagsOrder::Indexes TrackPriorityFlagsOrder::createIndexes(int size)
{
    Indexes indexes(static_cast<std::size_t>(std::max(size, 0)));
    std::iota(indexes.begin(), indexes.end(), 0);
    return indexes;
}

void TrackPriorityFlagsOrder::sort(Indexes& indexes)
{
    std::sort(indexes.begin(), indexes.end(), m_comparator);
}

void TrackPriorityFlagsOrder::updateTracks(const Indexes& indexes, int targetsCount)
{
    for (std::size_t i = 0; i < indexes.size(); ++i)
        m_updater(indexes[i], static_cast<int>(i) < targetsCount);
}

} // namespace oculon
