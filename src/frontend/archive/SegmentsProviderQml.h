#pragma once

#include <core/archive/Provider.h>
#include <core/archive/client/FutureResultHelper.h>

#include <QDate>
#include <QObject>
#include <QVariantList>

#include <gsl/pointers>

#include <unordered_map>
#include <unordered_set>

namespace orvex {
namespace archive {
namespace frontend {

/// Which days hold recordings, per kind, and what was recorded on one day, for the calendars and
/// the timeline. A segment is a map {"type", "begin", "end"} in local time, clamped to its day.
class SegmentsProviderQml : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList segments READ segments WRITE setSegments NOTIFY segmentsChanged)

public:
    using ProviderPtr = gsl::not_null<core::Provider*>;
    using SegmentsResult = core::Provider::ResultInfo<core::SegmentsInfo>;
    using DatesResult = core::Provider::ResultInfo<core::DatesInfo>;

    /// The provider must outlive the object.
    SegmentsProviderQml(ProviderPtr archiveProvider, QObject* parent = nullptr);
    ~SegmentsProviderQml() override;

    QVariantList segments() const;
    /// Emits only when \a segments differ from the held ones.
    void setSegments(const QVariantList& segments);

    Q_INVOKABLE bool isExistDate(int type, const QDate& date) const;
    Q_INVOKABLE void loadDates(const QString& deviceId);
    Q_INVOKABLE void loadSegments(const QDate& date, const QString& deviceId);

signals:
    void datesChanged();
    void segmentsChanged(QVariantList);

private:
    struct DateHasher
    {
        std::size_t operator()(const QDate& date) const;
    };

    void handleDatesResult(const DatesResult& segmentsDatesResult);
    void handleSegmentsResult(const QDate& date, const SegmentsResult& result);

    ProviderPtr m_archiveProvider;
    client::FutureResultHelper<SegmentsResult> m_segmentsFuture;
    client::FutureResultHelper<DatesResult> m_datesFuture;
    std::unordered_map<int, std::unordered_set<QDate, DateHasher>> m_dates;
    QVariantList m_segments;
};

} // namespace frontend
} // namespace archive
} // namespace orvex
