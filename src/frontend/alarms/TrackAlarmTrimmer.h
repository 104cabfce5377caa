#pragma once

#include <gsl/pointers>

namespace oculon {

class AlarmObjectsProvider;
class TrackObjectsProvider;

/// Keeps the alarm journal at its maximum: the oldest rows go, and with them every track object
/// of their identities leaves the track store. The tracks' newer rows stay, to go in their turn
/// when they are the oldest.
class TrackAlarmTrimmer
{
public:
    /// A negative maximum is logged and replaced by the default, 1000.
    TrackAlarmTrimmer(gsl::not_null<TrackObjectsProvider*> trackObjectsProvider,
                      gsl::not_null<AlarmObjectsProvider*> alarmObjectsProvider, int alarmMaxCount);

    void trim();

private:
    gsl::not_null<TrackObjectsProvider*> m_trackObjectsProvider;
    gsl::not_null<AlarmObjectsProvider*> m_alarmObjectsProvider;
    const int m_alarmMaxCount;
};

} // namespace oculon
