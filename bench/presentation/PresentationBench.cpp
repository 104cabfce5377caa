// The live track path at full load: 50 devices of 200 tracks each, one device's message of 200
// one-point updates per round (50 rounds make one 5 Hz tick). Side by side: (a) a bare hash map
// from identity to points, (b) the track store alone, (c) the store with the tracks model, the
// four map views and the traces history. A round that does not give exactly 200 changed rows,
// or that resets, re-lays, inserts or removes rows, aborts the run.
#include "core/devices/FixedUnitInfoManager.h"
#include "core/tracks/Track.h"
#include "frontend/devices/DeviceUnitInfoModel.h"
#include "frontend/tracks/BaseTrackObjectsProviderImpl.h"
#include "frontend/tracks/TracksDisplaySettingsQml.h"
#include "frontend/tracks/TracksModel.h"
#include "frontend/tracks/TracksModelsQml.h"
#include "frontend/tracks/TracksTracesProvider.h"

#include <QHash>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <boost/log/core.hpp>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

const int deviceCount = 50;
const int tracksPerDevice = 200;
const int rounds = 500;

struct TrackIdHash
{
    std::size_t operator()(const orvexcore::TrackId& id) const
    {
        return qHash(id.source) ^ (qHash(id.unique) * 31) ^ (qHash(id.unit) * 131) ^ (qHash(id.device) * 1313);
    }
};

QString deviceId(int device)
{
    return QStringLiteral("device-%1-a1B2c3D4e5F6").arg(device);
}

orvexcore::TrackPoint benchPoint(int track, int index)
{
    orvexcore::TrackPoint point;
    point.coord = QGeoCoordinate(55.75 + track * 0.0001 + index * 0.00001, 37.61 + index * 0.00002, 120.0);
    point.timestamp = QDateTime(QDate(2024, 3, 3), QTime(14, 5, 9, 250), Qt::UTC).addMSecs(index * 200);
    point.velocity = {1.25, -0.5, 0.1, 12.5 + index % 7, 14.25};
    point.geometry = {100.5 + index, 200.25 + track, 30.0, 1500.75, 1490.5, 45.125, 2.5};
    point.meter = {-70.5, 0.0125};
    return point;
}

orvexcore::Track benchTrack(int device, int track, int firstPoint, int pointCount)
{
    orvexcore::Track result;
    result.id = {track, QStringLiteral("uniq-%1").arg(track), QStringLiteral("radar-unit-1"), deviceId(device)};
    result.objectClass = orvexcore::ObjectClass::DRONE;
    result.priorityScore = 0.5;
    for (int i = 0; i < pointCount; ++i)
        result.points.append(benchPoint(track, firstPoint + i));
    return result;
}

std::size_t heapInUse()
{
    return mallinfo2().uordblks;
}

/// The decoded messages of every device: 200 tracks with one new point each.
std::vector<QList<orvexcore::Track>> makeUpdates(int firstPoint)
{
    std::vector<QList<orvexcore::Track>> updates(deviceCount);
    for (int d = 0; d < deviceCount; ++d)
        for (int t = 0; t < tracksPerDevice; ++t)
            updates[static_cast<std::size_t>(d)].append(benchTrack(d, t, firstPoint, 1));
    return updates;
}

class BenchStore : public oculon::BaseTrackObjectsProviderImpl
{
public:
    using BaseTrackObjectsProviderImpl::BaseTrackObjectsProviderImpl;
    using BaseTrackObjectsProviderImpl::processTracks;
};

[[noreturn]] void abortRun(const char* reason)
{
    std::fprintf(stderr, "ABORT: %s\n", reason);
    std::abort();
}

void Presentation_Baseline(benchmark::State& state)
{
    const std::size_t before = heapInUse();
    auto map = std::make_unique<std::unordered_map<orvexcore::TrackId, std::vector<orvexcore::TrackPoint>, TrackIdHash>>();
    for (int d = 0; d < deviceCount; ++d) {
        for (int t = 0; t < tracksPerDevice; ++t) {
            const orvexcore::Track track = benchTrack(d, t, 0, 100);
            (*map)[track.id] = std::vector<orvexcore::TrackPoint>(track.points.begin(), track.points.end());
        }
    }
    state.counters["heap_bytes_per_track"] = double(heapInUse() - before) / (deviceCount * tracksPerDevice);
    // Room to grow, as a vector has after doubling: no round pays for a reallocation.
    for (auto& entry : *map)
        entry.second.reserve(200);
    const auto updates = makeUpdates(100);
    int round = 0;
    for (auto _ : state) {
        for (const orvexcore::Track& update : updates[static_cast<std::size_t>(round++ % deviceCount)]) {
            auto& points = (*map)[update.id];
            points.insert(points.end(), update.points.begin(), update.points.end());
        }
        benchmark::DoNotOptimize(map->size());
    }
}

