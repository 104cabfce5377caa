#pragma once

#include "core/archive/Provider.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include <functional>

namespace orvex {
namespace archive {
namespace client {

/// The meta-object part of FutureResultHelper, which a template cannot have.
class BaseFutureResutlHelper : public QObject
{
    Q_OBJECT

public:
    explicit BaseFutureResutlHelper(QObject* parent = nullptr);

protected:
    void logCanceled() const;

private slots:
    virtual void handleFutureResult();
};

/// Waits for one kind of archive query of a view without blocking and hands the result to the
/// view's handler on the owner thread. Only the future handed over last is answered: a new one
/// cancels the outstanding one, whose result then reaches no handler.
template<typename ResultType>
class FutureResultHelper : public BaseFutureResutlHelper
{
public:
    using Handler = std::function<void(const ResultType&)>;
    using FutureType = QFuture<ResultType>;

    explicit FutureResultHelper(const QString& name, QObject* parent = nullptr);
    /// Cancels the current future; no handler runs and nothing is logged afterwards.
    ~FutureResultHelper() override;

    /// Returns at once; \a handler is called through the event loop, never from in here.
    void setFuture(const FutureType& future, Handler handler);
    /// Cancels the outstanding future, if any: its result reaches no handler.
    void cancel();
    /// Whether the last delivered result carried an error.
    bool hasError() const;
    /// The message of that error; empty while there is none.
    QString errorString() const;

private:
    void handleFutureResult() override;

    QFutureWatcher<ResultType> m_currentWatcherFuture;
    FutureType m_currentFuture;
    core::Provider::ErrorInfoOpt m_currentErrorOpt;
    Handler m_currentHandler;
};

extern template class FutureResultHelper<core::Provider::ResultInfo<core::SegmentsInfo>>;
extern template class FutureResultHelper<core::Provider::ResultInfo<core::DatesInfo>>;
extern template class FutureResultHelper<core::Provider::ResultInfo<core::TracksInfo>>;
extern template class FutureResultHelper<core::Provider::ResultInfo<core::TrackInfo>>;
extern template class FutureResultHelper<core::Provider::ResultInfo<core::TrackDatesInfo>>;

} // namespace client
} // namespace archive
} // namespace orvex
