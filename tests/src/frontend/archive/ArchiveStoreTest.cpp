#include "ArchiveFakes.h"
#include "TrackTestData.h"

#include <FakeRestClient.h>

#include <core/devices/FixedUnitInfoManager.h>
#include <frontend/archive/tracks/ArchiveTrackModelsQml.h>
#include <frontend/archive/tracks/ArchiveTracksModel.h>
#include <frontend/archive/tracks/BaseArchiveTrackObjectsProviderImpl.h>
#include <frontend/archive/tracks/BroadcastArchiveTrackProviderImpl.h>
#include <frontend/archive/tracks/FilteredArchiveTrackObjectsProviderImpl.h>
#include <frontend/archive/tracks/filters/TrackRoleFilter.h>
#include <frontend/devices/DeviceUnitInfoModel.h>

#include <json/JsonComposer>

#include <QAbstractItemModelTester>
#include <QGeoCoordinate>
#include <QGeoPath>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zelttest {

using orvex::archive::frontend::ArchiveTrackObjectsProvider;
using orvex::archive::frontend::ArchiveTracksModel;
using orvex::archive::frontend::BaseArchiveTrackObjectsProviderImpl;
using orvex::archive::frontend::BroadcastArchiveTrackProviderImpl;
using Events = std::vector<std::string>;
using Roles = ArchiveTrackObjectsProvider;

namespace {

orvexcore::Track track(int source, double score = 0.0, int points = 3, int alarms = 0)
{
    return makeTrack(source, QString::number(source), "unit", "dev", score, points, alarms);
}

QJsonObject tracksMessage(const QList<orvexcore::Track>& tracks)
{
    QJsonArray array;
    for (const auto& each : tracks)
        array.append(json::toValue(each));
    return QJsonObject {{"type", "tracks"}, {"tracks", array}};
}

} // namespace

TEST(ArchiveTrackStore, AnnouncesEveryChangeAroundIt)
{
    BaseArchiveTrackObjectsProviderImpl store;
    ArchiveStoreRecorder recorder(store);
    int countWhileAnnounced = -1;
    QObject::connect(&store, &ArchiveTrackObjectsProvider::aboutToInsertTracks,
                     [&](int, int) { countWhileAnnounced = store.count(); });

    store.setTracks({track(1), track(2)});
    store.addTracks({track(3), track(1), track(4)});
    EXPECT_EQ(countWhileAnnounced, 2);
    // Nothing is merged: the repeated identity is a further row, and index finds the first.
    ASSERT_EQ(store.count(), 5);
    EXPECT_EQ(store.index(track(1).id), 0);
    store.removeTrack(0);
    EXPECT_EQ(store.track(0).origin.id.source, 2);
    EXPECT_EQ(store.index(track(1).id), 2);
    store.toggleSelection(track(3).id);
    store.toggleSelection(track(3).id);
    store.toggleShowInfo(track(4).id);
    store.toggleShowInfo(track(99).id);
    EXPECT_EQ(recorder.take(),
              (Events {"aboutToReset", "resetCompleted", "aboutToInsertTracks 2 4", "insertedTracks 2 4",
                       "aboutToRemove 0", "removed 0", "updated 1 {262}", "updated 1 {262}", "updated 3 {263}"}));
    EXPECT_FALSE(store.track(1).selected);
    EXPECT_TRUE(store.track(3).showInfo);
    EXPECT_FALSE(store.track(3).priorityFlag);
    EXPECT_THROW(store.track(4), std::out_of_range);

    // An empty page announces nothing: a model would turn it into an insertion of no rows.
    store.addTracks({});
    EXPECT_TRUE(recorder.take().empty());
    EXPECT_EQ(store.count(), 4);
}

TEST(ArchiveTrackStore, AllTracksCountDecidesFetching)
{
    BaseArchiveTrackObjectsProviderImpl store;
    int fetches = 0;
    store.fetchMore();
    store.setFetcher([&] { ++fetches; });
    EXPECT_FALSE(store.canFetchMore());
    store.setTracks({track(1)});
    EXPECT_EQ(store.allTracksCount(), 1);
    EXPECT_FALSE(store.canFetchMore());
    store.setAllTracksCount(100);
    store.setTracks({});
    EXPECT_EQ(store.allTracksCount(), 100);
    EXPECT_TRUE(store.canFetchMore());
    store.fetchMore();
    EXPECT_EQ(fetches, 1);
    store.resetTracks();
    EXPECT_EQ(store.allTracksCount(), 0);
    EXPECT_FALSE(store.canFetchMore());
    store.setFetcher({});
    store.fetchMore();
    EXPECT_EQ(fetches, 1);
}

