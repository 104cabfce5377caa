#include "AlarmTestSupport.h"
#include "EventLoop.h"

#include <frontend/alarms/AlarmDisplayParams.h>
#include <frontend/alarms/AlarmModel.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelttest {

using oculon::AlarmDisplayParams;
using oculon::AlarmModel;
using orvexcore::AlarmLevel;
using orvexcore::ObjectClass;

class AlarmModelsTest : public ::testing::Test
{
protected:
    AlarmModelsTest()
    {
        AlarmDisplayParams::registerTypes();
        units.setInfos({{orvexcore::DeviceUnitType::RADAR, "R", "r1"}});
        params.setCount(100);
        params.setHighlightDuration(3000);
    }

    /// Sources of the rows the final model shows, in its order.
    std::vector<int> shown()
    {
        std::vector<int> list;
        QAbstractItemModel* model = qobject_cast<QAbstractItemModel*>(facade.model());
        for (int i = 0; i < model->rowCount(); ++i)
            list.push_back(model->data(model->index(i, 0), Qt::DisplayRole).toMap()["id"].value<orvexcore::TrackId>().source);
        return list;
    }

    oculon::TrackObjectsProvider& provider() { return store; }

    QTemporaryDir dir;
    orvexcore::FixedUnitInfoManager units;
    AlarmTrackStore store {&units, "Device"};
    oculon::AlarmObjectsProvider journal {&store, dir.filePath("alarms.json")};
    AlarmDisplayParams params;
    oculon::AlarmQml facade {&journal, &params};
};

TEST_F(AlarmModelsTest, DisplayParamsAnnounceOnlyChanges)
{
    QSignalSpy count(&params, &AlarmDisplayParams::countChanged);
    QSignalSpy classes(&params, &AlarmDisplayParams::objectClassesChanged);
    params.setCount(100);
    params.setCount(20);
    params.setObjectClasses({ObjectClass::CAR, ObjectClass::DRONE});
    params.setObjectClasses({ObjectClass::CAR, ObjectClass::DRONE});
    params.setObjectClasses({ObjectClass::DRONE, ObjectClass::CAR});
    EXPECT_EQ(count.count(), 1);
    EXPECT_EQ(classes.count(), 2) << "another order is a change";
    EXPECT_EQ(facade.displayParams(), &params);
}

