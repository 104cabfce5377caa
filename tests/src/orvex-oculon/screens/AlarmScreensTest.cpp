#include "QtMessageCapture.h"
#include "ScreenGrab.h"
#include "TestSupport.h"

#include <QTest>
#include <QmlRegistrations.h>
#include <ZoneAlarmWiring.h>

#include <core/devices/FixedUnitInfoManager.h>
#include <core/properties/QmlSafeHolder.h>
#include <core/tracks/ObjectClass.h>
#include <frontend/alarms/AlarmDisplayParams.h>
#include <frontend/alarms/AlarmObjectsProvider.h>
#include <frontend/tracks/BaseTrackObjectsProviderImpl.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <random>

namespace zelttest {

using orvexcore::AlarmLevel;
using orvexcore::ObjectClass;

namespace {

class ScreenTrackStore : public oculon::BaseTrackObjectsProviderImpl
{
public:
    using BaseTrackObjectsProviderImpl::BaseTrackObjectsProviderImpl;
    using BaseTrackObjectsProviderImpl::processTracks;
};

orvexcore::Track alarmTrack(int source, AlarmLevel::Value level, AlarmLevel::Value previous, ObjectClass::Value cls)
{
    orvexcore::Track track;
    track.id = {source, QStringLiteral("u%1").arg(source), QStringLiteral("r1"), QStringLiteral("d1")};
    orvexcore::TrackPoint point;
    point.coord = QGeoCoordinate(55.75, 37.6 + source * 0.001, 120);
    point.timestamp = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC).addSecs(source);
    track.points.append(point);
    orvexcore::AlarmEvent event;
    event.pointIndex = 0;
    event.previousLevel = previous;
    event.currentLevel = level;
    event.timestamp = point.timestamp;
    event.priorityScore = 0.5;
    event.objectClass = cls;
    track.alarmEvents.append(event);
    return track;
}

bool registered = false;

/// A toggle of the filter bar, in the bar's order, with the group and the value it filters.
struct Toggle
{
    const char* name;
    bool isClass;
    int value;
};

const std::vector<Toggle> barToggles {
    {"filterCar", true, ObjectClass::CAR},          {"filterDrone", true, ObjectClass::DRONE},
    {"filterFalseAlarm", true, ObjectClass::FALSE_ALARM}, {"filterHuman", true, ObjectClass::HUMAN},
    {"filterTruck", true, ObjectClass::TRUCK},      {"filterUndefined", true, ObjectClass::UNDEFINED},
    {"filterIncident", false, AlarmLevel::CRITICAL}, {"filterAlert", false, AlarmLevel::HIGH},
    {"filterWarning", false, AlarmLevel::MEDIUM}};

/// Every class a track may have, those without a toggle of the bar included.
const std::vector<ObjectClass::Value> everyClass {ObjectClass::DRONE, ObjectClass::CAR,   ObjectClass::TRUCK,
                                                  ObjectClass::HUMAN, ObjectClass::TREE,  ObjectClass::FALSE_ALARM,
                                                  ObjectClass::UNDEFINED};
const std::vector<AlarmLevel::Value> everyLevel {AlarmLevel::NONE, AlarmLevel::MEDIUM, AlarmLevel::HIGH,
                                                 AlarmLevel::CRITICAL};

/// An alarm the test gave the journal: its track's source number and its event.
struct Fed
{
    int source;
    ObjectClass::Value cls;
    AlarmLevel::Value level;
    AlarmLevel::Value previous;
};

QQuickItem* named(QQuickWindow& window, const char* name)
{
    return window.findChild<QQuickItem*>(QString::fromLatin1(name));
}

/// A click of the left button in the middle of \a item, as the operator's mouse gives it.
void click(QQuickWindow& window, QQuickItem* item)
{
    const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, centre);
}

/// Which toggles the bar shows on, in the bar's order.
std::vector<bool> shownOn(QQuickWindow& window)
{
    std::vector<bool> on;
    for (const Toggle& toggle : barToggles)
        on.push_back(named(window, toggle.name)->property("checked").toBool());
    return on;
}

