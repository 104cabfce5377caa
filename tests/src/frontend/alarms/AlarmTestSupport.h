#pragma once

#include <core/devices/FixedUnitInfoManager.h>
#include <core/tracks/Track.h>
#include <frontend/alarms/AlarmObjectsProvider.h>
#include <frontend/tracks/BaseTrackObjectsProviderImpl.h>

#include <QDateTime>

#include <string>
#include <vector>

namespace zelttest {

/// The base track store with its feeding operations opened for the test.
class AlarmTrackStore : public oculon::BaseTrackObjectsProviderImpl
{
public:
    using BaseTrackObjectsProviderImpl::BaseTrackObjectsProviderImpl;
    using BaseTrackObjectsProviderImpl::processRemove;
    using BaseTrackObjectsProviderImpl::processTracks;
};

/// An alarm event at point \a pointIndex raised \a second seconds after a fixed start (UTC).
orvexcore::AlarmEvent alarmEvent(int second, int pointIndex = 0,
                                 orvexcore::AlarmLevel::Value level = orvexcore::AlarmLevel::HIGH,
                                 orvexcore::AlarmLevel::Value previous = orvexcore::AlarmLevel::NONE,
                                 orvexcore::ObjectClass::Value objectClass = orvexcore::ObjectClass::DRONE);
/// A track of device "d1", unit "r1", with \a points points and the given events.
orvexcore::Track alarmTrack(int source, int points, const QList<orvexcore::AlarmEvent>& events = {});

/// Writes down the journal's signals as text: "aboutToInsert 0 2", "removed 1 1", "updated 3",
/// "selected 7 1" (track source and value).
class JournalRecorder
{
public:
    explicit JournalRecorder(oculon::AlarmObjectsProvider& journal);
    std::vector<std::string> take();

private:
    std::vector<std::string> m_events;
};

} // namespace zelttest
