#include "TrackTestData.h"

#include <core/devices/FixedUnitInfoManager.h>
#include <frontend/CompositeFiltrationProxyModel.h>
#include <frontend/devices/DeviceUnitInfoModel.h>
#include <frontend/targets/filters/TargetFilters.h>
#include <frontend/tracks/BaseTrackObjectsProviderImpl.h>
#include <frontend/tracks/TracksModel.h>
#include <frontend/tracks/TracksModelsQml.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace zelttest {

using oculon::CompositeFiltrationProxyModel;
using oculon::TargetHighlight;
using oculon::TrackObjectsProvider;
using orvexcore::DeviceUnitType;
using orvexcore::ObjectClass;
using Filter = CompositeFiltrationProxyModel::Filter;
using Result = Filter::Result;

namespace {

const Result A = Filter::ACCEPTED;
const Result I = Filter::INTERMEDIATE;
const Result R = Filter::REJECTED;

/// One row's values by role.
class RowHolder : public oculon::ModelDataHolder
{
public:
    explicit RowHolder(QHash<int, QVariant> values)
        : m_values(std::move(values))
    {
    }
    QVariant operator[](int role) const override { return m_values.value(role); }

private:
    QHash<int, QVariant> m_values;
};

const int dataRole = 258;
const int cachedRole = 266;
const int priorityRole = 264;
const int selectedRole = 263;
const int derivativeRole = 270;

QVariantMap itemOf(const QString& unit, std::optional<int> objectClass)
{
    orvexcore::TrackId id;
    id.unit = unit;
    QVariantMap item {{"id", QVariant::fromValue(id)}};
    if (objectClass)
        item.insert("objectClass", *objectClass);
    return item;
}

} // namespace

class UnitsFixture
{
public:
    UnitsFixture()
    {
        units.setInfos({{DeviceUnitType::RADAR, "R", "radar"},
                        {DeviceUnitType::CAMERA, "C", "camera"},
                        {DeviceUnitType::COMBINER, "X", "combiner"}});
    }
    orvexcore::FixedUnitInfoManager units;
    DeviceUnitInfoModel model {&units};
};

TEST(TargetFilters, DeviceUnitTypeTable)
{
    UnitsFixture fixture;
    struct Case
    {
        std::map<DeviceUnitType::Value, bool> checks;
        QString unit;
        bool hasDerivative;
        Result expected;
    };
    const DeviceUnitType::Value radar = DeviceUnitType::RADAR, camera = DeviceUnitType::CAMERA,
                                undefined = DeviceUnitType::UNDEFINED;
    const std::vector<Case> cases {
        {{{radar, false}, {camera, true}}, "radar", false, R},
        {{{radar, false}, {camera, true}}, "camera", false, I},
        {{{radar, false}, {camera, true}}, "combiner", false, I},
        // Automatic source mode: only the derivative flag counts.
        {{{undefined, true}, {radar, false}}, "radar", false, I},
        {{{undefined, true}, {radar, false}}, "radar", true, R},
        {{{undefined, true}, {radar, false}}, "camera", true, R},
        // An unknown unit is UNDEFINED.
        {{{undefined, false}}, "nobody", false, R},
        {{{undefined, false}}, "nobody", true, R},
        {{}, "nobody", false, I},
        {{{undefined, false}, {radar, true}}, "radar", true, I},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        oculon::TargetDeviceUnitTypeFilter filter(&c.checks, &fixture.model, derivativeRole, dataRole);
        const RowHolder row({{dataRole, itemOf(c.unit, 100)}, {derivativeRole, c.hasDerivative}});
        EXPECT_EQ(filter.run(row), c.expected) << "case " << i;
    }
    // A unit that joins the list later changes the verdict at the next run.
    const std::map<DeviceUnitType::Value, bool> checks {{radar, false}};
    oculon::TargetDeviceUnitTypeFilter filter(&checks, &fixture.model, derivativeRole, dataRole);
    const RowHolder row({{dataRole, itemOf("late", 100)}});
    EXPECT_EQ(filter.run(row), I);
    fixture.units.setInfos({{DeviceUnitType::RADAR, "R", "late"}});
    EXPECT_EQ(filter.run(row), R);
    // Without an information map the identity is empty: an unknown unit.
    const std::map<DeviceUnitType::Value, bool> hideUndefined {{undefined, false}};
    oculon::TargetDeviceUnitTypeFilter strict(&hideUndefined, &fixture.model, derivativeRole, dataRole);
    EXPECT_EQ(strict.run(RowHolder({})), R);
}