QString describe(const std::vector<bool>& on)
{
    QStringList names;
    for (size_t i = 0; i < barToggles.size(); ++i)
        if (on[i])
            names << QString::fromLatin1(barToggles[i].name).mid(6);
    return names.isEmpty() ? QStringLiteral("none") : names.join(' ');
}

/// The source numbers of the alarms the list shows, in its order.
QList<int> listedRows(QQuickWindow& window)
{
    QList<int> sources;
    auto* model = named(window, "alarmList")->property("model").value<QAbstractItemModel*>();
    if (!model)
        return {-1};
    const int role = model->roleNames().key("alarm", -1);
    for (int row = 0; row < model->rowCount(); ++row) {
        const QVariantMap alarm = model->data(model->index(row, 0), role).toMap();
        sources << alarm.value("id").value<orvexcore::TrackId>().source;
    }
    return sources;
}

/// What the operator reads off the bar: in each group, the alarms of the values whose toggles are
/// on, and of every value when all of the group's toggles are on, as nothing of that group is
/// filtered out; never an alarm whose level went down. Oldest first, as \a fed runs.
QList<int> rowsTheBarShows(const std::vector<Fed>& fed, const std::vector<bool>& on)
{
    const auto passes = [&](bool isClass, int value) {
        bool all = true;
        bool its = false;
        for (size_t i = 0; i < barToggles.size(); ++i) {
            if (barToggles[i].isClass != isClass)
                continue;
            all = all && on[i];
            its = its || (on[i] && barToggles[i].value == value);
        }
        return all || its;
    };
    QList<int> sources;
    for (const Fed& alarm : fed)
        if (alarm.level >= alarm.previous && passes(true, alarm.cls) && passes(false, alarm.level))
            sources << alarm.source;
    return sources;
}

/// The window of the alarm widget over \a engine's alarms.
std::unique_ptr<QQuickWindow> widgetWindow(QQmlEngine& engine)
{
    engine.rootContext()->setContextProperty("objectClass", new orvexcore::QmlSafeHolder<ObjectClass>(&engine));
    QQmlComponent component(&engine);
    component.setData("import QtQuick 2.15\nimport QtQuick.Window 2.15\nimport QtQuick.Controls.Material 2.15\n"
                      "Window { width: 360; height: 640; color: 'white'\n"
                      "  AlarmEventsWidget { objectName: 'widget'; anchors.fill: parent } }",
                      QUrl("qrc:///alarms/AlarmScreensTest.qml"));
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
    EXPECT_TRUE(window) << component.errorString().toStdString();
    // The widget makes its contents a moment after it shows.
    if (window) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return named(*window, "filterWarning") != nullptr; }, 5000));
    }
    return window;
}

} // namespace

class AlarmScreensTest : public ::testing::Test
{
protected:
    AlarmScreensTest()
    {
        if (!registered) {
            qmlRegisterUncreatableTypes();
            registerQmlValueSingletons();
            registerTypes();
            qmlRegisterSingletonTypes();
            oculon::AlarmDisplayParams::registerTypes();
            registered = true;
        }
        units.setInfos({{orvexcore::DeviceUnitType::RADAR, "R", "r1"}});
    }

    /// The widget in a window of its own, over the journal with \a params.
    QQuickWindow* load(int count, const QList<ObjectClass::Value>& classes,
                       const QList<AlarmLevel::Value>& levels = {})
    {
        params.setCount(count);
        params.setHighlightDuration(3000);
        params.setObjectClasses(classes);
        params.setLevels(levels);
        if (!published) {
            oculon::publishAlarms(engine, &journal, &params);
            published = true;
        }
        window.reset();
        window = widgetWindow(engine);
        return window.get();
    }

    /// Gives the journal one alarm for each of \a fed, oldest first.
    void feed(const std::vector<Fed>& fed)
    {
        QList<orvexcore::Track> tracks;
        for (const Fed& alarm : fed)
            tracks.push_back(alarmTrack(alarm.source, alarm.level, alarm.previous, alarm.cls));
        store.processTracks("d1", tracks);
    }

