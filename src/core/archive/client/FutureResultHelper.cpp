#include "FutureResultHelper.h"

#include <log/Log2>

namespace orvex {
namespace archive {
namespace client {

BaseFutureResutlHelper::BaseFutureResutlHelper(QObject* parent)
    : QObject(parent)
{ }

void BaseFutureResutlHelper::handleFutureResult() { }

void BaseFutureResutlHelper::logCanceled() const
{
    APPKIT_LOG(appkit::logger::SeverityLevel::Debug) << "Future '" << objectName() << "' canceled";
}

template<typename ResultType>
FutureResultHelper<ResultType>::FutureResultHelper(const QString& name, QObject* parent)
    : BaseFutureResutlHelper(parent)
{
    setObjectName(name);
}

template<typename ResultType>
FutureResultHelper<ResultType>::~FutureResultHelper()
{
    // The watcher goes before this object's QObject part; cut it off first so that nothing it
    // still reports reaches a handler or the log.
    QObject::disconnect(&m_currentWatcherFuture, nullptr, this, nullptr);
    m_currentFuture.cancel();
}

template<typename ResultType>
void FutureResultHelper<ResultType>::setFuture(const FutureType& future, Handler handler)
{
    QObject::disconnect(&m_currentWatcherFuture, nullptr, this, nullptr);
    // The watcher drops the cancellation notice of the future it is switched away from, so the
    // replaced future's line is queued here, to be written after this call as the notice would be.
    if (!m_currentFuture.isCanceled() && m_currentFuture != future) {
        QMetaObject::invokeMethod(
            this, [this] { logCanceled(); }, Qt::QueuedConnection);
    }
    m_currentFuture.cancel();
    m_currentErrorOpt.reset();
    m_currentFuture = future;
    m_currentHandler = std::move(handler);
    // By name: the slot is private to the base, and the call dispatches to this override.
    connect(&m_currentWatcherFuture, SIGNAL(finished()), this, SLOT(handleFutureResult()));
    connect(&m_currentWatcherFuture, &QFutureWatcherBase::canceled, this, [this] { logCanceled(); });
    m_currentWatcherFuture.setFuture(m_currentFuture);
}

template<typename ResultType>
void FutureResultHelper<ResultType>::cancel()
{
    QObject::disconnect(&m_currentWatcherFuture, nullptr, this, nullptr);
    if (!m_currentFuture.isCanceled() && !m_currentFuture.isFinished())
        logCanceled();
    m_currentFuture.cancel();
    m_currentHandler = nullptr;
}

template<typename ResultType>
bool FutureResultHelper<ResultType>::hasError() const
{
    return m_currentErrorOpt.has_value();
}

template<typename ResultType>
QString FutureResultHelper<ResultType>::errorString() const
{
    return m_currentErrorOpt ? m_currentErrorOpt->message : QString();
}

template<typename ResultType>
void FutureResultHelper<ResultType>::handleFutureResult()
{
    if (m_currentFuture.resultCount() == 0) {
        APPKIT_LOG(appkit::logger::SeverityLevel::Error) << "Future '" << objectName() << "' return 0 results ";
        return;
    }
    const ResultType result = m_currentFuture.resultAt(0);
    m_currentErrorOpt = result.error;
    m_currentHandler(result);
}

template class FutureResultHelper<core::Provider::ResultInfo<core::SegmentsInfo>>;
template class FutureResultHelper<core::Provider::ResultInfo<core::DatesInfo>>;
template class FutureResultHelper<core::Provider::ResultInfo<core::TracksInfo>>;
template class FutureResultHelper<core::Provider::ResultInfo<core::TrackInfo>>;
template class FutureResultHelper<core::Provider::ResultInfo<core::TrackDatesInfo>>;

} // namespace client
} // namespace archive
} // namespace orvex
