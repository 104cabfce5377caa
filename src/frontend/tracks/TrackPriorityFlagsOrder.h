#pragma once

#include <core/priority/PriorityMode.h>

#include <functional>
#include <vector>

namespace oculon {

/// Flags the first positions of a priority order without moving anything: sorts a separate list
/// of positions with the comparator and hands every position to the updater exactly once.
class TrackPriorityFlagsOrder
{
public:
    /// A strict "comes before".
    using TracksComparator = std::function<bool(int, int)>;
    using TrackUpdater = std::function<void(int, bool)>;
    using Indexes = std::vector<int>;

    TrackPriorityFlagsOrder(const TracksComparator& comparator, const TrackUpdater& updater);

    /// FIRST flags one position, FIRST_N \a priorityCount, NONE clears all; any other mode
    /// leaves every flag alone.
    void sort(int tracksCount, orvexcore::PriorityMode::Value priorityMode, int priorityCount);

private:
    void sortByPriority(int tracksCount, int targetsCount);
    static Indexes createIndexes(int size);
    void sort(Indexes& indexes);
    void updateTracks(const Indexes& indexes, int targetsCount);

    TracksComparator m_comparator;
    TrackUpdater m_updater;
};

} // namespace oculon