    /// Clicks \a toggle with the mouse and gives \a expected the state the operator expects of it:
    /// flipped, or on still when it was the only one on of its group.
    void clickToggle(QQuickWindow& shown, const Toggle& toggle, std::vector<bool>& expected)
    {
        const size_t at = size_t(&toggle - barToggles.data());
        int onInGroup = 0;
        for (size_t i = 0; i < barToggles.size(); ++i)
            onInGroup += barToggles[i].isClass == toggle.isClass && expected[i];
        if (!(expected[at] && onInGroup == 1))
            expected[at] = !expected[at];
        click(shown, named(shown, toggle.name));
    }

    template<typename T = QQuickItem>
    T* find(const char* name)
    {
        return window->findChild<T*>(QString::fromLatin1(name));
    }

    QtMessageCapture messages;
    QTemporaryDir dir;
    orvexcore::FixedUnitInfoManager units;
    ScreenTrackStore store {&units, "Device"};
    oculon::AlarmObjectsProvider journal {&store, dir.filePath("alarms.json")};
    oculon::AlarmDisplayParams params;
    QQmlEngine engine;
    bool published = false;
    std::unique_ptr<QQuickWindow> window;
};

TEST_F(AlarmScreensTest, RowsOfEveryLevelMarksAndStoredChoices)
{
    store.processTracks("d1", {alarmTrack(1, AlarmLevel::NONE, AlarmLevel::NONE, ObjectClass::UNDEFINED),
                               alarmTrack(2, AlarmLevel::MEDIUM, AlarmLevel::NONE, ObjectClass::CAR),
                               alarmTrack(3, AlarmLevel::HIGH, AlarmLevel::MEDIUM, ObjectClass::DRONE),
                               alarmTrack(4, AlarmLevel::CRITICAL, AlarmLevel::HIGH, ObjectClass::HUMAN)});
    ASSERT_TRUE(load(150, {ObjectClass::CAR, ObjectClass::DRONE, ObjectClass::HUMAN, ObjectClass::UNDEFINED}));

    // The stored choices show: the count as an entry of its own, the class toggles as stored,
    // and every level toggle on over the stored empty level list, which shows every level.
    QQuickItem* sizeBox = find("sizeBox");
    ASSERT_TRUE(sizeBox) << messages.texts(QtWarningMsg).join('\n').toStdString();
    EXPECT_EQ(sizeBox->property("currentText").toString(), "150");
    EXPECT_TRUE(find("filterCar")->property("checked").toBool());
    EXPECT_FALSE(find("filterTruck")->property("checked").toBool());
    EXPECT_TRUE(find("filterIncident")->property("checked").toBool());
    EXPECT_TRUE(find("filterWarning")->property("checked").toBool());
    EXPECT_EQ(listedRows(*window), (QList<int> {1, 2, 3, 4}));
    EXPECT_EQ(params.count(), 150);
    EXPECT_EQ(params.getObjectClasses().size(), 4) << "loading the toggles changes nothing";
    EXPECT_TRUE(params.getLevels().isEmpty()) << "loading the toggles changes nothing";

    const QString shot = grabWindowScreen(*window, "alarm-screens", "alarm_widget_levels");
    EXPECT_FALSE(shot.isEmpty());

    // A click takes effect 300 ms later: read and selected; a double click does neither.
    auto* list = find<QQuickItem>("alarmList");
    ASSERT_TRUE(list);
    const auto rowCentre = [list](int row) {
        QQuickItem* item = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, row));
        return item ? item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint() : QPoint(-1, -1);
    };
    // The list runs oldest to newest: its row 3 is the journal's row 3, the critical alarm.
    QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, rowCentre(3));
    QTest::qWait(100);
    EXPECT_TRUE(journal.alarm(3).unread) << "not yet";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !journal.alarm(3).unread; }, 3000));
    EXPECT_TRUE(journal.alarm(3).selected);
    EXPECT_TRUE(static_cast<oculon::TrackObjectsProvider&>(store).track(3).selected);

    QTest::mouseDClick(window.get(), Qt::LeftButton, Qt::NoModifier, rowCentre(2));
    QTest::qWait(500);
    EXPECT_TRUE(journal.alarm(2).unread);
    EXPECT_FALSE(journal.alarm(2).selected);

    grabWindowScreen(*window, "alarm-screens", "alarm_widget_selected");

    // Clicking the truck toggle adds trucks; clicking every class toggle off leaves the last one
    // on, and the list shows that class alone, never every class under a bar that shows none.
    click(*window, find("filterTruck"));
    EXPECT_EQ(params.getObjectClasses(), (QList<ObjectClass::Value> {ObjectClass::CAR, ObjectClass::DRONE,
                                                                       ObjectClass::HUMAN, ObjectClass::TRUCK,
                                                                       ObjectClass::UNDEFINED}));
    for (const char* name : {"filterCar", "filterDrone", "filterHuman", "filterTruck", "filterUndefined"})
        click(*window, find(name));
    EXPECT_TRUE(find("filterUndefined")->property("checked").toBool()) << "the last toggle on stays on";
    EXPECT_EQ(params.getObjectClasses(), (QList<ObjectClass::Value> {ObjectClass::UNDEFINED}));
    EXPECT_EQ(listedRows(*window), (QList<int> {1}));
    // Every class toggle on again: every class, as at an empty stored list.
    for (const char* name : {"filterCar", "filterDrone", "filterFalseAlarm", "filterHuman", "filterTruck"})
        click(*window, find(name));
    EXPECT_TRUE(params.getObjectClasses().isEmpty());
    EXPECT_EQ(listedRows(*window), (QList<int> {1, 2, 3, 4}));

    EXPECT_TRUE(messages.texts(QtWarningMsg).isEmpty()) << messages.texts(QtWarningMsg).join('\n').toStdString();
    EXPECT_TRUE(messages.texts(QtCriticalMsg).isEmpty());
}

