#pragma once

#include <frontend/tracks/TrackObjectsProvider.h>

#include <string>
#include <vector>

namespace zelttest {

/// Writes down every signal of a track provider as text, in emission order: "updated 3 {260,261}",
/// "aboutToInsert 0", "points dev 2" (device and number of points), "aboutToReset".
class TrackSignalRecorder
{
public:
    explicit TrackSignalRecorder(oculon::TrackObjectsProvider& provider);

    std::vector<std::string> take();

private:
    std::vector<std::string> m_events;
};

} // namespace zelttest
