#pragma once

#include "frontend/archive/tracks/ArchiveTrackObjectsProvider.h"

#include <core/alarm/AlarmLevel.h>
#include <core/archive/Provider.h>
#include <core/archive/client/FutureResultHelper.h>
#include <core/tracks/ObjectClass.h>
#include <core/zones/GeoZoneProvider.h>

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <gsl/pointers>

#include <optional>

namespace orvex {
namespace archive {
namespace frontend {

/// The archive track search of the archive window: holds the operator's filter, loads the
/// matching tracks page by page into a store, loads one track by its identity and the days
/// that hold tracks. Every query goes through the provider and is answered on this thread.
class TrackArchiveQml : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<QString> devices READ devices WRITE setDevices NOTIFY devicesChanged)
    Q_PROPERTY(QDateTime minDateTime READ minDateTime WRITE setMinDateTime NOTIFY minDateTimeChanged)
    Q_PROPERTY(QDateTime maxDateTime READ maxDateTime WRITE setMaxDateTime NOTIFY maxDateTimeChanged)
    Q_PROPERTY(QList<QString> objectClasses READ objectClasses WRITE setObjectClasses NOTIFY objectClassesChanged)
    Q_PROPERTY(double minPriorityScore READ minPriorityScore WRITE setMinPriorityScore NOTIFY minPriorityScoreChanged)
    Q_PROPERTY(double maxPriorityScore READ maxPriorityScore WRITE setMaxPriorityScore NOTIFY maxPriorityScoreChanged)
    Q_PROPERTY(QList<QString> alarmLevels READ alarmLevels WRITE setAlarmLevels NOTIFY alarmLevelsChanged)
    Q_PROPERTY(
        int minAlarmEventsCount READ minAlarmEventsCount WRITE setMinAlarmEventsCount NOTIFY minAlarmEventsCountChanged)
    Q_PROPERTY(int tracksChunkSize READ tracksChunkSize WRITE setTracksChunkSize NOTIFY tracksChunkSizeChanged)
    Q_PROPERTY(int currentTracksCount READ currentTracksCount NOTIFY currentTracksCountChanged)
    Q_PROPERTY(int allTracksCount READ allTracksCount NOTIFY allTracksCountChanged)
    Q_PROPERTY(QSet<QDate> trackDates READ trackDates NOTIFY trackDatesChanged)
    Q_PROPERTY(int maxTracksCount READ maxTracksCount CONSTANT)

public:
    using TracksResult = core::Provider::ResultInfo<core::TracksInfo>;
    using TrackResult = core::Provider::ResultInfo<core::TrackInfo>;
    using TrackDatesResult = core::Provider::ResultInfo<core::TrackDatesInfo>;

    /// The store, the zones and the provider must outlive the object.
    TrackArchiveQml(gsl::not_null<ArchiveTrackObjectsProvider*> trackObjectsProvider,
                    gsl::not_null<oculon::GeoZoneProvider*> archiveZoneProvider,
                    gsl::not_null<core::Provider*> archiveProvider, int maxTracksCount, QObject* parent = nullptr);
    ~TrackArchiveQml() override;

    QList<QString> devices() const;
    void setDevices(const QList<QString>& devices);
    QDateTime minDateTime() const;
    void setMinDateTime(const QDateTime& dateTime);
    QDateTime maxDateTime() const;
    void setMaxDateTime(const QDateTime& dateTime);
    QList<QString> objectClasses() const;
    /// A key that names no class is logged and left out.
    void setObjectClasses(const QList<QString>& objectClasses);
    void setObjectClassesValues(const QList<orvexcore::ObjectClass::Value>& objectClasses);
    double minPriorityScore() const;
    void setMinPriorityScore(double score);
    double maxPriorityScore() const;
    void setMaxPriorityScore(double score);
    QList<QString> alarmLevels() const;
    /// A key that names no level is logged and left out.
    void setAlarmLevels(const QList<QString>& alarmLevels);
    void setAlarmLevelsValues(const QList<orvexcore::AlarmLevel::Value>& alarmLevels);
    int minAlarmEventsCount() const;
    void setMinAlarmEventsCount(int count);
    int tracksChunkSize() const;
    void setTracksChunkSize(int size);
    int currentTracksCount() const;
    int allTracksCount() const;
    QSet<QDate> trackDates() const;
    int maxTracksCount() const;

    /// Starts a new search with the filter as it is now; every page of it uses that filter.
    Q_INVOKABLE void getTracks();
    /// Replaces the results by the one track of this identity.
    Q_INVOKABLE void getTrack(const orvexcore::TrackId& trackId);
    Q_INVOKABLE void loadTrackDates(const QString& deviceId);
    Q_INVOKABLE bool isExistDate(const QDate& date) const;
    /// Whether the last handled page or single-track result carried an error.
    Q_INVOKABLE bool hasError() const;
    /// That error's text; empty while there is none.
    Q_INVOKABLE QString errorString() const;

signals:
    void devicesChanged(QList<QString> devices);
    void minDateTimeChanged(QDateTime dateTime);
    void maxDateTimeChanged(QDateTime dateTime);
    void objectClassesChanged(QList<QString> objectClasses);
    void minPriorityScoreChanged(double score);
    void maxPriorityScoreChanged(double score);
    void alarmLevelsChanged(QList<QString> alarmLevels);
    void minAlarmEventsCountChanged(int count);
    void tracksChunkSizeChanged(int size);
    void currentTracksCountChanged(int count);
    void allTracksCountChanged(int count);
    void trackDatesChanged();
    void tracksLoaded();

private:
    core::TrackFilter createTrackFilters() const;
    void requestPage();
    void handleTracksResult(const TracksResult& result);
    void handleTrackResult(const TrackResult& result);
    void handleTrackDatesResult(const TrackDatesResult& result);

    gsl::not_null<ArchiveTrackObjectsProvider*> m_trackObjectsProvider;
    gsl::not_null<oculon::GeoZoneProvider*> m_archiveZoneProvider;
    gsl::not_null<core::Provider*> m_archiveProvider;
    QList<QString> m_devices;
    QDateTime m_minDateTime;
    QDateTime m_maxDateTime;
    QList<QString> m_objectClassesStr;
    QList<orvexcore::ObjectClass::Value> m_objectClasses;
    double m_minPriorityScore = 0.0;
    double m_maxPriorityScore = 0.0;
    QList<QString> m_alarmLevelsStr;
    QList<orvexcore::AlarmLevel::Value> m_alarmLevels;
    int m_minAlarmEventsCount = 0;
    int m_currentOffset = 0;
    int m_tracksChunkSize = 0;
    /// The filter of the running search, taken when it started; pages differ only in offset.
    core::TrackFilter m_searchFilter;
    client::FutureResultHelper<TracksResult> m_tracksFuture;
    client::FutureResultHelper<TrackResult> m_trackFuture;
    client::FutureResultHelper<TrackDatesResult> m_trackDatesFuture;
    QSet<QDate> m_trackDates;
    std::optional<QString> m_error;
    const int m_maxTracksCount;
};

} // namespace frontend
} // namespace archive
} // namespace orvex