TEST(ArchiveTracksModel, MirrorsTheStoreUnderTheModelTester)
{
    BaseArchiveTrackObjectsProviderImpl store;
    ArchiveTracksModel model(&store);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    store.setTracks({track(1), track(2), track(3), track(4), track(5)});
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(inserted.count(), 0);
    store.addTracks({track(6), track(7), track(8)});
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 5);
    EXPECT_EQ(inserted[0][2].toInt(), 7);
    store.addTracks({});
    EXPECT_EQ(inserted.count(), 1);
    store.toggleShowInfo(track(5).id);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), 4);
    EXPECT_EQ(changed[0][2].value<QVector<int>>(), QVector<int> {Roles::ShowInfoRole});
    store.removeTrack(2);
    EXPECT_EQ(model.rowCount(), 7);
    store.resetTracks();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(ArchiveTracksModel, RolesAndWritableRoles)
{
    BaseArchiveTrackObjectsProviderImpl store;
    ArchiveTracksModel model(&store);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    orvexcore::Track noPoints = track(2, 0.0, 0);
    store.setTracks({track(1, 0.5, 3, 1), noPoints});
    ArchiveStoreRecorder recorder(store);
    const QModelIndex first = model.index(0, 0);

    const auto names = model.roleNames();
    EXPECT_EQ(names.size(), 16);
    EXPECT_FALSE(names.values().contains("display"));
    EXPECT_EQ(names.value(Roles::PriorityRole), "priority");
    EXPECT_EQ(model.data(first, Roles::UidRole).value<orvexcore::TrackId>(), track(1).id);
    EXPECT_EQ(model.data(first, Roles::SortRole).value<QModelIndex>(), first);
    EXPECT_EQ(model.data(first, Roles::DeviceUnitTypeRole).toInt(), 255);
    for (int role : {Roles::CameraRole, Roles::CachedRole, Roles::HasDerivativeRole})
        EXPECT_EQ(model.data(first, role), QVariant(false));
    EXPECT_EQ(model.data(first, Roles::TrackRole).toList().size(), 3);
    EXPECT_EQ(model.data(first, Roles::TrackPathRole).value<QGeoPath>().size(), 3);
    EXPECT_EQ(model.data(first, Roles::AlarmRole).toList().size(), 1);
    // No current point stored: index 0, shown at the last point.
    EXPECT_EQ(model.data(first, Roles::CurrentPointIndexRole).toInt(), 0);
    const auto& points = store.track(0).origin.points;
    EXPECT_EQ(model.data(first, Roles::PositionRole).value<QGeoCoordinate>(), points[2].coord);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(model.setData(first, 1, Roles::CurrentPointIndexRole));
    EXPECT_EQ(model.data(first, Roles::PositionRole).value<QGeoCoordinate>(), points[1].coord);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_TRUE(changed[0][2].value<QVector<int>>().isEmpty());
    EXPECT_TRUE(model.setData(first, true, Roles::SelectedRole));
    EXPECT_TRUE(model.setData(first, "x", Roles::ShowInfoRole));
    EXPECT_TRUE(store.track(0).selected);
    for (int role : std::initializer_list<int> {Roles::PriorityRole, Roles::UidRole, Qt::DisplayRole})
        EXPECT_FALSE(model.setData(first, true, role));
    EXPECT_EQ(changed.count(), 3);
    EXPECT_TRUE(recorder.take().empty());
    EXPECT_TRUE(model.setData(first, "not a number", Roles::CurrentPointIndexRole));
    EXPECT_EQ(model.data(first, Roles::CurrentPointIndexRole).toInt(), 0);

    // A point index outside the points reads the last point.
    EXPECT_TRUE(model.setData(first, 7, Roles::CurrentPointIndexRole));
    EXPECT_EQ(model.data(first, Roles::PositionRole).value<QGeoCoordinate>(), points[2].coord);
    EXPECT_EQ(model.data(first, Roles::DataRole).toMap().value("pointsCount").toInt(), 3);
    // A track without points has its information but no position.
    const QModelIndex second = model.index(1, 0);
    EXPECT_EQ(model.data(second, Roles::DataRole).toMap().value("id").value<orvexcore::TrackId>(), noPoints.id);
    EXPECT_FALSE(model.data(second, Roles::PositionRole).isValid());
    EXPECT_FALSE(model.data(first, Qt::DisplayRole).isValid());
    // A row the store no longer holds (a view's stale index) gives nothing rather than an exception.
    store.removeTrack(1);
    EXPECT_FALSE(model.data(second, Roles::UidRole).isValid());
    EXPECT_FALSE(model.setData(second, true, Roles::SelectedRole));
}

