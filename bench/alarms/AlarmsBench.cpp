// The client's alarm road: a burst of track updates, each bringing one alarm event, through the
// journal and its trimmer (bound 1000) against the same rows appended to a vector cut to the newest
// 1000; and through the whole chain QML sees (list model, filter and limit proxies, unread count)
// against a QStandardItemModel under two plain proxies re-filtered once per burst.
#include "frontend/alarms/AlarmDisplayParams.h"
#include "frontend/alarms/AlarmModel.h"
#include "frontend/alarms/AlarmObjectsProvider.h"
#include "frontend/alarms/TrackAlarmTrimmer.h"
#include "frontend/tracks/TrackObjectsProvider.h"

#include <QCoreApplication>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <boost/log/core.hpp>

#include <unordered_map>
#include <vector>

namespace {

const int trackCount = 10000;

/// The journal's cache thread and the limit proxy's deferred cut need an application; measured
/// without log output, as in a configured client.
QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_alarms";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    boost::log::core::get()->set_logging_enabled(false);
    return app;
}

const int bound = 1000;

orvexcore::Track benchTrack(int source)
{
    orvexcore::Track track;
    track.id = {source, QStringLiteral("uniq-%1").arg(source), QStringLiteral("radar-unit-1"),
                QStringLiteral("a1B2c3D4e5F6g7H8i9J0")};
    orvexcore::TrackPoint point;
    point.coord = QGeoCoordinate(55.75 + source * 1e-5, 37.61, 120.0);
    point.timestamp = QDateTime(QDate(2024, 3, 3), QTime(14, 5, 9), Qt::UTC).addMSecs(source * 10);
    track.points.append(point);
    orvexcore::AlarmEvent event;
    event.pointIndex = 0;
    event.previousLevel = orvexcore::AlarmLevel::NONE;
    event.currentLevel = source % 3 == 0 ? orvexcore::AlarmLevel::MEDIUM : orvexcore::AlarmLevel::HIGH;
    event.timestamp = point.timestamp;
    event.priorityScore = 0.875;
    event.objectClass = orvexcore::ObjectClass::DRONE;
    track.alarmEvents.append(event);
    return track;
}

/// Holds the tracks and announces one alarm update per track; a removed track only leaves the
/// lookup, so positions stay put through a burst.
class BenchTrackStore : public oculon::TrackObjectsProvider
{
public:
    BenchTrackStore()
    {
        for (int i = 0; i < trackCount; ++i) {
            TrackObject object;
            object.origin = benchTrack(i);
            m_tracks.push_back(object);
        }
    }

    void restore()
    {
        m_positions.clear();
        for (int i = 0; i < trackCount; ++i)
            m_positions.emplace(i, i);
    }

    void burst()
    {
        const QSet<int> roles {AlarmRole};
        for (int i = 0; i < trackCount; ++i)
            emit updated(i, roles);
    }

    int count() const override { return trackCount; }
    const TrackObject& track(int index) const override { return m_tracks[static_cast<std::size_t>(index)]; }
    TrackObject& operator[](int index) override { return m_tracks[static_cast<std::size_t>(index)]; }
    std::optional<int> index(const orvexcore::TrackId& id) const override
    {
        const auto found = m_positions.find(id.source);
        return found == m_positions.end() ? std::nullopt : std::optional<int>(found->second);
    }
    void resetTracks() override { }
    void setTracks(const Tracks&) override { }
    void addTracks(const Tracks&) override { }
    void setPriority(orvexcore::PriorityMode::Value, int) override { }
    void setSelected(const orvexcore::TrackId&, bool) override { }
    void toggleSelection(const orvexcore::TrackId&) override { }
    void removeTrack(int index) override
    {
        emit aboutToRemove(index);
        m_positions.erase(m_tracks[static_cast<std::size_t>(index)].origin.id.source);
        emit removed(index);
    }

private:
    std::vector<TrackObject> m_tracks;
    std::unordered_map<int, int> m_positions;
};

oculon::AlarmObject baselineRow(const orvexcore::Track& track)
{
    oculon::AlarmObject row;
    row.event = track.alarmEvents.first();
    row.trackId = track.id;
    row.point = track.points[row.event.pointIndex];
    return row;
}

