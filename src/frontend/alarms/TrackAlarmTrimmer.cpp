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
    for (const orvexcore::TrackId& id : tracks) {
        const std::optional<int> first = m_trackObjectsProvider->index(id);
        if (!first)
            continue;
        if (!id.unique.isEmpty()) {
            for (int left = m_trackObjectsProvider->count(); left > 0; --left) {
                const std::optional<int> position = m_trackObjectsProvider->index(id);
                if (!position)
                    break;
                m_trackObjectsProvider->removeTrack(*position);
            }
            continue;
        }
        // Without a unique part the identity is only the device's number, which it gives again to
        // later targets: the store may hold a cached earlier target and the live current one under
        // it, and the trimmed row may be the earlier one's. The cached objects go, or nothing would
        // ever take them out; the live one is the device's current target, which keeps its points,
        // events and rows, and goes to the cache in place of its twin when it leaves. From the
        // back, so that the positions still to look at stay valid.
        for (int i = m_trackObjectsProvider->count() - 1; i >= *first; --i) {
            const TrackObject& object = m_trackObjectsProvider->track(i);
            if (object.cached && object.origin.id == id)
                m_trackObjectsProvider->removeTrack(i);
        }
    }
}

} // namespace oculon