namespace {

/// Alarms of every class and level, some whose level went down, in a random order of kinds.
std::vector<Fed> randomAlarms(std::mt19937& random, int count)
{
    std::vector<Fed> fed;
    for (int source = 1; source <= count; ++source)
        fed.push_back({source, everyClass[random() % everyClass.size()], everyLevel[random() % everyLevel.size()],
                       everyLevel[random() % everyLevel.size()]});
    return fed;
}

/// A stored list of \a values as a preference file may hold it: empty (every value), or some of
/// them in any order, now and then twice.
template<typename Value>
QList<Value> randomStored(std::mt19937& random, const std::vector<Value>& values)
{
    QList<Value> stored;
    if (random() % 3 == 0)
        return stored;
    while (stored.isEmpty() || stored.size() >= int(values.size())) {
        stored.clear();
        for (Value value : values)
            if (random() % 2 == 0)
                stored.insert(int(random() % (stored.size() + 1)), value);
    }
    if (random() % 4 == 0)
        stored.append(stored.front());
    return stored;
}

template<typename Value>
std::vector<Value> barValues(bool isClass)
{
    std::vector<Value> values;
    for (const Toggle& toggle : barToggles)
        if (toggle.isClass == isClass)
            values.push_back(Value(toggle.value));
    return values;
}

/// What the bar shows at start over the stored lists: each toggle of a stored value on, and every
/// toggle of a group whose stored list is empty.
std::vector<bool> startToggles(const QList<ObjectClass::Value>& classes, const QList<AlarmLevel::Value>& levels)
{
    std::vector<bool> on;
    for (const Toggle& toggle : barToggles)
        on.push_back(toggle.isClass ? classes.isEmpty() || classes.contains(ObjectClass::Value(toggle.value))
                                    : levels.isEmpty() || levels.contains(AlarmLevel::Value(toggle.value)));
    return on;
}

/// Tallies the states a run of clicks went through: how many, and in how many the list showed
/// other rows than the bar, or the bar other toggles than the clicks gave.
struct BarTally
{
    int states = 0;
    int wrongRows = 0;
    int wrongToggles = 0;
    QStringList first;

