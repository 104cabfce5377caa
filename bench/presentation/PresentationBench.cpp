// The live track path at full load: 50 devices of 200 tracks each, one device's message of 200
// one-point updates per round (50 rounds make one 5 Hz tick). Side by side: (a) a bare hash map
// from identity to points, (b) the track store alone, (c) the store with the tracks model, the
// four map views and the traces history.
//
// Every round is checked, in the test run as in the full run: each point reaches the store; with
// the views, each updated row is announced after its newest point came, and no view resets,
// re-lays, inserts or removes rows. A failed check ends that benchmark with an error, which makes
// the program exit non-zero.
//
// The tracks model paces its announcements after an expensive one: it announces the rows kept
// meanwhile once the views have had a pause as long as their last work. A round with the views
// lasts until its rows are announced, and its time is the thread's work in it, without the time
// the event loop slept through that pause.
#include "core/devices/FixedUnitInfoManager.h"
#include "core/tracks/Track.h"
#include "frontend/devices/DeviceUnitInfoModel.h"
#include "frontend/tracks/BaseTrackObjectsProviderImpl.h"
#include "frontend/tracks/TracksDisplaySettingsQml.h"
#include "frontend/tracks/TracksModel.h"
#include "frontend/tracks/TracksModelsQml.h"
#include "frontend/tracks/TracksTracesProvider.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <boost/log/core.hpp>

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

const int deviceCount = 50;
const int tracksPerDevice = 200;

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
    using BaseTrackObjectsProviderImpl::count;
    using BaseTrackObjectsProviderImpl::index;
    using BaseTrackObjectsProviderImpl::processTracks;
    using BaseTrackObjectsProviderImpl::track;
};

/// The model's pacing runs on a timer, which needs an application object on this thread.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "bench_presentation";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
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
        const auto start = std::chrono::steady_clock::now();
        for (const orvexcore::Track& update : updates[static_cast<std::size_t>(round++ % deviceCount)]) {
            auto& points = (*map)[update.id];
            points.insert(points.end(), update.points.begin(), update.points.end());
        }
        benchmark::DoNotOptimize(map->size());
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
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
        announcedPoints.assign(static_cast<std::size_t>(store->count()), -1);
        QObject::connect(model.get(), &QAbstractItemModel::dataChanged,
                         [this](const QModelIndex& first, const QModelIndex& last) {
                             // What each row showed the views when it was announced.
                             for (int row = first.row(); row <= last.row(); ++row)
                                 announcedPoints[static_cast<std::size_t>(row)] = store->track(row).origin.points.size();
                         });
        auto structural = [this] { failure = "a view reset, re-laid, inserted or removed rows"; };
        for (QAbstractItemModel* watched :
             {static_cast<QAbstractItemModel*>(model.get()), qobject_cast<QAbstractItemModel*>(sets->targetModel()),
              qobject_cast<QAbstractItemModel*>(sets->infoModel()), qobject_cast<QAbstractItemModel*>(sets->trackModel()),
              qobject_cast<QAbstractItemModel*>(sets->cachedModel())}) {
            QObject::connect(watched, &QAbstractItemModel::modelReset, structural);
            QObject::connect(watched, &QAbstractItemModel::layoutChanged, structural);
            QObject::connect(watched, &QAbstractItemModel::rowsInserted, structural);
            QObject::connect(watched, &QAbstractItemModel::rowsRemoved, structural);
        }
        // The time the thread sleeps in the event loop, waiting for the model's pause to end.
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [this] { blocked.start(); });
        QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [this] {
            if (blocked.isValid())
                sleptNs += blocked.nsecsElapsed();
            blocked.invalidate();
        });
    }

    /// One device's message through the store and, with the views, until its rows are announced;
    /// returns the seconds the thread worked on it. Sets failure when a check fails.
    double round(const QList<orvexcore::Track>& update, const QString& device)
    {
        // The rows of the message and the points they hold before it.
        rows.clear();
        pointsBefore.clear();
        for (const orvexcore::Track& track : update) {
            const std::optional<int> row = store->index(track.id);
            if (!row) {
                failure = "a track of the message is not in the store";
                return 0;
            }
            rows.push_back(*row);
            pointsBefore.push_back(store->track(*row).origin.points.size());
        }

        QElapsedTimer elapsed;
        elapsed.start();
        sleptNs = 0;
        store->processTracks(device, update);
        if (model) {
            const auto announced = [this] {
                for (std::size_t i = 0; i < rows.size(); ++i) {
                    const auto row = static_cast<std::size_t>(rows[i]);
                    if (announcedPoints[row] != store->track(rows[i]).origin.points.size())
                        return false;
                }
                return true;
            };
            // The model announces at once or after its pause, which never exceeds a second; the
            // guard wakes the loop should no announcement ever come.
            guard.start(10000);
            while (!announced() && failure.empty()) {
                if (elapsed.elapsed() > 10000) {
                    failure = "the views were not told of a row's newest point within 10 s";
                    break;
                }
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            }
            guard.stop();
        }
        const double worked = double(elapsed.nsecsElapsed() - sleptNs) / 1e9;

        // Every point of the message reached the store, after the points its tracks had.
        for (std::size_t i = 0; i < rows.size() && failure.empty(); ++i) {
            const orvexcore::Track& sent = update[static_cast<int>(i)];
            const QList<orvexcore::TrackPoint>& points = store->track(rows[i]).origin.points;
            if (points.size() != pointsBefore[i] + sent.points.size()
                || points.back().timestamp != sent.points.back().timestamp
                || points.back().coord != sent.points.back().coord)
                failure = "a point of the message did not reach the store";
        }
        return worked;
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
    std::vector<int> rows;
    std::vector<int> pointsBefore;
    std::vector<int> announcedPoints;
    QElapsedTimer blocked;
    qint64 sleptNs = 0;
    QTimer guard;
    std::string failure;
};

