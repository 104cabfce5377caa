#include "frontend/archive/tracks/TrackArchiveQml.h"

#include <log/Log2>

#include <QTimeZone>

#include <exception>

namespace orvex {
namespace archive {
namespace frontend {

using appkit::logger::SeverityLevel;

namespace {

/// Stores \a value and reports whether it differed.
template<typename T>
bool storeIfDifferent(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

/// A NaN never equals, so it is always stored.
bool storeScore(double& field, double value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

/// The keys that convert with \a fromString and their values; any other key is logged and left
/// out of both.
template<typename Value, typename Convert>
QPair<QList<QString>, QList<Value>> convertKeys(const QList<QString>& keys, Convert fromString, const char* what)
{
    QPair<QList<QString>, QList<Value>> converted;
    for (const QString& key : keys) {
        try {
            converted.second.append(fromString(key));
            converted.first.append(key);
        } catch (const std::exception&) {
            APPKIT_LOG(SeverityLevel::Warning) << "Unknown " << what << " '" << key << "' left out of the track filter";
        }
    }
    return converted;
}

/// The keys of \a values; a value without one is logged and left out.
template<typename Value, typename Convert>
QList<QString> convertValues(const QList<Value>& values, Convert toString, const char* what)
{
    QList<QString> keys;
    for (const Value value : values) {
        try {
            keys.append(toString(value));
        } catch (const std::exception&) {
            APPKIT_LOG(SeverityLevel::Warning)
                << "Unknown " << what << " " << static_cast<int>(value) << " left out of the track filter";
        }
    }
    return keys;
}

} // namespace

TrackArchiveQml::TrackArchiveQml(gsl::not_null<ArchiveTrackObjectsProvider*> trackObjectsProvider,
                                 gsl::not_null<oculon::GeoZoneProvider*> archiveZoneProvider,
                                 gsl::not_null<core::Provider*> archiveProvider, int maxTracksCount, QObject* parent)
    : QObject(parent)
    , m_trackObjectsProvider(trackObjectsProvider)
    , m_archiveZoneProvider(archiveZoneProvider)
    , m_archiveProvider(archiveProvider)
    , m_tracksFuture(QStringLiteral("tracks"), this)
    , m_trackFuture(QStringLiteral("track"), this)
    , m_trackDatesFuture(QStringLiteral("track dates"), this)
    , m_maxTracksCount(maxTracksCount)
{ }

TrackArchiveQml::~TrackArchiveQml() = default;

QList<QString> TrackArchiveQml::devices() const
{
    return m_devices;
}

void TrackArchiveQml::setDevices(const QList<QString>& devices)
{
    if (storeIfDifferent(m_devices, devices))
        emit devicesChanged(m_devices);
}

QDateTime TrackArchiveQml::minDateTime() const
{
    return m_minDateTime;
}

void TrackArchiveQml::setMinDateTime(const QDateTime& dateTime)
{
    if (storeIfDifferent(m_minDateTime, dateTime))
        emit minDateTimeChanged(m_minDateTime);
}

QDateTime TrackArchiveQml::maxDateTime() const
{
    return m_maxDateTime;
}

void TrackArchiveQml::setMaxDateTime(const QDateTime& dateTime)
{
    if (storeIfDifferent(m_maxDateTime, dateTime))
        emit maxDateTimeChanged(m_maxDateTime);
}

QList<QString> TrackArchiveQml::objectClasses() const
{
    return m_objectClassesStr;
}

void TrackArchiveQml::setObjectClasses(const QList<QString>& objectClasses)
{
    const auto converted = convertKeys<orvexcore::ObjectClass::Value>(
        objectClasses, [](const QString& key) { return orvexcore::ObjectClass::fromString(key); }, "object class");
    if (converted.first == m_objectClassesStr)
        return;
    m_objectClassesStr = converted.first;
    m_objectClasses = converted.second;
    emit objectClassesChanged(m_objectClassesStr);
}

void TrackArchiveQml::setObjectClassesValues(const QList<orvexcore::ObjectClass::Value>& objectClasses)
{
    setObjectClasses(convertValues(
        objectClasses, [](orvexcore::ObjectClass::Value value) { return orvexcore::ObjectClass::toString(value); },
        "object class"));
}

double TrackArchiveQml::minPriorityScore() const
{
    return m_minPriorityScore;
}

void TrackArchiveQml::setMinPriorityScore(double score)
{
    if (storeScore(m_minPriorityScore, score))
        emit minPriorityScoreChanged(m_minPriorityScore);
}

double TrackArchiveQml::maxPriorityScore() const
{
    return m_maxPriorityScore;
}

void TrackArchiveQml::setMaxPriorityScore(double score)
{
    if (storeScore(m_maxPriorityScore, score))
        emit maxPriorityScoreChanged(m_maxPriorityScore);
}

QList<QString> TrackArchiveQml::alarmLevels() const
{
    return m_alarmLevelsStr;
}

void TrackArchiveQml::setAlarmLevels(const QList<QString>& alarmLevels)
{
    const auto converted = convertKeys<orvexcore::AlarmLevel::Value>(
        alarmLevels, [](const QString& key) { return orvexcore::AlarmLevel::fromString(key); }, "alarm level");
    if (converted.first == m_alarmLevelsStr)
        return;
    m_alarmLevelsStr = converted.first;
    m_alarmLevels = converted.second;
    emit alarmLevelsChanged(m_alarmLevelsStr);
}

void TrackArchiveQml::setAlarmLevelsValues(const QList<orvexcore::AlarmLevel::Value>& alarmLevels)
{
    setAlarmLevels(convertValues(
        alarmLevels, [](orvexcore::AlarmLevel::Value value) { return orvexcore::AlarmLevel::toString(value); },
        "alarm level"));
}

int TrackArchiveQml::minAlarmEventsCount() const
{
    return m_minAlarmEventsCount;
}

void TrackArchiveQml::setMinAlarmEventsCount(int count)
{
    if (storeIfDifferent(m_minAlarmEventsCount, count))
        emit minAlarmEventsCountChanged(m_minAlarmEventsCount);
}

int TrackArchiveQml::tracksChunkSize() const
{
    return m_tracksChunkSize;
}

void TrackArchiveQml::setTracksChunkSize(int size)
{
    if (storeIfDifferent(m_tracksChunkSize, size))
        emit tracksChunkSizeChanged(m_tracksChunkSize);
}

int TrackArchiveQml::currentTracksCount() const
{
    return m_trackObjectsProvider->count();
}

int TrackArchiveQml::allTracksCount() const
{
    return m_trackObjectsProvider->allTracksCount();
}

QSet<QDate> TrackArchiveQml::trackDates() const
{
    return m_trackDates;
}

int TrackArchiveQml::maxTracksCount() const
{
    return m_maxTracksCount;
}

void TrackArchiveQml::getTracks()
{
    // A single-track query still out would otherwise refill the store with its late answer.
    m_trackFuture.cancel();
    m_trackObjectsProvider->resetTracks();
    m_currentOffset = 0;
    m_searchFilter = createTrackFilters();
    m_trackObjectsProvider->setFetcher([this] { requestPage(); });
    m_trackObjectsProvider->fetchMore();
}

void TrackArchiveQml::getTrack(const orvexcore::TrackId& trackId)
{
    // A page still out would otherwise refill the store with its late answer.
    m_tracksFuture.cancel();
    m_trackObjectsProvider->resetTracks();
    m_currentOffset = 0;
    m_trackObjectsProvider->setFetcher([this, trackId] {
        m_trackFuture.setFuture(m_archiveProvider->findTrackById(trackId),
                                [this](const TrackResult& result) { handleTrackResult(result); });
    });
    m_trackObjectsProvider->fetchMore();
}

void TrackArchiveQml::loadTrackDates(const QString& deviceId)
{
    core::TrackDatesFilter filter;
    filter.deviceId = deviceId;
    filter.timeZone = QTimeZone::systemTimeZone();
    m_trackDatesFuture.setFuture(m_archiveProvider->findTrackDates(filter),
                                 [this](const TrackDatesResult& result) { handleTrackDatesResult(result); });
}

bool TrackArchiveQml::isExistDate(const QDate& date) const
{
    return m_trackDates.contains(date);
}

bool TrackArchiveQml::hasError() const
{
    return m_error.has_value();
}

QString TrackArchiveQml::errorString() const
{
    return m_error.value_or(QString());
}

core::TrackFilter TrackArchiveQml::createTrackFilters() const
{
    core::TrackFilter filter;
    filter.deviceIds.assign(m_devices.begin(), m_devices.end());
    filter.objectClasses.assign(m_objectClasses.begin(), m_objectClasses.end());
    if (m_minDateTime.isValid())
        filter.minTimestamp = m_minDateTime;
    if (m_maxDateTime.isValid())
        filter.maxTimestamp = m_maxDateTime;
    if (m_minPriorityScore >= 0)
        filter.minPriorityScore = static_cast<int>(m_minPriorityScore);
    if (m_maxPriorityScore >= m_minPriorityScore)
        filter.maxPriorityScore = static_cast<int>(m_maxPriorityScore);
    filter.alarmLevels.assign(m_alarmLevels.begin(), m_alarmLevels.end());
    if (m_minAlarmEventsCount > 0)
        filter.minAlarmEventsCount = m_minAlarmEventsCount;
    const oculon::SharedGeoZones zones = m_archiveZoneProvider->zones();
    if (zones) {
        filter.geoZones.reserve(static_cast<std::size_t>(zones->count()));
        for (const oculon::GeoZone& zone : *zones)
            filter.geoZones.emplace_back(zone.area(), zone.color());
    }
    filter.offset = 0;
    filter.count = m_tracksChunkSize;
    return filter;
}

void TrackArchiveQml::requestPage()
{
    if (m_trackObjectsProvider->count() >= m_maxTracksCount)
        return;
    core::TrackFilter filter = m_searchFilter;
    filter.offset = m_currentOffset;
    m_tracksFuture.setFuture(m_archiveProvider->findTracks(filter),
                             [this](const TracksResult& result) { handleTracksResult(result); });
}

void TrackArchiveQml::handleTracksResult(const TracksResult& result)
{
    if (result.error) {
        m_error = result.error->message;
        APPKIT_LOG(SeverityLevel::Error) << "Tracks loaded with error: " << result.error->message;
    } else {
        m_error.reset();
        APPKIT_LOG(SeverityLevel::Debug) << "Receive " << result.data.tracks.size() << " tracks from archive";
    }
    if (m_currentOffset == 0)
        m_trackObjectsProvider->setTracks(result.data.tracks);
    else
        m_trackObjectsProvider->addTracks(result.data.tracks);
    emit currentTracksCountChanged(m_trackObjectsProvider->count());
    m_currentOffset += m_searchFilter.count.value_or(0);
    m_trackObjectsProvider->setAllTracksCount(result.data.allTracksCount);
    emit allTracksCountChanged(result.data.allTracksCount);
    emit tracksLoaded();
}

void TrackArchiveQml::handleTrackResult(const TrackResult& result)
{
    if (result.error) {
        m_error = result.error->message;
        APPKIT_LOG(SeverityLevel::Error) << "Track found with error: " << result.error->message;
    } else {
        m_error.reset();
    }
    const int found = result.data.trackOpt ? 1 : 0;
    if (result.data.trackOpt) {
        APPKIT_LOG(SeverityLevel::Debug) << "Found track in archive";
        m_trackObjectsProvider->setTracks({*result.data.trackOpt});
    } else {
        APPKIT_LOG(SeverityLevel::Debug) << "Not found track in archive";
        m_trackObjectsProvider->resetTracks();
    }
    emit currentTracksCountChanged(found);
    m_trackObjectsProvider->setAllTracksCount(found);
    emit allTracksCountChanged(found);
    emit tracksLoaded();
}

void TrackArchiveQml::handleTrackDatesResult(const TrackDatesResult& result)
{
    if (result.error) {
        APPKIT_LOG(SeverityLevel::Error) << "Tracks loaded with error: " << result.error->message;
    } else {
        APPKIT_LOG(SeverityLevel::Debug) << "Receive " << result.data.dates.size() << " tack dates from archive";
    }
    m_trackDates.clear();
    for (const QDate& date : result.data.dates)
        m_trackDates.insert(date);
    emit trackDatesChanged();
}

} // namespace frontend
} // namespace archive
} // namespace orvex