TEST(TargetFilters, ObjectClassCachedHighlightAndSelectionTables)
{
    const std::map<ObjectClass::Value, bool> classes {{ObjectClass::DRONE, false}, {ObjectClass::CAR, true}};
    oculon::TargetObjectClassFilter classFilter(&classes, dataRole);
    EXPECT_EQ(classFilter.run(RowHolder({{dataRole, itemOf("r", ObjectClass::DRONE)}})), R);
    EXPECT_EQ(classFilter.run(RowHolder({{dataRole, itemOf("r", ObjectClass::CAR)}})), I);
    EXPECT_EQ(classFilter.run(RowHolder({{dataRole, itemOf("r", ObjectClass::HUMAN)}})), I) << "no entry";
    EXPECT_EQ(classFilter.run(RowHolder({{dataRole, itemOf("r", std::nullopt)}})), I) << "no class";
    EXPECT_EQ(classFilter.run(RowHolder({})), I) << "no information map";

    struct FlagCase
    {
        QVariant flag;
        Result live;   // cached filter built with false
        Result cached; // built with true
        Result selection;
    };
    const std::vector<FlagCase> flags {
        {true, R, I, A},
        {false, I, R, I},
        {QVariant(), I, R, I},
    };
    const oculon::TargetCachedFilter liveOnly(false, cachedRole);
    const oculon::TargetCachedFilter cachedOnly(true, cachedRole);
    const oculon::TargetSelectionFilter selection(selectedRole);
    for (const FlagCase& c : flags) {
        QHash<int, QVariant> values;
        if (c.flag.isValid())
            values = {{cachedRole, c.flag}, {selectedRole, c.flag}};
        const RowHolder row(values);
        EXPECT_EQ(liveOnly.run(row), c.live) << c.flag.toString().toStdString();
        EXPECT_EQ(cachedOnly.run(row), c.cached) << c.flag.toString().toStdString();
        EXPECT_EQ(selection.run(row), c.selection) << c.flag.toString().toStdString();
    }

    struct HighlightCase
    {
        TargetHighlight::Value mode;
        Result priority;
        Result plain;
    };
    const std::vector<HighlightCase> highlights {
        {TargetHighlight::ALL, A, A},
        {TargetHighlight::BY_PRIORITY, A, I},
        {TargetHighlight::NONE, I, I},
        {TargetHighlight::COUNT, I, I},
        {static_cast<TargetHighlight::Value>(7), I, I},
    };
    TargetHighlight::Value mode = TargetHighlight::NONE;
    const oculon::TargetHighlightFilter highlight(&mode, priorityRole);
    for (const HighlightCase& c : highlights) {
        // The same filter reads the mode anew on every run.
        mode = c.mode;
        EXPECT_EQ(highlight.run(RowHolder({{priorityRole, true}})), c.priority) << int(c.mode);
        EXPECT_EQ(highlight.run(RowHolder({{priorityRole, false}})), c.plain) << int(c.mode);
    }
}

