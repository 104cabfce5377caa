#include "LogCapture.h"
#include "TrackSignalRecorder.h"
#include "TrackTestData.h"

#include <core/devices/FixedUnitInfoManager.h>
#include <core/tracks/TrackExceptions.h>
#include <frontend/tracks/BaseTrackObjectsProviderImpl.h>

#include <exception/General>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace zelttest {

using appkit::logger::SeverityLevel;
using oculon::TrackObjectsProvider;
using orvexcore::DeviceUnitType;
using orvexcore::PriorityMode;
using Events = std::vector<std::string>;

/// The base store with its feeding operations opened for the test.
class TestTrackStore : public oculon::BaseTrackObjectsProviderImpl
{
public:
    using BaseTrackObjectsProviderImpl::BaseTrackObjectsProviderImpl;
    using BaseTrackObjectsProviderImpl::processCameraTracksList;
    using BaseTrackObjectsProviderImpl::processRemove;
    using BaseTrackObjectsProviderImpl::processSetCurrentTrack;
    using BaseTrackObjectsProviderImpl::processTracks;
};

class BaseTrackStoreTest : public ::testing::Test
{
protected:
    BaseTrackStoreTest()
    {
        units.setInfos({{DeviceUnitType::RADAR, "R", "r1"}, {DeviceUnitType::COMBINER, "C", "c1"}});
    }

    /// The interface, as consumers see the store.
    TrackObjectsProvider& provider() { return store; }
    const TrackObject& at(int index) { return provider().track(index); }

    orvexcore::FixedUnitInfoManager units;
    TestTrackStore store {&units, "Device"};
    TrackSignalRecorder recorder {store};
};

TEST_F(BaseTrackStoreTest, MergesByIdentityAndAnnouncesWhatChanged)
{
    LogCapture log(SeverityLevel::Debug);
    store.processTracks("d1", {makeTrack(1, "a", "r1", "d1", 5, 2), makeTrack(2, "b", "r1", "d1", 6, 1)});
    EXPECT_EQ(recorder.take(),
              (Events {"aboutToInsert 0", "inserted 0", "aboutToInsert 1", "inserted 1", "points d1 3"}));
    EXPECT_EQ(at(0).deviceUnitType, DeviceUnitType::RADAR);
    EXPECT_EQ(log.messages(SeverityLevel::Debug),
              (std::vector<std::string> {"Device track 1 appeared", "Device track 2 appeared"}));

    // Class changed, alarm events brought, score kept: no recompute, alarm indexes shifted.
    auto update = makeTrack(1, "a", "r1", "d1", 5, 2, 1);
    update.objectClass = orvexcore::ObjectClass::DRONE;
    store.processTracks("d1", {update});
    EXPECT_EQ(recorder.take(), (Events {"updated 0 {258,260,261,262}", "points d1 2"}));
    EXPECT_EQ(at(0).origin.points.size(), 4);
    ASSERT_EQ(at(0).origin.alarmEvents.size(), 1);
    EXPECT_EQ(at(0).origin.alarmEvents[0].pointIndex, 2);

    // Only the alarm level: data role, and nothing else beyond the merge.
    auto level = makeTrack(2, "b", "r1", "d1", 6, 0);
    level.alarmLevel = orvexcore::AlarmLevel::MEDIUM;
    store.processTracks("d1", {level});
    EXPECT_EQ(recorder.take(), (Events {"updated 1 {258,260,261}", "points d1 0"}));

    store.processTracks("d1", {});
    EXPECT_EQ(recorder.take(), (Events {"points d1 0"}));
    EXPECT_EQ(provider().count(), 2);
}

