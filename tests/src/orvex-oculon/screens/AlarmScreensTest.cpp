#include "QtMessageCapture.h"
#include "ScreenGrab.h"

#include <QTest>
#include <QmlRegistrations.h>
#include <ZoneAlarmWiring.h>

#include <core/devices/FixedUnitInfoManager.h>
#include <core/properties/QmlSafeHolder.h>
#include <core/tracks/ObjectClass.h>
#include <frontend/alarms/AlarmDisplayParams.h>
#include <frontend/alarms/AlarmObjectsProvider.h>
#include <frontend/tracks/BaseTrackObjectsProviderImpl.h>

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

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
            registered = true;
        }
        units.setInfos({{orvexcore::DeviceUnitType::RADAR, "R", "r1"}});
    }

    /// The widget in a window of its own, over the journal with \a params.
    QQuickWindow* load(int count, const QList<ObjectClass::Value>& classes)
    {
        params.setCount(count);
        params.setHighlightDuration(3000);
        params.setObjectClasses(classes);
        oculon::publishAlarms(engine, &journal, &params);
        engine.rootContext()->setContextProperty("objectClass",
                                                 new orvexcore::QmlSafeHolder<ObjectClass>(&engine));
        QQmlComponent component(&engine);
        component.setData("import QtQuick 2.15\nimport QtQuick.Window 2.15\nimport QtQuick.Controls.Material 2.15\n"
                          "Window { width: 360; height: 640; color: 'white'\n"
                          "  AlarmEventsWidget { objectName: 'widget'; anchors.fill: parent } }",
                          QUrl("qrc:///alarms/AlarmScreensTest.qml"));
        window.reset(qobject_cast<QQuickWindow*>(component.create()));
        EXPECT_TRUE(window) << component.errorString().toStdString();
        return window.get();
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
    std::unique_ptr<QQuickWindow> window;
};

TEST_F(AlarmScreensTest, RowsOfEveryLevelMarksAndStoredChoices)
{
    oculon::AlarmDisplayParams::registerTypes();
    store.processTracks("d1", {alarmTrack(1, AlarmLevel::NONE, AlarmLevel::NONE, ObjectClass::UNDEFINED),
                               alarmTrack(2, AlarmLevel::MEDIUM, AlarmLevel::NONE, ObjectClass::CAR),
                               alarmTrack(3, AlarmLevel::HIGH, AlarmLevel::MEDIUM, ObjectClass::DRONE),
                               alarmTrack(4, AlarmLevel::CRITICAL, AlarmLevel::HIGH, ObjectClass::HUMAN)});
    ASSERT_TRUE(load(150, {ObjectClass::CAR, ObjectClass::DRONE, ObjectClass::HUMAN, ObjectClass::UNDEFINED}));

    // The stored choices show: the count as an entry of its own, the class toggles as stored.
    // The widget makes its contents a moment after it shows.
    QQuickItem* sizeBox = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (sizeBox = find("sizeBox")) != nullptr; }, 3000))
        << messages.texts(QtWarningMsg).join('\n').toStdString();
    EXPECT_EQ(sizeBox->property("currentText").toString(), "150");
    EXPECT_TRUE(find("filterCar")->property("checked").toBool());
    EXPECT_FALSE(find("filterTruck")->property("checked").toBool());
    EXPECT_FALSE(find("filterIncident")->property("checked").toBool());
    EXPECT_EQ(params.count(), 150);
    EXPECT_EQ(params.getObjectClasses().size(), 4) << "loading the toggles changes nothing";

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

    // Toggling the truck filter alone shows no row; unchecking shows every class.
    QMetaObject::invokeMethod(find("filterTruck"), "toggle");
    EXPECT_EQ(params.getObjectClasses(), (QList<ObjectClass::Value> {ObjectClass::CAR, ObjectClass::DRONE,
                                                                       ObjectClass::HUMAN, ObjectClass::TRUCK,
                                                                       ObjectClass::UNDEFINED}));
    for (const char* name : {"filterCar", "filterDrone", "filterHuman", "filterTruck", "filterUndefined"})
        QMetaObject::invokeMethod(find(name), "toggle");
    EXPECT_TRUE(params.getObjectClasses().isEmpty());

    EXPECT_TRUE(messages.texts(QtWarningMsg).isEmpty()) << messages.texts(QtWarningMsg).join('\n').toStdString();
    EXPECT_TRUE(messages.texts(QtCriticalMsg).isEmpty());
}

} // namespace zelttest