namespace {

/// Answers a fixed verdict and writes its name down when asked.
class ScriptedFilter : public Filter
{
public:
    ScriptedFilter(std::string name, Result result, std::vector<std::string>* calls, int role = 0)
        : m_name(std::move(name))
        , m_result(result)
        , m_calls(calls)
        , m_role(role)
    {
    }
    Result run(const oculon::ModelDataHolder& modelData) const override
    {
        m_calls->push_back(m_name);
        if (m_role)
            modelData[m_role];
        return m_result;
    }

private:
    std::string m_name;
    Result m_result;
    std::vector<std::string>* m_calls;
    int m_role;
};

/// Counts every data() call by role; can always fetch more.
class CountingModel : public QStandardItemModel
{
public:
    using QStandardItemModel::QStandardItemModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        ++reads[role];
        return QStandardItemModel::data(index, role);
    }
    bool canFetchMore(const QModelIndex&) const override { return true; }
    mutable std::map<int, int> reads;
};

bool accepts(CompositeFiltrationProxyModel::Filters filters, bool defaultResult)
{
    QStandardItemModel source;
    source.appendRow(new QStandardItem("row"));
    CompositeFiltrationProxyModel proxy(std::move(filters), defaultResult);
    proxy.setSourceModel(&source);
    return proxy.rowCount() == 1;
}

} // namespace

TEST(CompositeFiltrationProxyModel, OrderTiesAndDefault)
{
    std::vector<std::string> calls;
    auto filter = [&calls](const char* name, Result result) {
        return std::make_shared<ScriptedFilter>(name, result, &calls);
    };

    EXPECT_TRUE(accepts({}, true));
    EXPECT_FALSE(accepts({}, false));
    EXPECT_FALSE(accepts({{1, filter("reject", R)}, {2, filter("accept", A)}}, true));
    EXPECT_TRUE(accepts({{2, filter("reject", R)}, {1, filter("accept", A)}}, false));
    EXPECT_TRUE(accepts({{1, filter("a", I)}, {2, filter("b", I)}}, true));
    EXPECT_FALSE(accepts({{1, filter("a", I)}, {2, filter("b", I)}}, false));

    // Equal keys run in insertion order; a decision skips everything after it.
    calls.clear();
    CompositeFiltrationProxyModel::Filters filters;
    filters.insert({2, filter("late", A)});
    filters.insert({1, filter("first", I)});
    filters.insert({1, filter("second", R)});
    filters.insert({1, filter("third", A)});
    EXPECT_FALSE(accepts(filters, true));
    EXPECT_EQ(calls, (std::vector<std::string> {"first", "second"}));
}

TEST(CompositeFiltrationProxyModel, ReadsEachRoleOncePerRowAndNeverFetchesMore)
{
    std::vector<std::string> calls;
    CountingModel source;
    for (int i = 0; i < 3; ++i)
        source.appendRow(new QStandardItem(QString::number(i)));
    CompositeFiltrationProxyModel proxy(
        {{1, std::make_shared<ScriptedFilter>("a", I, &calls, dataRole)},
         {1, std::make_shared<ScriptedFilter>("b", I, &calls, dataRole)},
         {2, std::make_shared<ScriptedFilter>("c", I, &calls, priorityRole)},
         {2, std::make_shared<ScriptedFilter>("d", I, &calls, dataRole)}},
        true);
    proxy.setSourceModel(&source);
    EXPECT_EQ(proxy.rowCount(), 3);
    EXPECT_EQ(source.reads[dataRole], 3);
    EXPECT_EQ(source.reads[priorityRole], 3);
    EXPECT_TRUE(source.canFetchMore(QModelIndex()));
    EXPECT_FALSE(proxy.canFetchMore(QModelIndex()));
    EXPECT_FALSE(proxy.canFetchMore(proxy.index(0, 0)));
    EXPECT_TRUE(proxy.dynamicSortFilter());
}

