#pragma once

#include <core/archive/Player.h>
#include <core/archive/Provider.h>
#include <core/archive/Video.h>
#include <core/archive/sources/SourceManager.h>
#include <frontend/archive/tracks/ArchiveTrackObjectsProvider.h>

#include <QFutureInterface>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zelttest {

/// A query the test answers: the future the provider returned and the filter it was asked with.
template<typename Result, typename Filter>
struct PendingQuery
{
    Filter filter;
    QFutureInterface<Result> promise;

    void finish(const Result& result)
    {
        promise.reportResult(result);
        promise.reportFinished();
    }
};

/// An archive provider whose futures stay open until the test finishes them.
class FakeProvider : public orvex::archive::core::Provider
{
public:
    template<typename T>
    using Result = ResultInfo<T>;

    FutureTracks findTracks(const orvex::archive::core::TrackFilter& filter) override;
    FutureTrack findTrackById(const TrackId& id) override;
    FutureTrackDates findTrackDates(const orvex::archive::core::TrackDatesFilter& filter) override;
    FutureTelemetries findTelemetries(const QJsonObject& filter) override;
    FutureSegments findSegments(const orvex::archive::core::SegmentsFilter& filter) override;
    FutureDates findDates(const orvexcore::DeviceID& deviceId, const QByteArray& timeZone) override;

    std::vector<PendingQuery<Result<orvex::archive::core::TracksInfo>, orvex::archive::core::TrackFilter>> tracks;
    std::vector<PendingQuery<Result<orvex::archive::core::TrackInfo>, TrackId>> track;
    std::vector<PendingQuery<Result<orvex::archive::core::TrackDatesInfo>, orvex::archive::core::TrackDatesFilter>>
        trackDates;
    std::vector<PendingQuery<Result<orvex::archive::core::SegmentsInfo>, orvex::archive::core::SegmentsFilter>>
        segments;
    std::vector<PendingQuery<Result<orvex::archive::core::DatesInfo>, QByteArray>> dates;
};

/// An error result of any kind.
template<typename T>
orvex::archive::core::Provider::ResultInfo<T> failed(const QString& message)
{
    orvex::archive::core::Provider::ResultInfo<T> result;
    result.error = orvex::archive::core::ErrorInfo {message};
    return result;
}

/// A player that records the commands and emits what the test tells it to.
class FakePlayer : public orvex::archive::core::Player
{
public:
    FakePlayer();
    ~FakePlayer() override;

    void play() override { commands.push_back("play"); }
    void pause() override { commands.push_back("pause"); }
    void stop() override { commands.push_back("stop"); }
    void seek(const QDateTime& timestamp) override;
    orvex::archive::core::PlayerState state() const override { return knownState; }
    PlayerSignalsPin playerSignals() const override { return signalHolder.get(); }

    std::vector<std::string> commands;
    orvex::archive::core::PlayerState knownState = orvex::archive::core::PlayerState::STOPPED;
    std::unique_ptr<orvex::archive::core::PlayerSignals> signalHolder;
};

/// A video that records the commands.
class FakeVideo : public orvex::archive::core::Video
{
public:
    FakeVideo();
    ~FakeVideo() override;

    bool isPlaying() const override { return false; }
    void play() override { commands.push_back("play"); }
    void stop() override { commands.push_back("stop"); }
    QObject* source() const override;
    VideoSignalsPin videoSignals() const override { return signalHolder.get(); }

    std::vector<std::string> commands;
    std::unique_ptr<orvex::archive::core::VideoSignals> signalHolder;
    std::unique_ptr<QObject> sourceObject;
};

/// A source whose settings the test sets; its device id may change with the host.
class FakeSource : public orvex::archive::core::Source
{
public:
    explicit FakeSource(const orvex::archive::core::SourceSettings& settings);
    ~FakeSource() override;

    ID id() const override { return m_settings.id; }
    DeviceId deviceId() const override { return m_settings.deviceId; }
    void changeHost(const QString& host, const QString& login, const QString& password) override;
    orvex::archive::core::SourceSettings settings() const override { return m_settings; }
    SourceSignalsPin sourceSignals() const override { return m_signals.get(); }

    /// The device id the next changeHost gives; unchanged when empty.
    QString nextDeviceId;
    std::vector<std::string> changes;
    /// Set to true by the destructor.
    bool* destroyed = nullptr;

private:
    orvex::archive::core::SourceSettings m_settings;
    std::unique_ptr<orvex::archive::core::SourceSignals> m_signals;
};

/// A source manager over sources the test adds and removes; announces as the adapter does.
class FakeSourceManager : public orvex::archive::core::SourceManager
{
public:
    FakeSourceManager();
    ~FakeSourceManager() override;

    FutureSource add(const QString& name, const QString& host,
                     const orvex::archive::core::SourceCredentials& credentials) override;
    void remove(const SourceId& id) override;
    SourceOptional find(const SourceId& id) const override;
    SourceList findAll() const override;
    SourceManagerSignalsPin sourceManagerSignals() const override { return m_signals.get(); }

    /// Stores a source and announces it.
    FakeSource* insert(const QString& id, const QString& name = QString(), const QString& host = QString());

    struct AddRequest
    {
        QString name;
        QString host;
        orvex::archive::core::SourceCredentials credentials;
    };
    std::vector<AddRequest> addRequests;
    mutable int findAllCalls = 0;

private:
    std::vector<std::unique_ptr<FakeSource>> m_sources;
    std::unique_ptr<orvex::archive::core::SourceManagerSignals> m_signals;
};

/// Every signal of an archive track store as text, in order: "updated 3 {260,261}",
/// "aboutToInsertTracks 0 1", "aboutToReset".
class ArchiveStoreRecorder
{
public:
    explicit ArchiveStoreRecorder(orvex::archive::frontend::ArchiveTrackObjectsProvider& store);

    std::vector<std::string> take();

private:
    std::vector<std::string> m_events;
};

} // namespace zelttest
