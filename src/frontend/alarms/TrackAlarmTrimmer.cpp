#include "frontend/alarms/TrackAlarmTrimmer.h"

#include "frontend/alarms/AlarmObjectsProvider.h"
#include "frontend/alarms/TrackAlarmTrimmerSettings.h"
#include "frontend/tracks/TrackObjectsProvider.h"

#include <log/Log2>

#include <set>

namespace oculon {

namespace {

int checkedAlarmMaximum(int alarmMaxCount)
{
    if (alarmMaxCount >= 0)
        return alarmMaxCount;
    const int fallback = TrackAlarmTrimmerSettings().alarmMaxCount;
    APPKIT_LOG(appkit::logger::SeverityLevel::Warning)
        << "Invalid alarm maximum " << alarmMaxCount << ", using " << fallback;
    return fallback;
}

} // namespace

TrackAlarmTrimmer::TrackAlarmTrimmer(gsl::not_null<TrackObjectsProvider*> trackObjectsProvider,
                                     gsl::not_null<AlarmObjectsProvider*> alarmObjectsProvider, int alarmMaxCount)
    : m_trackObjectsProvider(trackObjectsProvider)
    , m_alarmObjectsProvider(alarmObjectsProvider)
    , m_alarmMaxCount(checkedAlarmMaximum(alarmMaxCount))
{ }

void TrackAlarmTrimmer::trim()
{
    const int excess = m_alarmObjectsProvider->count() - m_alarmMaxCount;
    if (excess <= 0)
        return;
    std::set<orvexcore::TrackId> tracks;
    for (int i = 0; i < excess; ++i)
        tracks.insert(m_alarmObjectsProvider->alarm(i).trackId);
    m_alarmObjectsProvider->trim(excess);
    // Every object of the identity goes: a track without a unique part may be held twice, cached
    // and live again, and a copy left behind would have no row to ever take it out.
    for (const orvexcore::TrackId& id : tracks) {
        for (int left = m_trackObjectsProvider->count(); left > 0; --left) {
            const std::optional<int> position = m_trackObjectsProvider->index(id);
            if (!position)
                break;
            m_trackObjectsProvider->removeTrack(*position);
        }
    }
}

} // namespace oculon
