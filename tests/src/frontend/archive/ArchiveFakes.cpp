#include "ArchiveFakes.h"

#include <algorithm>

namespace zelttest {

using namespace orvex::archive::core;

namespace {

template<typename Queries, typename Filter>
auto open(Queries& queries, const Filter& filter)
{
    queries.emplace_back();
    queries.back().filter = filter;
    queries.back().promise.reportStarted();
    return queries.back().promise.future();
}

} // namespace

Provider::FutureTracks FakeProvider::findTracks(const TrackFilter& filter)
{
    return open(tracks, filter);
}

Provider::FutureTrack FakeProvider::findTrackById(const TrackId& id)
{
    return open(track, id);
}

Provider::FutureTrackDates FakeProvider::findTrackDates(const TrackDatesFilter& filter)
{
    return open(trackDates, filter);
}

Provider::FutureTelemetries FakeProvider::findTelemetries(const QJsonObject&)
{
    QFutureInterface<ResultInfo<QJsonObject>> promise;
    promise.reportStarted();
    promise.reportResult(ResultInfo<QJsonObject>());
    promise.reportFinished();
    return promise.future();
}

Provider::FutureSegments FakeProvider::findSegments(const SegmentsFilter& filter)
{
    return open(segments, filter);
}

Provider::FutureDates FakeProvider::findDates(const orvexcore::DeviceID&, const QByteArray& timeZone)
{
    return open(dates, timeZone);
}

FakePlayer::FakePlayer()
    : signalHolder(std::make_unique<PlayerSignals>())
{ }

FakePlayer::~FakePlayer() = default;

void FakePlayer::seek(const QDateTime& timestamp)
{
    commands.push_back("seek " + timestamp.toString(Qt::ISODate).toStdString());
}

FakeVideo::FakeVideo()
    : signalHolder(std::make_unique<VideoSignals>())
    , sourceObject(std::make_unique<QObject>())
{ }

FakeVideo::~FakeVideo() = default;

QObject* FakeVideo::source() const
{
    return sourceObject.get();
}

FakeSource::FakeSource(const SourceSettings& settings)
    : m_settings(settings)
    , m_signals(std::make_unique<SourceSignals>())
{ }

FakeSource::~FakeSource()
{
    if (destroyed)
        *destroyed = true;
}

void FakeSource::changeHost(const QString& host, const QString& login, const QString& password)
{
    changes.push_back((host + " " + login + " " + password).toStdString());
    m_settings.http.host = host;
    if (!nextDeviceId.isEmpty())
        m_settings.deviceId = nextDeviceId;
    emit m_signals->hostChanged(host);
}

FakeSourceManager::FakeSourceManager()
    : m_signals(std::make_unique<SourceManagerSignals>())
{ }

FakeSourceManager::~FakeSourceManager() = default;

SourceManager::FutureSource FakeSourceManager::add(const QString& name, const QString& host,
                                                   const SourceCredentials& credentials)
{
    addRequests.push_back({name, host, credentials});
    return {};
}

void FakeSourceManager::remove(const SourceId& id)
{
    const auto found
        = std::find_if(m_sources.begin(), m_sources.end(), [&id](const auto& source) { return source->id() == id; });
    if (found == m_sources.end())
        return;
    emit m_signals->sourceAboutToRemove(id);
    m_sources.erase(found);
    emit m_signals->sourceRemoved(id);
}

SourceManager::SourceOptional FakeSourceManager::find(const SourceId& id) const
{
    for (const auto& source : m_sources) {
        if (source->id() == id)
            return source.get();
    }
    return nullptr;
}

SourceManager::SourceList FakeSourceManager::findAll() const
{
    ++findAllCalls;
    SourceList list;
    for (const auto& source : m_sources)
        list.emplace_back(source.get());
    return list;
}

FakeSource* FakeSourceManager::insert(const QString& id, const QString& name, const QString& host)
{
    SourceSettings settings;
    settings.id = id;
    settings.name = name;
    settings.deviceId = id + QStringLiteral("-device");
    settings.http.host = host;
    m_sources.push_back(std::make_unique<FakeSource>(settings));
    FakeSource* source = m_sources.back().get();
    emit m_signals->sourceAdded(source);
    return source;
}

ArchiveStoreRecorder::ArchiveStoreRecorder(orvex::archive::frontend::ArchiveTrackObjectsProvider& store)
{
    using Store = orvex::archive::frontend::ArchiveTrackObjectsProvider;
    QObject::connect(&store, &Store::updated, [this](int row, const QSet<int>& roles) {
        std::vector<int> sorted(roles.begin(), roles.end());
        std::sort(sorted.begin(), sorted.end());
        std::string text = "updated " + std::to_string(row) + " {";
        for (std::size_t i = 0; i < sorted.size(); ++i)
            text += (i ? "," : "") + std::to_string(sorted[i]);
        m_events.push_back(text + "}");
    });
    QObject::connect(&store, &Store::aboutToInsertTracks, [this](int begin, int end) {
        m_events.push_back("aboutToInsertTracks " + std::to_string(begin) + " " + std::to_string(end));
    });
    QObject::connect(&store, &Store::insertedTracks, [this](int begin, int end) {
        m_events.push_back("insertedTracks " + std::to_string(begin) + " " + std::to_string(end));
    });
    QObject::connect(&store, &Store::aboutToRemove,
                     [this](int row) { m_events.push_back("aboutToRemove " + std::to_string(row)); });
    QObject::connect(&store, &Store::removed,
                     [this](int row) { m_events.push_back("removed " + std::to_string(row)); });
    QObject::connect(&store, &Store::aboutToReset, [this] { m_events.push_back("aboutToReset"); });
    QObject::connect(&store, &Store::resetCompleted, [this] { m_events.push_back("resetCompleted"); });
}

std::vector<std::string> ArchiveStoreRecorder::take()
{
    return std::exchange(m_events, {});
}

} // namespace zelttest