TEST(DeviceUnitInfoModel, RowsFollowAnnouncementsAndQuestionsGoToTheProvider)
{
    orvexcore::FixedUnitInfoManager units;
    units.setInfos({{DeviceUnitType::CAMERA, "", "cam"}});
    DeviceUnitInfoModel model(&units);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.rowCount(), 0) << "the rows wait for the next announcement";
    EXPECT_EQ(model.typeById("cam"), DeviceUnitType::CAMERA);
    EXPECT_EQ(model.typeById("nobody"), DeviceUnitType::UNDEFINED);
    EXPECT_EQ(model.description("cam"), "Camera ()");
    EXPECT_TRUE(model.description("nobody").isNull());

    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    units.setInfos({{DeviceUnitType::COMBINER, "X1", "comb"}});
    units.setInfos({{DeviceUnitType::COMBINER, "X1", "comb"}});
    EXPECT_EQ(resets.count(), 2);
    ASSERT_EQ(model.rowCount(), 1);
    const QVariant type = model.data(model.index(0), DeviceUnitInfoModel::TypeRole);
    EXPECT_EQ(type.userType(), QMetaType::Int);
    EXPECT_EQ(type.toInt(), 2);
    EXPECT_EQ(model.data(model.index(0), DeviceUnitInfoModel::ModelRole).toString(), "X1");
    EXPECT_EQ(model.data(model.index(0), DeviceUnitInfoModel::IdRole).toString(), "comb");
    EXPECT_FALSE(model.data(model.index(0), Qt::DisplayRole).isValid());
    EXPECT_EQ(model.roleNames().size(), 3);
}

class ViewsTrackStore : public oculon::BaseTrackObjectsProviderImpl
{
public:
    using BaseTrackObjectsProviderImpl::BaseTrackObjectsProviderImpl;
    using BaseTrackObjectsProviderImpl::count;
    using BaseTrackObjectsProviderImpl::processRemove;
    using BaseTrackObjectsProviderImpl::processTracks;
    using BaseTrackObjectsProviderImpl::toggleSelection;
    using BaseTrackObjectsProviderImpl::track;
};

namespace {

orvexcore::Track classed(int source, ObjectClass::Value objectClass, double score = 0, int alarms = 0,
                         const QString& unit = "radar")
{
    orvexcore::Track track = makeTrack(source, QString::number(source), unit, "d1", score, 2, alarms);
    track.objectClass = objectClass;
    return track;
}

} // namespace

class TrackViewsTest : public ::testing::Test
{
protected:
    TrackViewsTest()
    {
        fixture.units.setInfos({{DeviceUnitType::RADAR, "R", "radar"}, {DeviceUnitType::CAMERA, "C", "camera"}});
    }

    void build()
    {
        views = std::make_unique<oculon::OculonTracksModelsQml>(&store, &model, &fixture.model, settings);
        for (QObject* view : {views->targetModel(), views->infoModel(), views->trackModel(), views->cachedModel()})
            testers.push_back(std::make_unique<QAbstractItemModelTester>(
                qobject_cast<QAbstractItemModel*>(view), QAbstractItemModelTester::FailureReportingMode::Fatal));
    }

    static std::vector<int> sources(QObject* view)
    {
        auto* model = qobject_cast<QAbstractItemModel*>(view);
        std::vector<int> result;
        for (int i = 0; i < model->rowCount(); ++i)
            result.push_back(
                model->data(model->index(i, 0), TrackObjectsProvider::UidRole).value<orvexcore::TrackId>().source);
        std::sort(result.begin(), result.end());
        return result;
    }

    struct Membership
    {
        std::vector<int> target, info, track, cached;
        bool operator==(const Membership& o) const
        {
            return target == o.target && info == o.info && track == o.track && cached == o.cached;
        }
    };
    Membership membership() const
    {
        return {sources(views->targetModel()), sources(views->infoModel()), sources(views->trackModel()),
                sources(views->cachedModel())};
    }

    void select(int source)
    {
        store.toggleSelection(store.track(*indexOf(source)).origin.id);
    }
    std::optional<int> indexOf(int source)
    {
        for (int i = 0; i < store.count(); ++i)
            if (store.track(i).origin.id.source == source)
                return i;
        return std::nullopt;
    }