TEST(ArchiveTracksModel, FetchesOnlyForTheRoot)
{
    BaseArchiveTrackObjectsProviderImpl store;
    ArchiveTracksModel model(&store);
    int fetches = 0;
    store.setFetcher([&] { ++fetches; });
    store.setTracks({track(1)});
    store.setAllTracksCount(3);
    EXPECT_TRUE(model.canFetchMore(QModelIndex()));
    EXPECT_FALSE(model.canFetchMore(model.index(0, 0)));
    model.fetchMore(model.index(0, 0));
    EXPECT_EQ(fetches, 0);
    model.fetchMore(QModelIndex());
    EXPECT_EQ(fetches, 1);
}

TEST(ArchiveTrackModelSets, FilteredModelsFollowSelectionAndInformation)
{
    BaseArchiveTrackObjectsProviderImpl store;
    ArchiveTracksModel model(&store);
    orvex::archive::frontend::ArchiveFilteredTracksModelsQml sets(&model, &store);
    auto* selected = qobject_cast<QAbstractItemModel*>(sets.selectedTracksModel());
    auto* showInfo = qobject_cast<QAbstractItemModel*>(sets.showInfoModel());
    QAbstractItemModelTester selectedTester(selected, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester showInfoTester(showInfo, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy notified(&sets, &orvex::archive::frontend::ArchiveFilteredTracksModelsQml::showInfoModelChanged);
    store.setTracks({track(1), track(2), track(3)});
    EXPECT_EQ(selected->rowCount(), 0);

    model.setData(model.index(2, 0), true, Roles::SelectedRole);
    ASSERT_EQ(selected->rowCount(), 1);
    EXPECT_EQ(selected->data(selected->index(0, 0), Roles::UidRole).value<orvexcore::TrackId>(), track(3).id);
    model.setData(model.index(2, 0), false, Roles::SelectedRole);
    EXPECT_EQ(selected->rowCount(), 0);

    orvex::archive::frontend::ArchiveTargetSelectionQml selection(&store);
    selection.showInfoTrack(track(2).id);
    EXPECT_EQ(showInfo->rowCount(), 1);
    selection.showInfoTrack(track(2).id);
    EXPECT_EQ(showInfo->rowCount(), 0);
    EXPECT_FALSE(store.track(1).showInfo);
    EXPECT_EQ(sets.showInfoModel(), showInfo);
    EXPECT_EQ(notified.count(), 0);
}

TEST(ArchiveTrackModelSets, RoleFilterDecidesAlone)
{
    struct Row : oculon::ModelDataHolder
    {
        QVariant value;
        QVariant operator[](int) const override { return value; }
    };
    const orvex::archive::frontend::TrackRoleFilter filter(Roles::SelectedRole);
    using Result = oculon::CompositeFiltrationProxyModel::Filter::Result;
    const std::vector<std::pair<QVariant, Result>> cases {
        {QVariant(), Result::REJECTED}, {false, Result::REJECTED}, {0, Result::REJECTED},
        {true, Result::ACCEPTED},       {2, Result::ACCEPTED},
    };
    for (const auto& [value, expected] : cases) {
        Row row;
        row.value = value;
        EXPECT_EQ(filter.run(row), expected) << value.toString().toStdString();
    }
}

/// The broadcast store behind its model and the map's three views, fed through a REST client.
class BroadcastStoreTest : public ::testing::Test
{
protected:
    BroadcastStoreTest()
        : units(std::make_unique<orvexcore::FixedUnitInfoManager>())
        , unitModel(units.get())
        , settings(&display, &byUnitType, &byClass)
    {
        settings.setVisibleForDeviceUnitType(orvexcore::DeviceUnitType::UNDEFINED, true);
    }

    std::unique_ptr<orvexcore::FixedUnitInfoManager> units;
    DeviceUnitInfoModel unitModel;
    oculon::TargetDisplaySettings display;
    std::map<orvexcore::DeviceUnitType::Value, bool> byUnitType;
    std::map<orvexcore::ObjectClass::Value, bool> byClass {{orvexcore::ObjectClass::UNDEFINED, true},
                                                           {orvexcore::ObjectClass::CAR, true}};
    oculon::TracksDisplaySettingsQml settings;
    FakeRestClient client;
};

TEST_F(BroadcastStoreTest, MergesAppendsRemovesAndRanks)
{
    BroadcastArchiveTrackProviderImpl store(&client);
    store.setPriority(orvexcore::PriorityMode::FIRST, 0);
    ArchiveTracksModel model(&store);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ArchiveStoreRecorder recorder(store);

    client.push("tracks", tracksMessage({track(1, 0.5)}));
    EXPECT_TRUE(store.track(0).showInfo);
    EXPECT_FALSE(store.track(0).selected);
    recorder.take();

    orvexcore::Track update = track(1, 0.2, 1, 1);
    update.objectClass = orvexcore::ObjectClass::CAR;
    client.push("tracks", tracksMessage({update, track(2, 0.9)}));
    EXPECT_EQ(recorder.take(),
              (Events {"updated 0 {258,260,261,266}", "aboutToInsertTracks 1 1", "insertedTracks 1 1",
                       "updated 1 {271}", "updated 0 {271}"}));
    EXPECT_EQ(store.track(0).origin.points.size(), 4);
    EXPECT_EQ(store.track(0).origin.alarmEvents.front().pointIndex, 3);
    orvexcore::Track sameClass = track(1, 0.2, 1);
    sameClass.objectClass = orvexcore::ObjectClass::CAR;
    client.push("tracks", tracksMessage({sameClass}));
    EXPECT_EQ(recorder.take(), (Events {"updated 0 {260,261}"}));
    client.push("tracks", tracksMessage({}));
    EXPECT_TRUE(recorder.take().empty());

    // Removing the flagged row flags the next best; unknown identities are skipped.
    client.push("removetracks", removeMessage({track(2).id, track(7).id}));
    EXPECT_EQ(recorder.take(), (Events {"aboutToRemove 1", "removed 1", "updated 0 {271}"}));
    client.push("removetracks", removeMessage({track(7).id}));
    EXPECT_TRUE(recorder.take().empty());

    // A broken message changes nothing; the dispatcher logs it.
    client.push("tracks", QJsonObject {{"other", 1}});
    client.push("tracks", QJsonObject {{"tracks", QJsonArray {QJsonObject {{"id", 1}}}}});
    EXPECT_EQ(client.pushFailures().size(), 2);
    EXPECT_EQ(store.count(), 1);
    EXPECT_TRUE(recorder.take().empty());

    store.setPriority(orvexcore::PriorityMode::NONE, 0);
    EXPECT_EQ(recorder.take(), (Events {"updated 0 {271}"}));
}

TEST_F(BroadcastStoreTest, FirstNFlagsTheHighestScores)
{
    BroadcastArchiveTrackProviderImpl store(&client);
    store.setPriority(orvexcore::PriorityMode::FIRST_N, 3);
    client.push("tracks", tracksMessage({track(1, 0.9), track(2, 0.5), track(3, 0.7), track(4, 0.1), track(5, 0.8)}));
    std::vector<bool> flags;
    for (int row = 0; row < store.count(); ++row)
        flags.push_back(store.track(row).priorityFlag);
    EXPECT_EQ(flags, (std::vector<bool> {true, false, true, false, true}));
}

TEST_F(BroadcastStoreTest, UnsubscribesWhenDestroyed)
{
    {
        BroadcastArchiveTrackProviderImpl store(&client);
        EXPECT_TRUE(client.subscribed("tracks"));
        EXPECT_TRUE(client.subscribed("removetracks"));
    }
    EXPECT_FALSE(client.subscribed("tracks"));
    EXPECT_FALSE(client.subscribed("removetracks"));
    // A later store subscribes again without a duplicate handler.
    BroadcastArchiveTrackProviderImpl again(&client);
    client.push("tracks", tracksMessage({track(1)}));
    EXPECT_EQ(again.count(), 1);
}

TEST_F(BroadcastStoreTest, ModelSetMarksPriorityFromTheSettingsAndResets)
{
    settings.setPriorityMode(orvexcore::PriorityMode::FIRST);
    BroadcastArchiveTrackProviderImpl store(&client);
    ArchiveTracksModel model(&store);
    orvex::archive::frontend::ArchiveBroadcastTracksModelsQml sets(&model, &store, &unitModel, settings);
    auto* targets = qobject_cast<QAbstractItemModel*>(sets.targetModel());
    auto* info = qobject_cast<QAbstractItemModel*>(sets.infoModel());
    QAbstractItemModelTester targetsTester(targets, QAbstractItemModelTester::FailureReportingMode::Fatal);

    // The mode held when the set was built marks the best track at once.
    client.push("tracks", tracksMessage({track(1, 0.2), track(2, 0.6)}));
    EXPECT_FALSE(store.track(0).priorityFlag);
    EXPECT_TRUE(store.track(1).priorityFlag);
    EXPECT_EQ(targets->rowCount(), 2);

    settings.setPriorityMode(orvexcore::PriorityMode::FIRST_N);
    settings.setPriorityCount(2);
    EXPECT_TRUE(store.track(0).priorityFlag);
    settings.setPriorityMode(orvexcore::PriorityMode::NONE);
    EXPECT_FALSE(store.track(1).priorityFlag);

    orvex::archive::frontend::ArchiveTargetSelectionQml selection(&store);
    QSignalSpy updated(&store, &ArchiveTrackObjectsProvider::updated);
    selection.selectTrack(track(9).id);
    EXPECT_EQ(updated.count(), 0);

    QSignalSpy reset(targets, &QAbstractItemModel::modelReset);
    sets.reset();
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(targets->rowCount(), 0);
    EXPECT_EQ(info->rowCount(), 0);
}

TEST(FilteredArchiveTrackStore, PresentsArchivedTracksAsCached)
{
    orvexcore::FixedUnitInfoManager units;
    oculon::FilteredArchiveTrackObjectsProviderImpl store(&units);
    oculon::TrackObjectsProvider& live = store;
    std::vector<std::string> events;
    QObject::connect(&live, &oculon::TrackObjectsProvider::aboutToInsert,
                     [&](int row) { events.push_back("aboutToInsert " + std::to_string(row)); });
    QObject::connect(&live, &oculon::TrackObjectsProvider::inserted,
                     [&](int row) { events.push_back("inserted " + std::to_string(row)); });
    QObject::connect(&live, &oculon::TrackObjectsProvider::aboutToReset, [&] { events.push_back("aboutToReset"); });
    QObject::connect(&live, &oculon::TrackObjectsProvider::resetCompleted, [&] { events.push_back("resetCompleted"); });

    live.setTracks({track(1), track(2)});
    live.addTracks({track(3), track(4), track(5)});
    EXPECT_EQ(events,
              (Events {"aboutToReset", "resetCompleted", "aboutToInsert 2", "inserted 2", "aboutToInsert 3",
                       "inserted 3", "aboutToInsert 4", "inserted 4"}));
    ASSERT_EQ(live.count(), 5);
    for (int row = 0; row < live.count(); ++row) {
        const TrackObject& object = live.track(row);
        EXPECT_TRUE(object.cached);
        EXPECT_FALSE(object.selected || object.priorityFlag || object.camera || object.hasDerivative);
        EXPECT_EQ(object.deviceUnitType, orvexcore::DeviceUnitType::UNDEFINED);
    }
    // Rows set in one reset are found by identity like appended ones.
    EXPECT_EQ(live.index(track(2).id), 1);
    live.setTracks({});
    EXPECT_EQ(live.count(), 0);
}

} // namespace zelttest