void runRounds(benchmark::State& state, bool views, int roundPoints, bool oneDevice)
{
    ensureApplication();
    boost::log::core::get()->set_logging_enabled(false);
    Pipeline pipeline(views, roundPoints);
    state.counters["heap_bytes_per_track"] = pipeline.heapPerTrack;
    // Each round of a device brings the point after the last one it sent.
    std::vector<int> nextPoint(deviceCount, roundPoints);
    const auto message = [&](int device) {
        QList<orvexcore::Track> update;
        for (int t = 0; t < tracksPerDevice; ++t)
            update.append(benchTrack(device, t, nextPoint[static_cast<std::size_t>(device)], 1));
        ++nextPoint[static_cast<std::size_t>(device)];
        return update;
    };
    // The views' first announcement builds what they keep between announcements (the work of
    // some fifty rounds): it is made before the measurement, so that a short run's figure is
    // that of the rounds a running client makes.
    const int warmUpDevice = oneDevice ? 0 : deviceCount - 1;
    pipeline.round(message(warmUpDevice), deviceId(warmUpDevice));
    if (!pipeline.failure.empty()) {
        state.SkipWithError(pipeline.failure.c_str());
        return;
    }
    int round = 0;
    for (auto _ : state) {
        const int device = oneDevice ? 0 : round % deviceCount;
        state.SetIterationTime(pipeline.round(message(device), deviceId(device)));
        if (!pipeline.failure.empty()) {
            state.SkipWithError(pipeline.failure.c_str());
            break;
        }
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

// Manual time: the thread's work in each round, without building the message and without the
// time it slept through the model's pause.
BENCHMARK(Presentation_Baseline)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Presentation)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PresentationViews_Baseline)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PresentationViews)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PresentationViewsLong_Baseline)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PresentationViewsLong)->UseManualTime()->Unit(benchmark::kMillisecond);
