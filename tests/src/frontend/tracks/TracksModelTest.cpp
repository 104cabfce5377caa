#include "TrackSignalRecorder.h"
#include "TrackTestData.h"

#include <core/devices/FixedUnitInfoManager.h>
#include <core/tracks/TrackOp.h>
#include <frontend/tracks/BaseTrackObjectsProviderImpl.h>
#include <frontend/tracks/TracksModel.h>

#include <QAbstractItemModelTester>
#include <QGeoCoordinate>
#include <QGeoPath>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace zelttest {

using oculon::TrackObjectsProvider;
using Roles = TrackObjectsProvider::Roles;

namespace {

class ModelTrackStore : public oculon::BaseTrackObjectsProviderImpl
{
public:
    using BaseTrackObjectsProviderImpl::BaseTrackObjectsProviderImpl;
    using BaseTrackObjectsProviderImpl::processRemove;
    using BaseTrackObjectsProviderImpl::processTracks;
    using BaseTrackObjectsProviderImpl::track;
};

} // namespace

class TracksModelTest : public ::testing::Test
{
protected:
    TracksModelTest()
    {
        units.setInfos({{orvexcore::DeviceUnitType::RADAR, "R", "r1"}});
        QObject::connect(&model, &QAbstractItemModel::dataChanged,
                         [this](const QModelIndex& first, const QModelIndex& last, const QVector<int>& roles) {
                             std::vector<int> sorted(roles.begin(), roles.end());
                             std::sort(sorted.begin(), sorted.end());
                             changes.push_back({first.row(), last.row(), sorted});
                         });
    }

    QModelIndex row(int index) const { return model.index(index); }

    struct Change
    {
        int first;
        int last;
        std::vector<int> roles;
        bool operator==(const Change& other) const
        {
            return first == other.first && last == other.last && roles == other.roles;
        }
    };

    orvexcore::FixedUnitInfoManager units;
    ModelTrackStore store {&units, "Device"};
    oculon::TracksModel model {&store};
    QAbstractItemModelTester tester {&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    std::vector<Change> changes;
};

TEST_F(TracksModelTest, ProviderSignalsBecomeRowNotifications)
{
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);

    store.processTracks("d1",
                        {makeTrack(1, "a", "r1", "d1", 1, 2), makeTrack(2, "b", "r1", "d1", 2, 1, 1),
                         makeTrack(3, "c", "r1", "d1", 3, 1)});
    ASSERT_EQ(inserted.size(), 3);
    EXPECT_EQ(inserted[2][1].toInt(), 2);
    EXPECT_EQ(inserted[2][2].toInt(), 2);
    EXPECT_EQ(model.rowCount(), 3);

    // A merge: one one-row change per changed row, never a reset; the path goes with the track.
    store.processTracks("d1", {makeTrack(1, "a", "r1", "d1", 1, 1), makeTrack(3, "c", "r1", "d1", 3, 1)});
    EXPECT_EQ(changes,
              (std::vector<Change> {{0, 0, {Roles::TrackRole, Roles::PositionRole, Roles::TrackPathRole}},
                                    {2, 2, {Roles::TrackRole, Roles::PositionRole, Roles::TrackPathRole}}}));
    changes.clear();

