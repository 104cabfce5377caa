#include "ProviderApiAdapter.h"

#include "ConditionWrapper.h"

#include <http/HttpDefinitions>
#include <log/Log2>

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace orvex {
namespace archive {
namespace client {

// Named, not anonymous: the member template below captures these types.
namespace query {

using QueryWrapper = ConditionWrapper<QJsonObject>;

/// The transport's "Call cancelled": what a request released without an answer reports.
constexpr int queryCancelledCode = 7;
/// The transport's read error, which a read time-out gives.
constexpr int queryReadErrorCode = 4;

/// Shared by the success and the error callback of one request. The REST client drops both
/// callbacks unanswered when it or its connection goes, or when it discards queued requests; the
/// last one released then delivers "Call cancelled", so that no task waits for ever.
class QueryDeliveryGuard
{
public:
    explicit QueryDeliveryGuard(std::shared_ptr<QueryWrapper> wrapper)
        : m_wrapper(std::move(wrapper))
    { }
    ~QueryDeliveryGuard()
    {
        if (!m_delivered)
            m_wrapper->setError(queryCancelledCode);
    }
    QueryDeliveryGuard(const QueryDeliveryGuard&) = delete;
    QueryDeliveryGuard& operator=(const QueryDeliveryGuard&) = delete;

    void result(const QJsonObject& reply)
    {
        m_delivered = true;
        m_wrapper->setResult(reply);
    }
    void error(int code)
    {
        m_delivered = true;
        m_wrapper->setError(code);
    }

private:
    std::shared_ptr<QueryWrapper> m_wrapper;
    // Set and read on the thread that runs the callbacks, or released after them.
    bool m_delivered = false;
};

template<typename T>
T readQueryReply(const QJsonObject& reply)
{
    return json::fromValue<T>(reply);
}

template<>
QJsonObject readQueryReply<QJsonObject>(const QJsonObject& reply)
{
    return reply;
}

template<typename ResultType>
ResultType convertQueryDelivery(const QueryWrapper::Delivery& delivery)
{
    ResultType result;
    if (delivery.errorCode) {
        result.error = core::ErrorInfo {ProviderApiAdapter::errorMessage(*delivery.errorCode)};
        return result;
    }
    try {
        result.data = readQueryReply<typename ResultType::ResultObject>(delivery.reply);
    } catch (const std::exception& error) {
        APPKIT_LOG(appkit::logger::SeverityLevel::Warning) << "Unreadable archive reply: " << error.what();
        result.data = typename ResultType::ResultObject();
        result.error = core::ErrorInfo {QStringLiteral("Invalid reply")};
    }
    return result;
}

} // namespace query

using namespace query;

ProviderApiAdapter::ProviderApiAdapter(gsl::not_null<const zelt::rest::Client*> restClient)
    : m_restClient(restClient)
{ }

ProviderApiAdapter::~ProviderApiAdapter() = default;

QString ProviderApiAdapter::errorMessage(int code)
{
    if (code == queryReadErrorCode)
        return QStringLiteral("Timeout");
    return http::errorToString(code);
}

template<typename ResultType>
QFuture<ResultType> ProviderApiAdapter::runQuery(const QString& path, const QJsonObject& object)
{
    auto conditionObject = std::make_shared<QueryWrapper>();
    auto guard = std::make_shared<QueryDeliveryGuard>(conditionObject);
    m_restClient->put(
        path, object, [guard](const QJsonObject& reply) { guard->result(reply); },
        [guard](int code) { guard->error(code); });
    guard.reset();
    return QtConcurrent::run(QThreadPool::globalInstance(), [conditionObject]() {
        return convertQueryDelivery<ResultType>(conditionObject->waitResult());
    });
}

ProviderApiAdapter::FutureTracks ProviderApiAdapter::findTracks(const core::TrackFilter& filter)
{
    return runQuery<ResultInfo<core::TracksInfo>>(QStringLiteral("provider/find_tracks"),
                                                  json::toValue(filter).toObject());
}

ProviderApiAdapter::FutureTrack ProviderApiAdapter::findTrackById(const TrackId& id)
{
    return runQuery<ResultInfo<core::TrackInfo>>(QStringLiteral("provider/find_track_by_id"),
                                                 json::toValue(id).toObject());
}

ProviderApiAdapter::FutureTrackDates ProviderApiAdapter::findTrackDates(const core::TrackDatesFilter& filter)
{
    return runQuery<ResultInfo<core::TrackDatesInfo>>(QStringLiteral("provider/find_track_dates"),
                                                      json::toValue(filter).toObject());
}

ProviderApiAdapter::FutureTelemetries ProviderApiAdapter::findTelemetries(const QJsonObject& filter)
{
    return runQuery<ResultInfo<QJsonObject>>(QStringLiteral("provider/find_telemetries"), filter);
}

ProviderApiAdapter::FutureSegments ProviderApiAdapter::findSegments(const core::SegmentsFilter& filter)
{
    return runQuery<ResultInfo<core::SegmentsInfo>>(QStringLiteral("provider/find_segments"),
                                                    json::toValue(filter).toObject());
}

ProviderApiAdapter::FutureDates ProviderApiAdapter::findDates(const orvexcore::DeviceID& deviceId,
                                                              const QByteArray& timeZone)
{
    QJsonObject body;
    body.insert(QStringLiteral("device_id"), deviceId);
    body.insert(QStringLiteral("timeZone"), json::toValue(timeZone));
    return runQuery<ResultInfo<core::DatesInfo>>(QStringLiteral("provider/find_dates"), body);
}

} // namespace client
} // namespace archive
} // namespace orvex