TEST_F(BaseTrackStoreTest, CacheMoveRestoreAndTwin)
{
    store.processTracks(
        "d1",
        {makeTrack(1, "a", "r1", "d1", 0, 1, 1), makeTrack(2, "b", "r1", "d1"), makeTrack(3, "", "r1", "d1", 0, 1, 1)});
    provider().toggleSelection(at(0).origin.id);
    recorder.take();

    LogCapture log(SeverityLevel::Debug);
    orvexcore::TrackId unknown = at(0).origin.id;
    unknown.device = "elsewhere";
    store.processRemove(removeMessage({at(0).origin.id, at(1).origin.id, unknown}), true);
    EXPECT_EQ(recorder.take(), (Events {"updated 0 {266}", "aboutToRemove 1", "removed 1"}));
    EXPECT_TRUE(at(0).cached);
    EXPECT_FALSE(at(0).selected);
    EXPECT_EQ(log.messages(SeverityLevel::Debug),
              (std::vector<std::string> {"Device track 1 moved to cache", "Device track 2 removed"}));

    // An update with the unique part restores the cached track.
    store.processTracks("d1", {makeTrack(1, "a", "r1", "d1", 0, 1)});
    EXPECT_EQ(recorder.take(), (Events {"updated 0 {260,261,266}", "points d1 1"}));
    EXPECT_FALSE(at(0).cached);

    // Without a unique part a cached track is never restored: a live twin is appended.
    store.processRemove(removeMessage({at(1).origin.id}), true);
    EXPECT_TRUE(at(1).cached);
    recorder.take();
    store.processTracks("d1", {makeTrack(3, "", "r1", "d1", 0, 1)});
    EXPECT_EQ(recorder.take(), (Events {"aboutToInsert 2", "inserted 2", "points d1 1"}));
    EXPECT_TRUE(at(1).cached);
    EXPECT_FALSE(at(2).cached);
    EXPECT_EQ(at(1).origin.id, at(2).origin.id);
}

/// A live twin of a cached track without a unique part leaves: with alarm events of its own it
/// takes the cached twin's place, which goes first; without, it goes, however many rows the
/// journal holds of the identity, since those may be another target's.
TEST_F(BaseTrackStoreTest, LeavingTwinReplacesTheCachedOneOrGoes)
{
    provider().setAlarmRowsCheck([](const orvexcore::TrackId&) { return true; });
    store.processTracks("d1", {makeTrack(2, "b", "r1", "d1"), makeTrack(3, "", "r1", "d1", 0, 2, 1)});
    store.processRemove(removeMessage({at(1).origin.id}), true);
    store.processTracks("d1", {makeTrack(3, "", "r1", "d1", 0, 4, 1), makeTrack(4, "", "r1", "d1")});
    ASSERT_TRUE(at(1).cached);
    recorder.take();

    LogCapture log(SeverityLevel::Debug);
    store.processRemove(removeMessage({at(2).origin.id}), true);
    EXPECT_EQ(recorder.take(), (Events {"aboutToRemove 1", "removed 1", "updated 1 {266}"}));
    EXPECT_EQ(log.messages(SeverityLevel::Debug),
              (std::vector<std::string> {"Device track 3 removed", "Device track 3 moved to cache"}));
    ASSERT_EQ(provider().count(), 3);
    EXPECT_TRUE(at(1).cached);
    EXPECT_EQ(at(1).origin.points.size(), 4) << "the newly cached twin stays";

    store.processTracks("d1", {makeTrack(3, "", "r1", "d1", 0, 1)});
    recorder.take();
    store.processRemove(removeMessage({at(3).origin.id, at(2).origin.id}), true);
    EXPECT_EQ(recorder.take(), (Events {"aboutToRemove 3", "removed 3", "aboutToRemove 2", "removed 2"}));
    ASSERT_EQ(provider().count(), 2);
    EXPECT_EQ(at(1).origin.points.size(), 4);
}

TEST_F(BaseTrackStoreTest, RelaxedMatchThatCannotMergeIsSkipped)
{
    store.processTracks("d1", {makeTrack(5, "u1", "r1", "d1", 1, 1)});
    provider().setPriority(PriorityMode::FIRST_N, 5);
    recorder.take();

    LogCapture log(SeverityLevel::Warning);
    store.processTracks("d1", {makeTrack(5, "", "r1", "d1", 1, 3), makeTrack(6, "x", "r1", "d1", 1, 2)});
    // The new track still goes in, its points are announced and the flags recomputed.
    EXPECT_EQ(recorder.take(), (Events {"aboutToInsert 1", "inserted 1", "points d1 2", "updated 1 {264}"}));
    EXPECT_EQ(at(0).origin.points.size(), 1);
    ASSERT_EQ(log.messages(SeverityLevel::Warning).size(), 1u);
    EXPECT_NE(log.messages(SeverityLevel::Warning)[0].find("Device track 5 skipped"), std::string::npos);
}