    // Neighbouring rows of one message: one change over them, announced before a track the same
    // message brings is inserted.
    std::vector<std::size_t> changesBeforeInsert;
    const auto connection = QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeInserted,
                                             [&] { changesBeforeInsert.push_back(changes.size()); });
    store.processTracks("d1", {makeTrack(1, "a", "r1", "d1", 1, 1), makeTrack(2, "b", "r1", "d1", 2, 1),
                               makeTrack(4, "d", "r1", "d1", 4, 1)});
    QObject::disconnect(connection);
    EXPECT_EQ(changes,
              (std::vector<Change> {{0, 1, {Roles::TrackRole, Roles::PositionRole, Roles::TrackPathRole}}}));
    EXPECT_EQ(changesBeforeInsert, (std::vector<std::size_t> {1}));
    EXPECT_EQ(model.rowCount(), 4);
    changes.clear();

    store.processRemove(removeMessage({store.track(0).origin.id, store.track(1).origin.id}), true);
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed[0][1].toInt(), 0);
    EXPECT_EQ(changes, (std::vector<Change> {{0, 0, {Roles::CachedRole}}}));
    EXPECT_EQ(model.data(row(0), Roles::CachedRole), QVariant(true));

    EXPECT_EQ(resets.size(), 0);
    EXPECT_EQ(layouts.size(), 0);
    static_cast<TrackObjectsProvider&>(store).resetTracks();
    EXPECT_EQ(resets.size(), 1);
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(TracksModelTest, SlowViewsGetTheMessagesOfTheirPauseTogetherWithTheNewestState)
{
    store.processTracks("d1", {makeTrack(1, "a", "r1", "d1"), makeTrack(2, "b", "r1", "d1")});
    // Views that take long over each announcement.
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [] { QThread::msleep(200); });
    const Change moved {0, 1, {Roles::TrackRole, Roles::PositionRole, Roles::TrackPathRole}};
    const auto update = [&] {
        store.processTracks("d1", {makeTrack(1, "a", "r1", "d1"), makeTrack(2, "b", "r1", "d1")});
    };
    update();
    ASSERT_EQ(changes, std::vector<Change> {moved}) << "announced at once: the views were idle";
    for (int i = 0; i < 10; ++i)
        update();
    EXPECT_EQ(changes.size(), 1u) << "kept while the views have their pause";
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes.size() == 2u; }, 5000));
    EXPECT_EQ(changes.back(), moved) << "once, for all the messages of the pause";
    EXPECT_EQ(store.track(0).origin.points.size(), 12) << "every point reached the store";

    // Rows kept during a pause are announced at their places before a new row moves them; what
    // the same message changes after the insertion waits for the next pause to end.
    update();
    std::vector<std::size_t> changesBeforeInsert;
    QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeInserted,
                     [&] { changesBeforeInsert.push_back(changes.size()); });
    store.processTracks("d1", {makeTrack(3, "c", "r1", "d1"), makeTrack(2, "b", "r1", "d1")});
    EXPECT_EQ(changesBeforeInsert, std::vector<std::size_t> {3u});
    EXPECT_EQ(changes.back(), moved);
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes.size() == 4u; }, 5000)) << "nothing kept is lost";
    EXPECT_EQ(changes.back(), (Change {1, 1, {Roles::TrackRole, Roles::PositionRole, Roles::TrackPathRole}}));
    EXPECT_EQ(model.rowCount(), 3);
}

TEST_F(TracksModelTest, PathFollowsUpdates)
{
    // Updates extend the path kept beside the track: it stays the whole path of the merged points,
    // a point that repeats the last one (here the first of each update) left out.
    const auto track = makeTrack(4, "a", "r1", "d1", 2.5, 5);
    store.processTracks("d1", {track});
    const QModelIndex index = row(0);
    for (int i = 0; i < 3; ++i) {
        auto update = makeTrack(4, "a", "r1", "d1", 2.5, 3);
        update.points[0].coord = store.track(0).origin.points.last().coord;
        for (int p = 1; p < update.points.size(); ++p)
            update.points[p].coord.setLatitude(update.points[p].coord.latitude() + 0.01 * (i + 1));
        store.processTracks("d1", {update});
        EXPECT_EQ(model.data(index, Roles::TrackPathRole).value<QGeoPath>().path(),
                  orvexcore::getTrackPath(store.track(0).origin).path());
    }
    EXPECT_EQ(model.data(index, Roles::TrackPathRole).value<QGeoPath>().path().size(), 5 + 3 * 2);
}

