#pragma once

#include <gsl/pointers>

namespace oculon {

class AlarmObjectsProvider;
class TrackObjectsProvider;

/// Keeps the alarm journal at its maximum: the oldest rows go, and with them the track objects of
/// their identities leave the track store: every one for an identity with a unique part, the
/// cached ones only for an identity without (the live one is the device's current target, which
/// the device may number like an earlier one). The tracks' newer rows stay, to go in their turn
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