    /// Waits, within a bound, until \a window's list shows the rows its bar shows and the bar the
    /// toggles \a expected, and counts the state. Once a state was wrong the bound is short, so
    /// that a wrong run still ends in time with its tally.
    void check(QQuickWindow& window, const std::vector<Fed>& fed, const std::vector<bool>& expected,
               const QString& where)
    {
        const auto rowsRight = [&] { return listedRows(window) == rowsTheBarShows(fed, shownOn(window)); };
        (void)QTest::qWaitFor([&] { return rowsRight() && shownOn(window) == expected; },
                              wrongRows + wrongToggles == 0 ? 2000 : 50);
        ++states;
        const std::vector<bool> on = shownOn(window);
        if (!rowsRight()) {
            ++wrongRows;
            QStringList rows;
            for (int source : listedRows(window))
                rows << QString::number(source);
            QStringList want;
            for (int source : rowsTheBarShows(fed, on))
                want << QString::number(source);
            if (first.size() < 5)
                first << QStringLiteral("%1: the bar shows %2, the list rows %3, not %4")
                             .arg(where, describe(on), rows.join(','), want.join(','));
        }
        if (on != expected) {
            ++wrongToggles;
            if (first.size() < 5)
                first << QStringLiteral("%1: the bar shows %2, not %3").arg(where, describe(on), describe(expected));
        }
    }

    std::string report() const
    {
        return QStringLiteral("%1 of %2 states list other rows than the bar shows, %3 show other toggles than "
                              "the clicks gave\n%4")
            .arg(wrongRows)
            .arg(states)
            .arg(wrongToggles)
            .arg(first.join('\n'))
            .toStdString();
    }
};

} // namespace

/// Whatever the stored lists and whatever the operator clicks: after every click the list shows
/// exactly the alarms whose class and level the bar shows on (every value of a group all of whose
/// toggles are on), and a click flips its toggle unless it is the only one on of its group.
TEST_F(AlarmScreensTest, GeneratedClicksListWhatTheBarShows)
{
    const unsigned firstSeed
        = qEnvironmentVariableIsSet("ALARM_BAR_SEED") ? qEnvironmentVariableIntValue("ALARM_BAR_SEED") : 1;
    std::mt19937 alarms(firstSeed);
    const std::vector<Fed> fed = randomAlarms(alarms, 60);
    feed(fed);
    ASSERT_EQ(journal.count(), int(fed.size()));
    BarTally tally;
    for (unsigned seed = firstSeed; seed < firstSeed + 8; ++seed) {
        std::mt19937 random(seed);
        const auto classes = randomStored(random, barValues<ObjectClass::Value>(true));
        const auto levels = randomStored(random, barValues<AlarmLevel::Value>(false));
        SCOPED_TRACE(QStringLiteral("seed %1 (ALARM_BAR_SEED=%2 runs it first), stored classes %3 levels %4")
                         .arg(seed)
                         .arg(seed)
                         .arg(classes.size())
                         .arg(levels.size())
                         .toStdString());
        ASSERT_TRUE(load(1000, classes, levels));
        std::vector<bool> expected = startToggles(classes, levels);
        tally.check(*window, fed, expected, QStringLiteral("seed %1 at start").arg(seed));
        EXPECT_EQ(params.getObjectClasses(), classes) << "opening the bar writes nothing";
        EXPECT_EQ(params.getLevels(), levels) << "opening the bar writes nothing";
        for (int step = 0; step < 30; ++step) {
            const Toggle& toggle = barToggles[random() % barToggles.size()];
            clickToggle(*window, toggle, expected);
            tally.check(*window, fed, expected,
                        QStringLiteral("seed %1 step %2 (%3)").arg(seed).arg(step).arg(toggle.name));
        }
        if (seed == firstSeed) {
            EXPECT_FALSE(grabWindowScreen(*window, "alarm-screens", "alarm_bar_generated").isEmpty());
        }
    }
    EXPECT_EQ(tally.wrongRows + tally.wrongToggles, 0) << tally.report();
    EXPECT_TRUE(messages.texts(QtWarningMsg).isEmpty()) << messages.texts(QtWarningMsg).join('\n').toStdString();
}

