// Decoding a device service's "tracks" message into Track records, against QJsonDocument::fromJson
// of the same bytes alone; and merging one-point updates into long stored tracks, against the bare
// list appends the merge is made of.
#include "core/tracks/Track.h"
#include "core/tracks/TrackOp.h"

#include <QJsonDocument>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

const int trackCount = 200;

orvexcore::TrackPoint benchPoint(int track, int index)
{
    orvexcore::TrackPoint point;
    point.coord = QGeoCoordinate(55.75 + track * 0.001 + index * 0.00001, 37.61 + index * 0.00002, 120.0 + index);
    point.timestamp = QDateTime(QDate(2024, 3, 3), QTime(14, 5, 9, 250), Qt::UTC).addMSecs(index * 250);
    point.velocity = {1.25 * index, -0.5 * track, 0.1, 12.5 + index, 14.25 + index};
    point.geometry = {100.5 + index, 200.25 + track, 30.0, 1500.75 + index, 1490.5 + index, 45.125, 2.5};
    point.meter = {-70.5 + index * 0.1, 0.0125};
    return point;
}

orvexcore::Track benchTrack(int track, int pointCount)
{
    orvexcore::Track result;
    result.id = {track, QStringLiteral("uniq-%1").arg(track), QStringLiteral("radar-unit-1"), QStringLiteral("a1B2c3D4e5F6g7H8i9J0")};
    for (int i = 0; i < pointCount; ++i)
        result.points.append(benchPoint(track, i));
    result.objectClass = orvexcore::ObjectClass::DRONE;
    result.priorityScore = 0.875;
    result.alarmLevel = orvexcore::AlarmLevel::HIGH;
    for (int i = 0; i < 2 && i < pointCount; ++i) {
        orvexcore::AlarmEvent event;
        event.pointIndex = i * (pointCount - 1);
        event.previousLevel = orvexcore::AlarmLevel::NONE;
        event.currentLevel = orvexcore::AlarmLevel::HIGH;
        event.timestamp = result.points.at(event.pointIndex).timestamp;
        event.priorityScore = 0.875;
        event.objectClass = orvexcore::ObjectClass::DRONE;
        result.alarmEvents.append(event);
    }
    return result;
}

QByteArray tracksMessage()
{
    QList<orvexcore::Track> tracks;
    for (int t = 0; t < trackCount; ++t)
        tracks.append(benchTrack(t, 30));
    QJsonObject message;
    message.insert(QStringLiteral("type"), QStringLiteral("tracks"));
    message.insert(QStringLiteral("tracks"), json::toValue(tracks));
    return QJsonDocument(message).toJson(QJsonDocument::Compact);
}

void TracksDecode(benchmark::State& state)
{
    const QByteArray bytes = tracksMessage();
    for (auto _ : state) {
        const QJsonObject message = QJsonDocument::fromJson(bytes).object();
        const auto tracks = json::fromObject<QList<orvexcore::Track>>(message, QStringLiteral("tracks"));
        benchmark::DoNotOptimize(tracks.size());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void TracksDecode_Baseline(benchmark::State& state)
{
    const QByteArray bytes = tracksMessage();
    for (auto _ : state) {
        const QJsonObject message = QJsonDocument::fromJson(bytes).object();
        benchmark::DoNotOptimize(message.size());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

struct MergeFixture
{
    MergeFixture()
    {
        for (int t = 0; t < trackCount; ++t) {
            stored.push_back(benchTrack(t, 1000));
            orvexcore::Track update = benchTrack(t, 1);
            update.priorityScore = 0.5;
            updates.push_back(update);
        }
    }

    std::vector<orvexcore::Track> stored;
    std::vector<orvexcore::Track> updates;
};

// The stored tracks grow by one point per iteration, as they do in the live store.
void TracksMerge(benchmark::State& state)
{
    MergeFixture fixture;
    for (auto _ : state) {
        for (int t = 0; t < trackCount; ++t)
            fixture.stored[t] += fixture.updates[t];
        benchmark::DoNotOptimize(fixture.stored.front().points.size());
    }
}

void TracksMerge_Baseline(benchmark::State& state)
{
    MergeFixture fixture;
    for (auto _ : state) {
        for (int t = 0; t < trackCount; ++t) {
            orvexcore::Track& track = fixture.stored[t];
            track.points.append(fixture.updates[t].points);
            track.alarmEvents.append(fixture.updates[t].alarmEvents);
        }
        benchmark::DoNotOptimize(fixture.stored.front().points.size());
    }
}

} // namespace

BENCHMARK(TracksDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(TracksDecode_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(TracksMerge)->Unit(benchmark::kMicrosecond);
BENCHMARK(TracksMerge_Baseline)->Unit(benchmark::kMicrosecond);