TEST_F(TracksModelTest, RolesAndWrites)
{
    const auto names = model.roleNames();
    ASSERT_EQ(names.size(), 15);
    EXPECT_EQ(names.value(Roles::UidRole), "uid");
    EXPECT_EQ(names.value(Roles::DataRole), "item");
    EXPECT_EQ(names.value(Roles::HasDerivativeRole), "hasDerivative");
    EXPECT_EQ(names.value(Roles::TrackPathRole), "trackPath");

    const auto track = makeTrack(4, "a", "r1", "d1", 2.5, 5, 1);
    store.processTracks("d1", {track});
    const QModelIndex index = row(0);
    EXPECT_EQ(model.data(index, Roles::UidRole).value<orvexcore::TrackId>(), track.id);
    EXPECT_EQ(model.data(index, Roles::CurrentPointIndexRole), QVariant(0));
    EXPECT_EQ(model.data(index, Roles::PositionRole).value<QGeoCoordinate>(), track.points[4].coord);
    EXPECT_EQ(model.data(index, Roles::DeviceUnitTypeRole), QVariant(int(orvexcore::DeviceUnitType::RADAR)));
    EXPECT_EQ(model.data(index, Roles::AlarmRole).toList().size(), 1);
    EXPECT_EQ(model.data(index, Roles::DataRole).toMap().value("priorityScore").toDouble(), 2.5);
    EXPECT_EQ(model.data(index, Roles::SortRole).value<QModelIndex>(), index);
    EXPECT_FALSE(model.data(index, 256).isValid());
    EXPECT_FALSE(model.data(index, 272).isValid());
    // The path holds the track's points, as the list does.
    QList<QGeoCoordinate> listed;
    for (const QVariant& point : model.data(index, Roles::TrackRole).toList())
        listed << point.value<QGeoCoordinate>();
    EXPECT_EQ(model.data(index, Roles::TrackPathRole).value<QGeoPath>().path(), listed);
    EXPECT_EQ(listed.size(), track.points.size());
    EXPECT_FALSE(model.data(QModelIndex(), Roles::UidRole).isValid());

    TrackSignalRecorder recorder(store);
    changes.clear();
    ASSERT_TRUE(model.setData(index, 3, Roles::CurrentPointIndexRole));
    EXPECT_EQ(model.data(index, Roles::PositionRole).value<QGeoCoordinate>(), track.points[3].coord);
    EXPECT_EQ(model.data(index, Roles::CurrentPointIndexRole), QVariant(3));
    ASSERT_TRUE(model.setData(index, true, Roles::SelectedRole));
    EXPECT_TRUE(store.track(0).selected);
    EXPECT_EQ(changes, (std::vector<Change> {{0, 0, {}}, {0, 0, {}}}));
    EXPECT_TRUE(recorder.take().empty());

    // Refused: an index outside the points, a role that is not writable, an invalid index.
    EXPECT_FALSE(model.setData(index, 5, Roles::CurrentPointIndexRole));
    EXPECT_FALSE(model.setData(index, -1, Roles::CurrentPointIndexRole));
    EXPECT_FALSE(model.setData(index, true, Roles::PriorityRole));
    EXPECT_FALSE(model.setData(QModelIndex(), true, Roles::SelectedRole));
    EXPECT_EQ(model.data(index, Roles::CurrentPointIndexRole), QVariant(3));
    EXPECT_FALSE(store.track(0).priorityFlag);
    EXPECT_EQ(changes.size(), 2u);
}

TEST_F(TracksModelTest, TrackWithoutPointsAndStaleIndex)
{
    store.processTracks("d1", {makeTrack(1, "a", "r1", "d1", 0, 0), makeTrack(2, "b", "r1", "d1", 0, 3)});
    EXPECT_FALSE(model.data(row(0), Roles::PositionRole).isValid());
    EXPECT_FALSE(model.data(row(0), Roles::DataRole).isValid());
    EXPECT_TRUE(model.data(row(0), Roles::UidRole).isValid());
    EXPECT_TRUE(model.data(row(0), Roles::TrackRole).toList().isEmpty());

    // An index set through the record that lies outside the points presents the last point.
    static_cast<TrackObjectsProvider&>(store)[1].currentPointIndex = 9;
    EXPECT_EQ(model.data(row(1), Roles::PositionRole).value<QGeoCoordinate>(), store.track(1).origin.points[2].coord);
}