TEST_F(BaseTrackStoreTest, CombinerMarksTracksOfItsOwnDevice)
{
    store.processTracks("d1",
                        {makeTrack(7, "a", "r1", "d1"), makeTrack(7, "b", "r9", "d2"), makeTrack(8, "c", "r1", "d1")});
    provider()[0].hasDerivative = true; // announced again all the same
    EXPECT_EQ(recorder.take().size(), 7u);
    EXPECT_EQ(at(1).deviceUnitType, DeviceUnitType::UNDEFINED);

    store.processTracks("d1", {makeTrack(7, "k", "c1", "d1")});
    EXPECT_EQ(recorder.take(), (Events {"updated 0 {270}", "aboutToInsert 3", "inserted 3", "points d1 1"}));
    EXPECT_FALSE(at(1).hasDerivative);
    EXPECT_FALSE(at(2).hasDerivative);
    EXPECT_FALSE(at(3).hasDerivative);
    EXPECT_EQ(at(3).deviceUnitType, DeviceUnitType::COMBINER);
}

TEST_F(BaseTrackStoreTest, SelectionAndCameraFlags)
{
    store.processTracks("d1", {makeTrack(7, "a", "r1", "d1"), makeTrack(8, "b", "r1", "d1")});
    store.processTracks("d2", {makeTrack(7, "c", "r1", "d2")});
    recorder.take();

    const auto id = at(1).origin.id;
    provider().toggleSelection(id);
    provider().toggleSelection(id);
    provider().setSelected(id, false);
    orvexcore::TrackId unknown = id;
    unknown.unique = "zz";
    provider().toggleSelection(unknown);
    provider().setSelected(unknown, true);
    EXPECT_EQ(recorder.take(), (Events {"updated 1 {263}", "updated 1 {263}"}));
    EXPECT_FALSE(at(1).selected);

    store.processCameraTracksList("d1", {7, 99});
    EXPECT_EQ(recorder.take(), (Events {"updated 0 {265}"}));
    EXPECT_FALSE(at(2).camera);
    store.processCameraTracksList("d1", {});
    EXPECT_EQ(recorder.take(), (Events {"updated 0 {265}"}));

    store.processSetCurrentTrack("d1", id);
    EXPECT_TRUE(recorder.take().empty());
}

TEST_F(BaseTrackStoreTest, ListOperations)
{
    provider().setTracks({makeTrack(1, "a", "r1", "d1"), makeTrack(2, "b", "c1", "d1")});
    EXPECT_EQ(recorder.take(), (Events {"aboutToReset", "resetCompleted"}));
    EXPECT_EQ(at(1).deviceUnitType, DeviceUnitType::UNDEFINED);

    provider().addTracks({makeTrack(3, "c", "r1", "d1")});
    EXPECT_EQ(recorder.take(), (Events {"aboutToInsert 2", "inserted 2"}));
    EXPECT_EQ(at(2).deviceUnitType, DeviceUnitType::RADAR);
    EXPECT_EQ(provider().index(at(2).origin.id), std::optional<int>(2));

    provider()[0].selected = true;
    provider().removeTrack(0);
    EXPECT_EQ(recorder.take(), (Events {"aboutToRemove 0", "removed 0"}));
    EXPECT_THROW(provider().track(2), std::out_of_range);
    EXPECT_THROW(provider().track(-1), std::out_of_range);

    // A removal message without its list changes nothing.
    EXPECT_THROW(store.processRemove(QJsonObject {{"type", "removetracks"}}, true), exception::General);
    EXPECT_TRUE(recorder.take().empty());

    provider().resetTracks();
    EXPECT_EQ(recorder.take(), (Events {"aboutToReset", "resetCompleted"}));
    EXPECT_EQ(provider().count(), 0);
}