    UnitsFixture fixture;
    ViewsTrackStore store {&fixture.units, "Device"};
    oculon::TracksModel model {&store};
    oculon::TargetDisplaySettings display;
    std::map<DeviceUnitType::Value, bool> unitChecks {{DeviceUnitType::RADAR, true},
                                                      {DeviceUnitType::CAMERA, false}};
    std::map<ObjectClass::Value, bool> classChecks {{ObjectClass::DRONE, true}, {ObjectClass::CAR, true}};
    oculon::TracksDisplaySettingsQml settings {&display, &unitChecks, &classChecks};
    std::unique_ptr<oculon::OculonTracksModelsQml> views;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
};

TEST_F(TrackViewsTest, MembershipFollowsTracksAndSettings)
{
    build();
    EXPECT_EQ(membership(), Membership()) << "an empty source gives four empty views";
    const QObject* target = views->targetModel();

    // 1 drone (top score, alarm), 2 car, 3 human (no class entry), 4 camera unit's track.
    store.processTracks("d1", {classed(1, ObjectClass::DRONE, 9, 1), classed(2, ObjectClass::CAR, 5),
                               classed(3, ObjectClass::HUMAN, 1), classed(4, ObjectClass::CAR, 0, 0, "camera")});
    EXPECT_EQ(membership(), (Membership {{1, 2, 3}, {}, {}, {}}));

    settings.setPriorityMode(orvexcore::PriorityMode::FIRST);
    settings.setInfoHighlight(TargetHighlight::BY_PRIORITY);
    EXPECT_EQ(membership(), (Membership {{1, 2, 3}, {1}, {}, {}}));
    settings.setTrackHighlight(TargetHighlight::ALL);
    select(2);
    EXPECT_EQ(membership(), (Membership {{1, 2, 3}, {1, 2}, {1, 2, 3}, {}}));

    // A selected track whose class is switched off is in no view.
    settings.setVisibleForObjectClass(ObjectClass::CAR, false);
    EXPECT_EQ(membership(), (Membership {{1, 3}, {1}, {1, 3}, {}}));
    settings.setVisibleForObjectClass(ObjectClass::CAR, true);
    settings.setVisibleForDeviceUnitType(DeviceUnitType::CAMERA, true);
    EXPECT_EQ(membership(), (Membership {{1, 2, 3, 4}, {1, 2}, {1, 2, 3, 4}, {}}));

    // A removed track with alarms is cached: in the cached view only while selected.
    store.processRemove(removeMessage({store.track(*indexOf(1)).origin.id}), true);
    EXPECT_EQ(membership(), (Membership {{2, 3, 4}, {2}, {2, 3, 4}, {}}));
    select(1);
    EXPECT_EQ(membership(), (Membership {{2, 3, 4}, {2}, {2, 3, 4}, {1}}));
    select(1);
    EXPECT_EQ(membership(), (Membership {{2, 3, 4}, {2}, {2, 3, 4}, {}}));

    // Info highlight NONE: the selected tracks of the target view only.
    settings.setInfoHighlight(TargetHighlight::NONE);
    EXPECT_EQ(membership(), (Membership {{2, 3, 4}, {2}, {2, 3, 4}, {}}));
    select(2);
    EXPECT_EQ(membership(), (Membership {{2, 3, 4}, {}, {2, 3, 4}, {}}));

    views->reset();
    EXPECT_EQ(membership(), Membership());
    store.processTracks("d1", {classed(5, ObjectClass::DRONE)});
    EXPECT_EQ(membership(), (Membership {{5}, {}, {5}, {}}));
    EXPECT_EQ(views->targetModel(), target) << "the views never change";
}

