#pragma once

#include "frontend/tracks/BaseTrackObjectsProviderImpl.h"

namespace oculon {

/// A live-kind track store filled with archived tracks, each presented like a cached live track
/// of an undefined unit type.
class FilteredArchiveTrackObjectsProviderImpl : public BaseTrackObjectsProviderImpl
{
    Q_OBJECT

public:
    FilteredArchiveTrackObjectsProviderImpl(DeviceUnitInfoProviderPtr deviceUnitInfoProvider,
                                            QObject* parent = nullptr);
    ~FilteredArchiveTrackObjectsProviderImpl() override;

    /// Replaces every row in one reset, without looking the units up.
    void setTracks(const Tracks& tracks) override;
    /// Appends row by row through the live store, which fills in the unit type it knows.
    void addTracks(const Tracks& tracks) override;

private:
    static TrackObject createTrackObject(const orvexcore::Track& track);
};

} // namespace oculon