void JournalAndTrimmer(benchmark::State& state)
{
    application();
    BenchTrackStore store;
    QTemporaryDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        store.restore();
        auto journal = std::make_unique<oculon::AlarmObjectsProvider>(&store, dir.filePath("alarms.json"));
        oculon::TrackAlarmTrimmer trimmer(&store, journal.get(), bound);
        QObject::connect(journal.get(), &oculon::AlarmObjectsProvider::inserted, [&trimmer] { trimmer.trim(); });
        state.ResumeTiming();
        store.burst();
        benchmark::DoNotOptimize(journal->count());
        state.PauseTiming();
        journal.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * trackCount);
}

void JournalAndTrimmer_Baseline(benchmark::State& state)
{
    application();
    BenchTrackStore store;
    for (auto _ : state) {
        std::vector<oculon::AlarmObject> rows;
        for (int i = 0; i < trackCount; ++i) {
            rows.push_back(baselineRow(store.track(i).origin));
            if (rows.size() > static_cast<std::size_t>(bound))
                rows.erase(rows.begin());
        }
        benchmark::DoNotOptimize(rows.size());
    }
    state.SetItemsProcessed(state.iterations() * trackCount);
}

void WholeChain(benchmark::State& state)
{
    application();
    BenchTrackStore store;
    QTemporaryDir dir;
    oculon::AlarmDisplayParams::registerTypes();
    oculon::AlarmDisplayParams params;
    params.setCount(100);
    params.setLevels({orvexcore::AlarmLevel::MEDIUM, orvexcore::AlarmLevel::HIGH});
    params.setObjectClasses({orvexcore::ObjectClass::DRONE});
    for (auto _ : state) {
        state.PauseTiming();
        store.restore();
        auto journal = std::make_unique<oculon::AlarmObjectsProvider>(&store, dir.filePath("alarms.json"));
        oculon::TrackAlarmTrimmer trimmer(&store, journal.get(), bound);
        auto facade = std::make_unique<oculon::AlarmQml>(journal.get(), &params);
        // After the list model's own reaction, so that each trim follows a completed insertion.
        QObject::connect(journal.get(), &oculon::AlarmObjectsProvider::inserted, [&trimmer] { trimmer.trim(); });
        state.ResumeTiming();
        store.burst();
        // The limit proxy's deferred cut runs on the next turn of the event loop.
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(facade->unreadCount());
        state.PauseTiming();
        facade.reset();
        journal.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * trackCount);
}

void WholeChain_Baseline(benchmark::State& state)
{
    application();
    BenchTrackStore store;
    for (auto _ : state) {
        state.PauseTiming();
        QStandardItemModel model;
        QSortFilterProxyModel filter;
        QSortFilterProxyModel limit;
        filter.setSourceModel(&model);
        filter.setSortRole(Qt::UserRole + 3);
        filter.setDynamicSortFilter(false);
        limit.setSourceModel(&filter);
        limit.setDynamicSortFilter(false);
        state.ResumeTiming();
        int unread = 0;
        for (int i = 0; i < trackCount; ++i) {
            const oculon::AlarmObject row = baselineRow(store.track(i).origin);
            auto* item = new QStandardItem;
            item->setData(QVariant::fromValue(row), Qt::UserRole + 1);
            item->setData(row.event.timestamp, Qt::UserRole + 3);
            model.appendRow(item);
            ++unread;
            if (model.rowCount() > bound) {
                model.removeRow(0);
                --unread;
            }
        }
        filter.invalidate();
        filter.sort(0);
        limit.invalidate();
        benchmark::DoNotOptimize(unread);
        benchmark::DoNotOptimize(limit.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * trackCount);
}

} // namespace

BENCHMARK(JournalAndTrimmer)->Unit(benchmark::kMillisecond);
BENCHMARK(JournalAndTrimmer_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(WholeChain)->Unit(benchmark::kMillisecond);
BENCHMARK(WholeChain_Baseline)->Unit(benchmark::kMillisecond);