TEST_F(TrackViewsTest, SettingsInvalidateOnlyTheViewsThatDependOnThem)
{
    build();
    store.processTracks("d1", {classed(1, ObjectClass::DRONE, 1), classed(2, ObjectClass::CAR, 2)});
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (QObject* view : {views->targetModel(), views->infoModel(), views->trackModel(), views->cachedModel()})
        spies.push_back(std::make_unique<QSignalSpy>(view, SIGNAL(layoutChanged())));
    auto counts = [&spies] {
        std::vector<int> result;
        for (auto& spy : spies) {
            result.push_back(spy->count());
            spy->clear();
        }
        return result;
    };

    settings.setInfoHighlight(TargetHighlight::ALL);
    EXPECT_EQ(counts(), (std::vector<int> {0, 1, 0, 0}));
    settings.setTrackHighlight(TargetHighlight::BY_PRIORITY);
    EXPECT_EQ(counts(), (std::vector<int> {0, 0, 1, 0}));
    settings.setVisibleForDeviceUnitType(DeviceUnitType::RADAR, true);
    EXPECT_EQ(counts(), (std::vector<int> {1, 1, 1, 0}));
    settings.setVisibleForObjectClass(ObjectClass::DRONE, false);
    EXPECT_EQ(counts(), (std::vector<int> {1, 1, 1, 0}));
    settings.setPriorityMode(orvexcore::PriorityMode::FIRST_N);
    settings.setPriorityCount(2);
    EXPECT_EQ(counts(), (std::vector<int> {0, 0, 0, 0}));
    EXPECT_TRUE(store.track(0).priorityFlag && store.track(1).priorityFlag) << "count and mode reach the store";
    settings.setPriorityMode(orvexcore::PriorityMode::FIRST);
    EXPECT_FALSE(store.track(0).priorityFlag);
    EXPECT_TRUE(store.track(1).priorityFlag);
}

TEST_F(TrackViewsTest, SavedPriorityHoldsFromTheStart)
{
    display.priorityMode = orvexcore::PriorityMode::FIRST;
    store.processTracks("d1", {classed(1, ObjectClass::DRONE, 1), classed(2, ObjectClass::CAR, 2)});
    EXPECT_FALSE(store.track(1).priorityFlag);
    build();
    EXPECT_FALSE(store.track(0).priorityFlag);
    EXPECT_TRUE(store.track(1).priorityFlag);
}

TEST_F(TrackViewsTest, AMergeChangesOneRowPerChangedTrackInEveryView)
{
    display.trackHighlight = TargetHighlight::ALL;
    build();
    store.processTracks("d1", {classed(1, ObjectClass::DRONE), classed(2, ObjectClass::CAR), classed(3, ObjectClass::CAR)});
    auto* target = qobject_cast<QAbstractItemModel*>(views->targetModel());
    auto* track = qobject_cast<QAbstractItemModel*>(views->trackModel());
    QSignalSpy targetChanges(target, &QAbstractItemModel::dataChanged);
    QSignalSpy trackChanges(track, &QAbstractItemModel::dataChanged);
    QSignalSpy resets(target, &QAbstractItemModel::modelReset);
    QSignalSpy layouts(target, &QAbstractItemModel::layoutChanged);
    QSignalSpy inserts(target, &QAbstractItemModel::rowsInserted);
    QSignalSpy removals(target, &QAbstractItemModel::rowsRemoved);

    orvexcore::Track moved = classed(1, ObjectClass::DRONE);
    moved.points.append(moved.points.last());
    orvexcore::Track third = classed(3, ObjectClass::CAR);
    third.points.append(third.points.last());
    store.processTracks("d1", {moved, third});

    ASSERT_EQ(targetChanges.count(), 2);
    for (const auto& change : targetChanges)
        EXPECT_EQ(change.at(0).toModelIndex().row(), change.at(1).toModelIndex().row());
    EXPECT_EQ(trackChanges.count(), 2);
    EXPECT_EQ(resets.count() + layouts.count() + inserts.count() + removals.count(), 0);
}

} // namespace zelttest