TEST_F(AlarmModelsTest, ListModelRowsAndMarks)
{
    AlarmModel model(&journal);
    // No QAbstractItemModelTester here: the display role carries a map, which the tester refuses.
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(facade.unreadCount(), 0);
    auto flat = alarmTrack(2, 1, {alarmEvent(5, 0)});
    flat.points[0].coord = QGeoCoordinate(55.5, 37.25);
    store.processTracks("d1", {alarmTrack(1, 1, {alarmEvent(1, 0)}), flat});
    ASSERT_EQ(model.rowCount(), 2);

    const QVariantMap first = model.data(model.index(0, 0), Qt::DisplayRole).toMap();
    EXPECT_EQ(first.keys(), (QStringList {"coordinate", "id", "level", "objectClass", "timestamp", "unread"}));
    EXPECT_EQ(first["level"].toInt(), 2);
    EXPECT_EQ(first["objectClass"].toInt(), 100);
    EXPECT_EQ(first["coordinate"].toString().split(',').size(), 3);
    EXPECT_EQ(model.data(model.index(1, 0), Qt::DisplayRole).toMap()["coordinate"].toString().split(',').size(), 2);
    EXPECT_EQ(first["timestamp"].toString(),
              alarmEvent(1).timestamp.toLocalTime().toString("hh:mm:ss dd.MM.yyyy"));
    EXPECT_EQ(model.data(model.index(0, 0), AlarmModel::SortRole).toDateTime(), alarmEvent(1).timestamp);
    EXPECT_EQ(model.roleNames(), (QHash<int, QByteArray> {{0, "alarm"}, {258, "unread"}, {260, "selected"}}));

    // Marks written through what QML sees reach the journal and the unread count.
    auto* shown = qobject_cast<QAbstractItemModel*>(facade.model());
    ASSERT_EQ(shown->rowCount(), 2);
    QSignalSpy unread(&facade, &oculon::AlarmQml::unreadCountChanged);
    QSignalSpy changed(shown, &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(shown->setData(shown->index(0, 0), false, AlarmModel::SetUnreadRole));
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(unread.count(), 1);
    EXPECT_EQ(unread[0][0].toInt(), 1);
    EXPECT_TRUE(shown->setData(shown->index(0, 0), false, AlarmModel::SetUnreadRole));
    EXPECT_EQ(changed.count(), 1) << "an unchanged mark emits nothing";
    for (int role : {int(AlarmModel::AlarmRole), int(AlarmModel::SortRole), 0})
        EXPECT_FALSE(shown->setData(shown->index(0, 0), true, role));
    EXPECT_FALSE(shown->setData(shown->index(2, 0), true, AlarmModel::SelectedRole));

    EXPECT_TRUE(shown->setData(shown->index(1, 0), true, AlarmModel::SelectedRole));
    EXPECT_TRUE(provider().track(1).selected) << "a selected row selects its track";
    facade.unselectAll();
    EXPECT_FALSE(provider().track(1).selected);
    facade.markAllUnread();
    EXPECT_EQ(facade.unreadCount(), 2);
}

TEST_F(AlarmModelsTest, FilterOrderAndLimit)
{
    params.setObjectClasses({ObjectClass::DRONE, ObjectClass::CAR});
    params.setLevels({AlarmLevel::MEDIUM, AlarmLevel::HIGH});
    auto* model = qobject_cast<QAbstractItemModel*>(facade.model());
    // Arrival order differs from time order; 3 went down, 4 is a tree, 5 is critical.
    store.processTracks(
        "d1", {alarmTrack(1, 1, {alarmEvent(30, 0)}), alarmTrack(2, 1, {alarmEvent(10, 0, AlarmLevel::MEDIUM)}),
               alarmTrack(3, 1, {alarmEvent(5, 0, AlarmLevel::MEDIUM, AlarmLevel::HIGH)}),
               alarmTrack(4, 1, {alarmEvent(6, 0, AlarmLevel::HIGH, AlarmLevel::NONE, ObjectClass::TREE)}),
               alarmTrack(5, 1, {alarmEvent(7, 0, AlarmLevel::CRITICAL)}),
               alarmTrack(6, 1, {alarmEvent(10, 0, AlarmLevel::HIGH, AlarmLevel::NONE, ObjectClass::CAR)})});
    spinEventLoop(20);
    EXPECT_EQ(shown(), (std::vector<int> {2, 6, 1})) << "equal times keep the journal's order";
    params.setLevels({});
    params.setObjectClasses({});
    EXPECT_EQ(shown(), (std::vector<int> {4, 5, 2, 6, 1}));

    params.setCount(2);
    EXPECT_EQ(shown(), (std::vector<int> {6, 1}));
    store.processTracks("d1", {alarmTrack(7, 1, {alarmEvent(40, 0)})});
    EXPECT_EQ(shown(), (std::vector<int> {6, 1, 7})) << "a new row is shown at once";
    spinEventLoop(20);
    EXPECT_EQ(shown(), (std::vector<int> {1, 7})) << "the oldest leaves on the next turn";
    // Rows taken out of the journal (its track's leaving the store takes none).
    journal.removeAlarmEvents(alarmTrack(7, 0).id);
    spinEventLoop(20);
    EXPECT_EQ(shown(), (std::vector<int> {6, 1}));
    params.setCount(0);
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(facade.unreadCount(), 6) << "the unread count ignores filter and limit";
}

} // namespace zelttest
