#pragma once

#include "core/archive/Provider.h"

#include <rest/HttpWsClient>

#include <gsl/pointers>

namespace orvex {
namespace archive {
namespace client {

/// The archive queries over the archive server's REST interface. Each query sends its request at
/// once on the calling thread (the one that owns the REST client) and returns a future that a
/// task of the global thread pool completes from the reply. Every future ends with exactly one
/// result: a refused request, an unreadable reply and a request the REST client drops unanswered
/// all come back as an error. Outstanding queries do not need the adapter.
class ProviderApiAdapter : public core::Provider
{
public:
    explicit ProviderApiAdapter(gsl::not_null<const zelt::rest::Client*> restClient);
    ~ProviderApiAdapter() override;

    FutureTracks findTracks(const core::TrackFilter& filter) override;
    FutureTrack findTrackById(const TrackId& id) override;
    FutureTrackDates findTrackDates(const core::TrackDatesFilter& filter) override;
    FutureTelemetries findTelemetries(const QJsonObject& filter) override;
    FutureSegments findSegments(const core::SegmentsFilter& filter) override;
    FutureDates findDates(const orvexcore::DeviceID& deviceId, const QByteArray& timeZone) override;

    /// The message of a failed query's transport or HTTP code: "Timeout" for 4, else the
    /// transport's own text ("Unknown error" for HTTP statuses).
    static QString errorMessage(int code);

private:
    template<typename ResultType>
    QFuture<ResultType> runQuery(const QString& path, const QJsonObject& object);

    gsl::not_null<const zelt::rest::Client*> m_restClient;
};

} // namespace client
} // namespace archive
} // namespace orvex