/// A restart opens the bar as the preference file holds it: the file with the empty lists the
/// program writes for every value, then the file as the bar left it after random clicks, three
/// times over, the last with every level toggle on. After each start and each click the list
/// shows what the bar shows, and the file holds what the bar showed.
TEST_F(AlarmScreensTest, TheBarAndItsListSurviveARestart)
{
    std::vector<Fed> fed;
    int source = 0;
    for (ObjectClass::Value cls : everyClass)
        for (AlarmLevel::Value level : everyLevel)
            fed.push_back({++source, cls, level, level});
    fed.push_back({++source, ObjectClass::CAR, AlarmLevel::MEDIUM, AlarmLevel::CRITICAL});
    feed(fed);
    const QString file = dir.filePath("oculon.json");
    {
        oculon::MainPreferencesHolder written(file);
        written.get().alarmDisplay.objectClasses.clear();
        written.get().alarmDisplay.alarmLevels.clear();
    }
    const auto storedList = [&](const char* key) {
        const QJsonDocument document = QJsonDocument::fromJson(readFile(file));
        const QJsonObject display = document.object().value("alarm_display").toObject();
        return display.contains(key) ? display.value(key).toArray() : QJsonArray {"no such list"};
    };
    ASSERT_EQ(storedList("alarm_object_classes"), QJsonArray()) << readFile(file).toStdString();
    ASSERT_EQ(storedList("alarm_levels"), QJsonArray()) << readFile(file).toStdString();

    BarTally tally;
    std::vector<bool> expected(barToggles.size(), true);
    std::mt19937 random(7);
    for (int run = 0; run < 4; ++run) {
        SCOPED_TRACE(QStringLiteral("run %1").arg(run).toStdString());
        auto holder = std::make_shared<oculon::MainPreferencesHolder>(file);
        {
            QQmlEngine runEngine;
            oculon::AlarmDisplayParams* stored = oculon::createAlarmDisplayParams(runEngine, holder);
            oculon::publishAlarms(runEngine, &journal, stored);
            std::unique_ptr<QQuickWindow> shown = widgetWindow(runEngine);
            ASSERT_TRUE(shown);
            tally.check(*shown, fed, expected, QStringLiteral("run %1 at start").arg(run));
            if (run == 0) {
                EXPECT_EQ(listedRows(*shown).size(), int(fed.size()) - 1) << "every alarm but the one gone down";
                EXPECT_FALSE(grabWindowScreen(*shown, "alarm-screens", "alarm_bar_restart_empty_lists").isEmpty());
            }
            if (run == 3) {
                EXPECT_FALSE(grabWindowScreen(*shown, "alarm-screens", "alarm_bar_restart_as_left").isEmpty());
                break;
            }
            for (int step = 0; step < 12; ++step) {
                const Toggle& toggle = barToggles[random() % barToggles.size()];
                clickToggle(*shown, toggle, expected);
                tally.check(*shown, fed, expected,
                            QStringLiteral("run %1 step %2 (%3)").arg(run).arg(step).arg(toggle.name));
            }
            // The last run leaves every level toggle on: the empty list, every level, again.
            for (size_t i = 0; run == 2 && i < barToggles.size(); ++i) {
                if (barToggles[i].isClass || expected[i])
                    continue;
                clickToggle(*shown, barToggles[i], expected);
                tally.check(*shown, fed, expected, QStringLiteral("run %1 (%2)").arg(run).arg(barToggles[i].name));
            }
        }
        // The exit writes the file: in each group the keys of the values whose toggles the bar
        // showed on, in the bar's order, or the empty list where it showed all.
        holder.reset();
        QJsonArray classes;
        QJsonArray levels;
        for (size_t i = 0; i < barToggles.size(); ++i) {
            if (!expected[i])
                continue;
            if (barToggles[i].isClass)
                classes << QMetaEnum::fromType<ObjectClass::Value>().valueToKey(barToggles[i].value);
            else
                levels << QMetaEnum::fromType<AlarmLevel::Value>().valueToKey(barToggles[i].value);
        }
        const auto text = [](const QJsonArray& list) {
            return QJsonDocument(list).toJson(QJsonDocument::Compact).toStdString();
        };
        EXPECT_EQ(text(storedList("alarm_object_classes")), text(classes.size() == 6 ? QJsonArray() : classes));
        EXPECT_EQ(text(storedList("alarm_levels")), text(levels.size() == 3 ? QJsonArray() : levels));
    }
    EXPECT_EQ(tally.wrongRows + tally.wrongToggles, 0) << tally.report();
    EXPECT_TRUE(messages.texts(QtWarningMsg).isEmpty()) << messages.texts(QtWarningMsg).join('\n').toStdString();
}

} // namespace zelttest