TEST_F(BaseTrackStoreTest, PriorityRecomputeTriggers)
{
    store.processTracks(
        "d1", {makeTrack(1, "a", "r1", "d1", 5), makeTrack(2, "b", "r1", "d1", 9), makeTrack(3, "c", "r1", "d1", 7)});
    recorder.take();
    provider().setPriority(PriorityMode::FIRST, 0);
    EXPECT_EQ(recorder.take(), (Events {"updated 1 {264}"}));
    provider().setPriority(PriorityMode::FIRST, 0);
    EXPECT_TRUE(recorder.take().empty());

    // Points only: no recompute, even though the scores would now move the flag.
    store.processTracks("d1", {makeTrack(2, "b", "r1", "d1", 9)});
    EXPECT_EQ(recorder.take(), (Events {"updated 1 {260,261}", "points d1 1"}));

    store.processTracks("d1", {makeTrack(1, "a", "r1", "d1", 10)});
    EXPECT_EQ(recorder.take(),
              (Events {"updated 0 {260,261,264}", "points d1 1", "updated 0 {264}", "updated 1 {264}"}));

    // A removal message recomputes, also when it names nothing held.
    store.processRemove(removeMessage({}), true);
    EXPECT_TRUE(recorder.take().empty());
    provider().removeTrack(0);
    EXPECT_EQ(recorder.take(), (Events {"aboutToRemove 0", "removed 0"}));
    store.processRemove(removeMessage({}), true);
    EXPECT_EQ(recorder.take(), (Events {"updated 0 {264}"}));

    // A NaN score stored makes every update a score change.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    store.processTracks("d1", {makeTrack(3, "c", "r1", "d1", nan)});
    recorder.take();
    store.processTracks("d1", {makeTrack(3, "c", "r1", "d1", nan)});
    EXPECT_EQ(recorder.take().front(), "updated 1 {260,261,264}");
}

struct PriorityCase
{
    const char* name;
    PriorityMode::Value mode;
    int count;
    /// Scores of the tracks in store order; a negative score marks a cached track of its magnitude.
    std::vector<double> scores;
    std::vector<bool> flags;
};

class PriorityTableTest : public BaseTrackStoreTest, public ::testing::WithParamInterface<PriorityCase>
{
};

TEST_P(PriorityTableTest, FlagsTheLeaders)
{
    const auto& row = GetParam();
    for (std::size_t i = 0; i < row.scores.size(); ++i) {
        const double score = row.scores[i];
        const bool cached = score < 0;
        const QString unique = QString::number(i);
        store.processTracks("d1", {makeTrack(int(i), unique, "r1", "d1", std::fabs(score), 1, cached ? 1 : 0)});
        if (cached)
            store.processRemove(removeMessage({at(int(i)).origin.id}), true);
    }
    // Start from flags that disagree with every expectation, so each change is seen; COUNT
    // must leave them as they are.
    const bool keeps = row.mode == PriorityMode::COUNT;
    for (std::size_t i = 0; i < row.scores.size(); ++i)
        provider()[int(i)].priorityFlag = keeps ? row.flags[i] : !row.flags[i];
    recorder.take();

    provider().setPriority(row.mode, row.count);
    std::vector<bool> flags;
    for (int i = 0; i < provider().count(); ++i)
        flags.push_back(at(i).priorityFlag);
    EXPECT_EQ(flags, row.flags);
    const auto events = recorder.take();
    // One announcement per changed flag, except in COUNT mode where nothing changes.
    EXPECT_EQ(events.size(), keeps ? 0u : row.scores.size());
}

const double nanScore = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Modes, PriorityTableTest,
    ::testing::Values(PriorityCase {"first", PriorityMode::FIRST, 7, {5, 9, 7}, {false, true, false}},
                      PriorityCase {"liveBeforeCached", PriorityMode::FIRST, 0, {-100, 1}, {false, true}},
                      PriorityCase {"onlyCached", PriorityMode::FIRST, 0, {-3, -8}, {false, true}},
                      PriorityCase {"firstN", PriorityMode::FIRST_N, 2, {1, 4, 3, 2}, {false, true, true, false}},
                      PriorityCase {"countAboveSize", PriorityMode::FIRST_N, 3, {1, -2}, {true, true}},
                      PriorityCase {"countZero", PriorityMode::FIRST_N, 0, {1, 2}, {false, false}},
                      PriorityCase {"countNegative", PriorityMode::FIRST_N, -4, {1, 2}, {false, false}},
                      PriorityCase {"none", PriorityMode::NONE, 5, {1, 2}, {false, false}},
                      PriorityCase {"countMode", PriorityMode::COUNT, 5, {1, 2}, {true, true}},
                      PriorityCase {
                          "nanLast", PriorityMode::FIRST_N, 2, {nanScore, 1, nanScore, 2}, {false, true, false, true}}),
    [](const ::testing::TestParamInfo<PriorityCase>& info) { return std::string(info.param.name); });

} // namespace zelttest
