#pragma once

#include "core/archive/DatesInfo.h"
#include "core/archive/ErrorInfo.h"
#include "core/archive/SegmentsFilter.h"
#include "core/archive/SegmentsInfo.h"
#include "core/archive/TrackDatesFilter.h"
#include "core/archive/TrackDatesInfo.h"
#include "core/archive/TrackFilter.h"
#include "core/archive/TrackInfo.h"
#include "core/archive/TracksInfo.h"
#include "core/tracks/TrackId.h"

#include <QByteArray>
#include <QFuture>
#include <QJsonObject>

#include <optional>

namespace orvex {
namespace archive {
namespace core {

/// The archive server's queries. Every call returns at once; its future ends with one result,
/// a failure included (reported in the result's error, never thrown).
class Provider
{
public:
    using TrackId = orvexcore::TrackId;
    using ErrorInfoOpt = std::optional<ErrorInfo>;

    /// The answer of one query: either the data, or an error beside the data's default value.
    template<typename T>
    struct ResultInfo
    {
        using ResultObject = T;

        ResultObject data;
        ErrorInfoOpt error;
    };

    using FutureTracks = QFuture<ResultInfo<TracksInfo>>;
    using FutureTrack = QFuture<ResultInfo<TrackInfo>>;
    using FutureTrackDates = QFuture<ResultInfo<TrackDatesInfo>>;
    using FutureTelemetries = QFuture<ResultInfo<QJsonObject>>;
    using FutureSegments = QFuture<ResultInfo<SegmentsInfo>>;
    using FutureDates = QFuture<ResultInfo<DatesInfo>>;

    virtual ~Provider() = default;

    virtual FutureTracks findTracks(const TrackFilter& filter) = 0;
    virtual FutureTrack findTrackById(const TrackId& id) = 0;
    virtual FutureTrackDates findTrackDates(const TrackDatesFilter& filter) = 0;
    /// The filter goes out as it is and the reply comes back as it came.
    virtual FutureTelemetries findTelemetries(const QJsonObject& filter) = 0;
    virtual FutureSegments findSegments(const SegmentsFilter& filter) = 0;
    /// \a timeZone is a time-zone identifier as QTimeZone::id() gives it.
    virtual FutureDates findDates(const orvexcore::DeviceID& deviceId, const QByteArray& timeZone) = 0;
};

} // namespace core
} // namespace archive
} // namespace orvex