namespace {

/// The average over all of the track's points, counted afresh in their order.
double recountedAverage(const orvexcore::Track& track)
{
    double sum = 0.0;
    for (const orvexcore::TrackPoint& point : track.points)
        sum += point.velocity.full;
    return track.points.isEmpty() ? 0.0 : sum / track.points.size();
}

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

orvexcore::Track withVelocities(orvexcore::Track track, std::initializer_list<double> velocities)
{
    auto velocity = velocities.begin();
    for (auto& point : track.points)
        point.velocity.full = velocity == velocities.end() ? 0.0 : *velocity++;
    return track;
}

} // namespace

TEST_F(TracksModelTest, KeptVelocityAverageEqualsRecount)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    TrackObjectsProvider& provider = store;
    auto check = [this](const char* step) {
        for (int i = 0; i < model.rowCount(); ++i) {
            const orvexcore::Track& origin = store.track(i).origin;
            const QVariant item = model.data(row(i), Roles::DataRole);
            if (origin.points.isEmpty()) {
                EXPECT_FALSE(item.isValid()) << step;
                continue;
            }
            const double shown = item.toMap().value(QStringLiteral("averageVelocity")).toDouble();
            EXPECT_TRUE(sameBits(shown, recountedAverage(origin)))
                << step << " row " << i << ": " << shown << " vs " << recountedAverage(origin);
            EXPECT_EQ(store.track(i).velocities.count(), origin.points.size()) << step;
        }
    };

    // Sums that depend on the order of addition: a running sum must add in the points' order.
    const auto a = withVelocities(makeTrack(1, "a", "r1", "d1", 0, 3), {0.1, 0.2, 0.3});
    const auto b = withVelocities(makeTrack(2, "b", "r1", "d1", 0, 2), {1e16, 1.0});
    const auto c = withVelocities(makeTrack(3, "c", "r1", "d1", 0, 0), {});
    store.processTracks("d1", {a, b, c});
    check("appeared");

    store.processTracks("d1", {withVelocities(makeTrack(1, "a", "r1", "d1", 0, 2), {0.7, 1e-17}),
                               withVelocities(makeTrack(2, "b", "r1", "d1", 0, 1), {-1e16}),
                               withVelocities(makeTrack(3, "c", "r1", "d1", 0, 1), {2.5})});
    check("merged");

    // A NaN or an infinity stays in the average while its point does.
    store.processTracks("d1", {withVelocities(makeTrack(1, "a", "r1", "d1", 0, 1), {nan}),
                               withVelocities(makeTrack(2, "b", "r1", "d1", 0, 1), {inf})});
    check("NaN and infinity merged");
    store.processTracks("d1", {withVelocities(makeTrack(2, "b", "r1", "d1", 0, 1), {-inf})});
    check("opposite infinity merged");

    // Cached with its alarms, then restored by a merge.
    auto alarmed = withVelocities(makeTrack(4, "d", "r1", "d1", 0, 2, 1), {3.0, 4.0});
    store.processTracks("d1", {alarmed});
    store.processRemove(removeMessage({alarmed.id}), true);
    ASSERT_TRUE(store.track(3).cached);
    store.processTracks("d1", {withVelocities(makeTrack(4, "d", "r1", "d1", 0, 1), {5.5})});
    check("restored from cache");

    // Trimmed to their last points and set anew: the second track's opposite infinities are trimmed away.
    const orvexcore::Track stored = store.track(0).origin;
    const orvexcore::Track trimmed = stored / 2;
    const orvexcore::Track second = store.track(1).origin / 1;
    provider.setTracks({trimmed, second});
    check("trimmed");
    EXPECT_FALSE(std::isnan(model.data(row(1), Roles::DataRole).toMap().value(QStringLiteral("averageVelocity")).toDouble()));
    store.processTracks("d1", {withVelocities(makeTrack(1, "a", "r1", "d1", 0, 2), {0.3, 0.6})});
    check("merged after trim");

    // Removed and added again: counted from the new points only.
    provider.removeTrack(0);
    provider.addTracks({withVelocities(makeTrack(1, "a", "r1", "d1", 0, 1), {9.0})});
    check("added again");
    store.processTracks("d1", {withVelocities(makeTrack(1, "a", "r1", "d1", 0, 3), {1.0, 2.0, 3.0})});
    check("merged after adding again");
}

} // namespace zelttest