/// The store, optionally with everything the client puts behind it.
struct Pipeline
{
    Pipeline(bool views, int roundPoints)
    {
        units.setInfos({{orvexcore::DeviceUnitType::RADAR, "R", "radar-unit-1"}});
        const std::size_t before = heapInUse();
        store = std::make_shared<BenchStore>(&units, "Device");
        for (int d = 0; d < deviceCount; ++d) {
            QList<orvexcore::Track> tracks;
            for (int t = 0; t < tracksPerDevice; ++t)
                tracks.append(benchTrack(d, t, 0, d == 0 ? roundPoints : 100));
            store->processTracks(deviceId(d), tracks);
        }
        heapPerTrack = double(heapInUse() - before) / (deviceCount * tracksPerDevice);
        if (!views)
            return;
        unitModel = std::make_unique<DeviceUnitInfoModel>(&units);
        settings = std::make_unique<oculon::TracksDisplaySettingsQml>(&display, &unitChecks, &classChecks);
        model = std::make_unique<oculon::TracksModel>(store.get());
        sets = std::make_unique<oculon::OculonTracksModelsQml>(store.get(), model.get(), unitModel.get(), *settings);
        traces = std::make_unique<oculon::TracksTracesProvider>(store, dir.filePath("traces.json"));
        QObject::connect(model.get(), &QAbstractItemModel::dataChanged,
                         [this](const QModelIndex& first, const QModelIndex& last) {
                             // One track message announces each run of neighbouring rows once.
                             changes += last.row() - first.row() + 1;
                         });
        auto structural = [] { abortRun("a round reset, re-laid, inserted or removed rows"); };
        for (QAbstractItemModel* watched :
             {static_cast<QAbstractItemModel*>(model.get()), qobject_cast<QAbstractItemModel*>(sets->targetModel()),
              qobject_cast<QAbstractItemModel*>(sets->infoModel()), qobject_cast<QAbstractItemModel*>(sets->trackModel()),
              qobject_cast<QAbstractItemModel*>(sets->cachedModel())}) {
            QObject::connect(watched, &QAbstractItemModel::modelReset, structural);
            QObject::connect(watched, &QAbstractItemModel::layoutChanged, structural);
            QObject::connect(watched, &QAbstractItemModel::rowsInserted, structural);
            QObject::connect(watched, &QAbstractItemModel::rowsRemoved, structural);
        }
    }

    void round(const QList<orvexcore::Track>& update, const QString& device)
    {
        changes = 0;
        store->processTracks(device, update);
        if (model && changes != tracksPerDevice)
            abortRun("a round did not change exactly 200 rows");
    }

    QTemporaryDir dir;
    orvexcore::FixedUnitInfoManager units;
    std::shared_ptr<BenchStore> store;
    oculon::TargetDisplaySettings display {orvexcore::PriorityMode::NONE, 1, oculon::TargetHighlight::ALL,
                                           oculon::TargetHighlight::ALL};
    std::map<orvexcore::DeviceUnitType::Value, bool> unitChecks {{orvexcore::DeviceUnitType::RADAR, true},
                                                                 {orvexcore::DeviceUnitType::CAMERA, false},
                                                                 {orvexcore::DeviceUnitType::COMBINER, false},
                                                                 {orvexcore::DeviceUnitType::UNDEFINED, false}};
    std::map<orvexcore::ObjectClass::Value, bool> classChecks {{orvexcore::ObjectClass::DRONE, true}};
    std::unique_ptr<DeviceUnitInfoModel> unitModel;
    std::unique_ptr<oculon::TracksDisplaySettingsQml> settings;
    std::unique_ptr<oculon::TracksModel> model;
    std::unique_ptr<oculon::OculonTracksModelsQml> sets;
    std::unique_ptr<oculon::TracksTracesProvider> traces;
    double heapPerTrack = 0;
    int changes = 0;
};

void runRounds(benchmark::State& state, bool views, int roundPoints, bool oneDevice)
{
    boost::log::core::get()->set_logging_enabled(false);
    Pipeline pipeline(views, roundPoints);
    state.counters["heap_bytes_per_track"] = pipeline.heapPerTrack;
    const auto updates = makeUpdates(roundPoints);
    int round = 0;
    for (auto _ : state) {
        const int device = oneDevice ? 0 : round % deviceCount;
        pipeline.round(updates[static_cast<std::size_t>(device)], deviceId(device));
        ++round;
    }
}

// (b) / (a)
void Presentation(benchmark::State& state)
{
    runRounds(state, false, 100, false);
}

// (c) / (a)
void PresentationViews(benchmark::State& state)
{
    runRounds(state, true, 100, false);
}

void PresentationViews_Baseline(benchmark::State& state)
{
    Presentation_Baseline(state);
}

// (c) with the round's tracks at 1,000 points / at 100 points; the other devices' tracks keep 100.
void PresentationViewsLong(benchmark::State& state)
{
    runRounds(state, true, 1000, true);
}

void PresentationViewsLong_Baseline(benchmark::State& state)
{
    runRounds(state, true, 100, true);
}

} // namespace

BENCHMARK(Presentation_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(Presentation)->Unit(benchmark::kMillisecond);
BENCHMARK(PresentationViews_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(PresentationViews)->Unit(benchmark::kMillisecond);
BENCHMARK(PresentationViewsLong_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(PresentationViewsLong)->Unit(benchmark::kMillisecond);
