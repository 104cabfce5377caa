#include "frontend/archive/SegmentsProviderQml.h"

#include <log/Log2>

#include <QTimeZone>

namespace orvex {
namespace archive {
namespace frontend {

using appkit::logger::SeverityLevel;

std::size_t SegmentsProviderQml::DateHasher::operator()(const QDate& date) const
{
    return static_cast<std::size_t>(date.toJulianDay());
}

SegmentsProviderQml::SegmentsProviderQml(ProviderPtr archiveProvider, QObject* parent)
    : QObject(parent)
    , m_archiveProvider(archiveProvider)
    , m_segmentsFuture(QStringLiteral("segments"), this)
    , m_datesFuture(QStringLiteral("dates"), this)
{ }

SegmentsProviderQml::~SegmentsProviderQml() = default;

QVariantList SegmentsProviderQml::segments() const
{
    return m_segments;
}

void SegmentsProviderQml::setSegments(const QVariantList& segments)
{
    if (m_segments == segments)
        return;
    m_segments = segments;
    emit segmentsChanged(m_segments);
}

bool SegmentsProviderQml::isExistDate(int type, const QDate& date) const
{
    const auto found = m_dates.find(type);
    return found != m_dates.end() && found->second.count(date) > 0;
}

void SegmentsProviderQml::loadDates(const QString& deviceId)
{
    m_datesFuture.setFuture(m_archiveProvider->findDates(deviceId, QTimeZone::systemTimeZone().id()),
                            [this](const DatesResult& result) { handleDatesResult(result); });
}

void SegmentsProviderQml::loadSegments(const QDate& date, const QString& deviceId)
{
    core::SegmentsFilter filter;
    filter.begin = QDateTime(date, QTime(0, 0), Qt::LocalTime).toUTC();
    filter.end = QDateTime(date.addDays(1), QTime(0, 0), Qt::LocalTime).toUTC();
    filter.deviceId = deviceId;
    m_segmentsFuture.setFuture(m_archiveProvider->findSegments(filter),
                               [this, date](const SegmentsResult& result) { handleSegmentsResult(date, result); });
}

void SegmentsProviderQml::handleDatesResult(const DatesResult& segmentsDatesResult)
{
    if (segmentsDatesResult.error) {
        APPKIT_LOG(SeverityLevel::Error) << "Segments dates loaded with error: " << segmentsDatesResult.error->message;
    } else {
        APPKIT_LOG(SeverityLevel::Debug) << "Receive " << segmentsDatesResult.data.dates.size()
                                         << " segments dates from archive";
    }
    m_dates.clear();
    for (const auto& date : segmentsDatesResult.data.dates)
        m_dates[static_cast<int>(date.type)].insert(date.date);
    emit datesChanged();
}

void SegmentsProviderQml::handleSegmentsResult(const QDate& date, const SegmentsResult& result)
{
    if (result.error) {
        APPKIT_LOG(SeverityLevel::Error) << "Segments loaded with error: " << result.error->message;
    } else {
        APPKIT_LOG(SeverityLevel::Debug) << "Receive " << result.data.segments.size() << " segments from archive";
    }
    const QDateTime dayBegin(date, QTime(0, 0), Qt::LocalTime);
    const QDateTime dayEnd(date, QTime(23, 59, 59, 999), Qt::LocalTime);
    m_segments.clear();
    for (const auto& segment : result.data.segments) {
        QDateTime begin = segment.begin.toLocalTime();
        QDateTime end = segment.end.toLocalTime();
        if (begin < dayBegin)
            begin = dayBegin;
        if (end > dayEnd)
            end = dayEnd;
        m_segments.append(QVariantMap {
            {QStringLiteral("type"), static_cast<int>(segment.type)},
            {QStringLiteral("begin"), begin},
            {QStringLiteral("end"), end},
        });
    }
    emit segmentsChanged(m_segments);
}

} // namespace frontend
} // namespace archive
} // namespace orvex
