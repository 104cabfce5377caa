#include "ArchiveFakes.h"
#include "EventLoop.h"
#include "LogCapture.h"
#include "TrackTestData.h"

#include <core/zones/GeoZoneStorage.h>
#include <frontend/archive/tracks/ArchiveTracksModel.h>
#include <frontend/archive/tracks/BaseArchiveTrackObjectsProviderImpl.h>
#include <frontend/archive/tracks/TrackArchiveQml.h>

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zelttest {

using orvex::archive::core::TrackDatesInfo;
using orvex::archive::core::TrackFilter;
using orvex::archive::core::TrackInfo;
using orvex::archive::core::TracksInfo;
using orvex::archive::frontend::TrackArchiveQml;

namespace {

TrackArchiveQml::TracksResult page(int first, int size, int all)
{
    TrackArchiveQml::TracksResult result;
    for (int i = first; i < first + size; ++i)
        result.data.tracks.append(makeTrack(i, QString::number(i), "unit", "dev", 0.0, 2));
    result.data.allTracksCount = all;
    return result;
}

} // namespace

/// The search over a store and its model, with the provider's queries answered by the test.
class TrackSearchTest : public ::testing::Test
{
protected:
    void build(int maxTracksCount = 1000)
    {
        search = std::make_unique<TrackArchiveQml>(&store, &zones, &provider, maxTracksCount);
        search->setTracksChunkSize(50);
    }

    /// Answers the last page query and lets the answer through the event loop.
    void answer(const TrackArchiveQml::TracksResult& result)
    {
        ASSERT_FALSE(provider.tracks.empty());
        // Every answer to the latest query is announced, a failure too; it reaches the search
        // through the future's watcher, as late as the machine lets it.
        QSignalSpy loaded(search.get(), &TrackArchiveQml::tracksLoaded);
        provider.tracks.back().finish(result);
        ASSERT_TRUE(spinUntil([&] { return loaded.count() > 0; }, 30000));
    }

    QTemporaryDir dir;
    oculon::BlankZoneStorage zones {dir.filePath("zones.json")};
    FakeProvider provider;
    orvex::archive::frontend::BaseArchiveTrackObjectsProviderImpl store;
    orvex::archive::frontend::ArchiveTracksModel model {&store};
    std::unique_ptr<TrackArchiveQml> search;
};

TEST_F(TrackSearchTest, FilterBecomesTheQuery)
{
    struct Case
    {
        const char* name;
        std::function<void(TrackArchiveQml&)> set;
        std::function<void(const TrackFilter&)> check;
    };
    const QDateTime begin(QDate(2024, 3, 1), QTime(8, 0), Qt::UTC);
    const std::vector<Case> cases {
        {"defaults",
         [](TrackArchiveQml& s) {
             s.setObjectClassesValues({orvexcore::ObjectClass::DRONE, orvexcore::ObjectClass::UNDEFINED});
             s.setAlarmLevelsValues({orvexcore::AlarmLevel::NONE, orvexcore::AlarmLevel::HIGH});
             s.setMinPriorityScore(0.0);
             s.setMaxPriorityScore(999.9);
         },
         [](const TrackFilter& f) {
             EXPECT_EQ(f.objectClasses,
                       (TrackFilter::ObjectClasses {orvexcore::ObjectClass::DRONE, orvexcore::ObjectClass::UNDEFINED}));
             EXPECT_EQ(f.alarmLevels.size(), 2u);
             EXPECT_EQ(f.minPriorityScore, 0);
             EXPECT_EQ(f.maxPriorityScore, 999);
             EXPECT_FALSE(f.minTimestamp || f.maxTimestamp || f.minAlarmEventsCount);
             EXPECT_EQ(f.offset, 0);
             EXPECT_EQ(f.count, 50);
             EXPECT_TRUE(f.geoZones.empty());
         }},
        {"max below min",
         [](TrackArchiveQml& s) {
             s.setMinPriorityScore(5.0);
             s.setMaxPriorityScore(4.0);
         },
         [](const TrackFilter& f) {
             EXPECT_EQ(f.minPriorityScore, 5);
             EXPECT_FALSE(f.maxPriorityScore);
         }},
        {"negative min, truncated max",
         [](TrackArchiveQml& s) {
             s.setMinPriorityScore(-1.0);
             s.setMaxPriorityScore(12.9);
         },
         [](const TrackFilter& f) {
             EXPECT_FALSE(f.minPriorityScore);
             EXPECT_EQ(f.maxPriorityScore, 12);
         }},
        {"not a number",
         [](TrackArchiveQml& s) {
             s.setMinPriorityScore(std::numeric_limits<double>::quiet_NaN());
             s.setMaxPriorityScore(std::numeric_limits<double>::quiet_NaN());
         },
         [](const TrackFilter& f) { EXPECT_FALSE(f.minPriorityScore || f.maxPriorityScore); }},
        {"time bounds, devices, events",
         [begin](TrackArchiveQml& s) {
             s.setMinDateTime(begin);
             s.setMaxDateTime(begin.addDays(1));
             s.setDevices({"b", "a"});
             s.setMinAlarmEventsCount(2);
         },
         [begin](const TrackFilter& f) {
             EXPECT_EQ(f.minTimestamp, begin);
             EXPECT_EQ(f.maxTimestamp, begin.addDays(1));
             EXPECT_EQ(f.deviceIds, (TrackFilter::DeviceIds {"b", "a"}));
             EXPECT_EQ(f.minAlarmEventsCount, 2);
         }},
        {"bound cleared by an invalid date-time",
         [begin](TrackArchiveQml& s) {
             s.setMinDateTime(begin);
             s.setMinDateTime(QDateTime());
         },
         [](const TrackFilter& f) { EXPECT_FALSE(f.minTimestamp); }},
        {"drawn zones",
         [this](TrackArchiveQml&) {
             auto list = std::make_shared<oculon::BlankZoneList>();
             QGeoPolygon area({{55.0, 37.0}, {55.1, 37.0}, {55.0, 37.1}});
             list->append(area, QColor(Qt::red));
             list->append(area, QColor(Qt::blue));
             zones.setZones(list);
         },
         [](const TrackFilter& f) {
             ASSERT_EQ(f.geoZones.size(), 2u);
             EXPECT_EQ(f.geoZones[1].color(), QColor(Qt::blue));
             EXPECT_EQ(f.geoZones[0].area().size(), 3);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zones.setZones(std::make_shared<oculon::BlankZoneList>());
        build();
        c.set(*search);
        const std::size_t before = provider.tracks.size();
        search->getTracks();
        ASSERT_EQ(provider.tracks.size(), before + 1);
        c.check(provider.tracks.back().filter);
    }
}

TEST_F(TrackSearchTest, SettersSignalOnlyChangesAndLeaveUnknownKeysOut)
{
    build();
    QSignalSpy classes(search.get(), &TrackArchiveQml::objectClassesChanged);
    QSignalSpy levels(search.get(), &TrackArchiveQml::alarmLevelsChanged);
    QSignalSpy minScore(search.get(), &TrackArchiveQml::minPriorityScoreChanged);
    LogCapture log;

    search->setObjectClasses({"drone", "bogus", "car"});
    search->setObjectClasses({"drone", "car"});
    EXPECT_EQ(classes.count(), 1);
    EXPECT_EQ(search->objectClasses(), (QList<QString> {"drone", "car"}));
    search->setAlarmLevels({"Critical", "high"});
    EXPECT_EQ(search->alarmLevels(), (QList<QString> {"high"}));
    EXPECT_EQ(levels.count(), 1);
    EXPECT_EQ(log.messages(appkit::logger::SeverityLevel::Warning).size(), 2u);
    search->getTracks();
    EXPECT_EQ(provider.tracks.back().filter.objectClasses,
              (TrackFilter::ObjectClasses {orvexcore::ObjectClass::DRONE, orvexcore::ObjectClass::CAR}));

    search->setMinPriorityScore(1.5);
    search->setMinPriorityScore(1.5);
    search->setMinPriorityScore(std::nan(""));
    search->setMinPriorityScore(std::nan(""));
    EXPECT_EQ(minScore.count(), 3);
}

TEST_F(TrackSearchTest, PagesUpToTheCap)
{
    struct Case
    {
        int chunk;
        int pages;
        int held;
    };
    for (const Case& c : {Case {50, 20, 1000}, Case {300, 4, 1200}}) {
        SCOPED_TRACE(c.chunk);
        provider.tracks.clear();
        build();
        search->setTracksChunkSize(c.chunk);
        QSignalSpy loaded(search.get(), &TrackArchiveQml::tracksLoaded);
        search->getTracks();
        for (int pageIndex = 0; pageIndex < 100 && int(provider.tracks.size()) == pageIndex + 1; ++pageIndex) {
            EXPECT_EQ(provider.tracks.back().filter.offset, pageIndex * c.chunk);
            answer(page(pageIndex * c.chunk, c.chunk, 5000));
            // The view asks for more once it has shown the last row, while the model can fetch.
            if (!model.canFetchMore(QModelIndex()))
                break;
            model.fetchMore(QModelIndex());
        }
        EXPECT_EQ(int(provider.tracks.size()), c.pages);
        EXPECT_EQ(store.count(), c.held);
        EXPECT_EQ(search->currentTracksCount(), c.held);
        EXPECT_EQ(search->allTracksCount(), 5000);
        EXPECT_EQ(loaded.count(), c.pages);
        EXPECT_FALSE(search->hasError());
    }
}

TEST_F(TrackSearchTest, CapZeroRequestsNothing)
{
    build(0);
    QSignalSpy loaded(search.get(), &TrackArchiveQml::tracksLoaded);
    store.setTracks({makeTrack(1, "1", "u", "d")});
    search->getTracks();
    EXPECT_EQ(store.count(), 0);
    EXPECT_TRUE(provider.tracks.empty());
    spinEventLoop(20);
    EXPECT_EQ(loaded.count(), 0);
}

TEST_F(TrackSearchTest, EveryPageOfASearchUsesItsFilter)
{
    build();
    search->setDevices({"first"});
    search->getTracks();
    answer(page(0, 50, 200));
    // Changes after the search began wait for the next search, zones included.
    search->setDevices({"second"});
    search->setTracksChunkSize(20);
    auto list = std::make_shared<oculon::BlankZoneList>();
    list->append(QGeoPolygon({{55.0, 37.0}, {55.1, 37.0}, {55.0, 37.1}}), QColor(Qt::red));
    zones.setZones(list);
    model.fetchMore(QModelIndex());
    const TrackFilter& second = provider.tracks.back().filter;
    EXPECT_EQ(second.deviceIds, TrackFilter::DeviceIds {"first"});
    EXPECT_EQ(second.offset, 50);
    EXPECT_EQ(second.count, 50);
    EXPECT_TRUE(second.geoZones.empty());
    search->getTracks();
    EXPECT_EQ(provider.tracks.back().filter.deviceIds, TrackFilter::DeviceIds {"second"});
    EXPECT_EQ(provider.tracks.back().filter.geoZones.size(), 1u);
}

TEST_F(TrackSearchTest, OnlyTheLatestQueryFillsTheStore)
{
    build();
    search->getTracks();
    search->getTracks();
    provider.tracks[0].finish(page(0, 50, 100));
    provider.tracks[1].finish(page(100, 3, 3));
    // The answers reach the search through their futures' watchers, as late as the machine lets
    // them; the stale page, finished first, would be in by then.
    ASSERT_TRUE(spinUntil([&] { return store.count() >= 3; }, 30000));
    ASSERT_EQ(store.count(), 3);
    EXPECT_EQ(store.track(0).origin.id.source, 100);

    // A page still out when a single track is asked for never lands, and the reverse.
    search->getTracks();
    search->getTrack(makeTrack(7, "7", "u", "d").id);
    provider.tracks.back().finish(page(0, 50, 100));
    spinEventLoop(30);
    EXPECT_EQ(store.count(), 0);
    search->getTracks();
    provider.track.back().finish({TrackInfo {makeTrack(7, "7", "u", "d")}, std::nullopt});
    spinEventLoop(30);
    EXPECT_EQ(store.count(), 0);
    answer(page(0, 2, 2));
    EXPECT_EQ(store.count(), 2);
}

TEST_F(TrackSearchTest, ErrorsKeepWhatIsLoaded)
{
    build();
    QSignalSpy loaded(search.get(), &TrackArchiveQml::tracksLoaded);
    QSignalSpy all(search.get(), &TrackArchiveQml::allTracksCountChanged);
    search->getTracks();
    answer(page(0, 50, 500));
    model.fetchMore(QModelIndex());
    answer(page(50, 50, 500));
    model.fetchMore(QModelIndex());
    answer(failed<TracksInfo>("Unknown error"));
    EXPECT_EQ(store.count(), 100);
    EXPECT_EQ(search->allTracksCount(), 0);
    EXPECT_EQ(all.takeLast()[0].toInt(), 0);
    EXPECT_EQ(loaded.count(), 3);
    EXPECT_TRUE(search->hasError());
    EXPECT_EQ(search->errorString(), "Unknown error");
    EXPECT_FALSE(model.canFetchMore(QModelIndex()));

    // A failed single-track query reports its error like a page; a good one clears it.
    search->getTrack(makeTrack(7, "7", "u", "d").id);
    provider.track.back().finish(failed<TrackInfo>("Timeout"));
    ASSERT_TRUE(spinUntil([&] { return loaded.count() >= 4; }, 30000));
    EXPECT_EQ(store.count(), 0);
    EXPECT_TRUE(search->hasError());
    EXPECT_EQ(search->errorString(), "Timeout");
    EXPECT_EQ(loaded.count(), 4);
    search->getTrack(makeTrack(7, "7", "u", "d").id);
    provider.track.back().finish({TrackInfo {}, std::nullopt});
    ASSERT_TRUE(spinUntil([&] { return !search->hasError(); }, 30000));
    EXPECT_FALSE(search->hasError());
    EXPECT_EQ(search->allTracksCount(), 0);
    search->getTrack(makeTrack(7, "7", "u", "d").id);
    provider.track.back().finish({TrackInfo {makeTrack(7, "7", "u", "d")}, std::nullopt});
    ASSERT_TRUE(spinUntil([&] { return store.count() >= 1; }, 30000));
    EXPECT_EQ(store.count(), 1);
    EXPECT_EQ(search->allTracksCount(), 1);
    EXPECT_FALSE(model.canFetchMore(QModelIndex()));
}

TEST_F(TrackSearchTest, TrackDates)
{
    build();
    QSignalSpy changed(search.get(), &TrackArchiveQml::trackDatesChanged);
    search->loadTrackDates("dev");
    ASSERT_EQ(provider.trackDates.size(), 1u);
    EXPECT_EQ(provider.trackDates[0].filter.deviceId, "dev");
    provider.trackDates[0].finish({TrackDatesInfo {{QDate(2024, 3, 1), QDate(2024, 3, 3)}}, std::nullopt});
    ASSERT_TRUE(spinUntil([&] { return changed.count() >= 1; }, 30000));
    EXPECT_TRUE(search->isExistDate(QDate(2024, 3, 3)));
    EXPECT_FALSE(search->isExistDate(QDate(2024, 3, 2)));
    search->loadTrackDates("");
    provider.trackDates[1].finish(failed<TrackDatesInfo>("Timeout"));
    ASSERT_TRUE(spinUntil([&] { return changed.count() >= 2; }, 30000));
    EXPECT_FALSE(search->isExistDate(QDate(2024, 3, 3)));
    EXPECT_EQ(changed.count(), 2);
}

} // namespace zelttest
