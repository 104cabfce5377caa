#include "MarkupProbe.h"
#include "OfflineMapTiles.h"
#include "ScreenGrab.h"
#include "SecondReturn.h"
#include "ShellScreens.h"
#include "WindowLayout.h"

#include <AppWindowsController.h>
#include <DeviceWiring.h>
#include <MapControlsManager.h>
#include <OculonConfig.h>
#include <QmlRegistrations.h>
#include <TargetParamsVisibilitiesManager.h>
#include <TrackWiring.h>
#include <ZoneAlarmWiring.h>
#include <preferences/ArchivePreferences.h>
#include <preferences/OculonPreferences.h>

#include <core/devices/Device.h>
#include <core/devices/DeviceManager.h>
#include <core/devices/FixedUnitInfoManager.h>
#include <core/properties/PropertiesHelper.h>
#include <core/properties/QmlSafeHolder.h>
#include <core/radar/RadarPosition.h>
#include <core/radar/RadarSettings.h>
#include <core/tracks/ObjectClass.h>
#include <frontend/DisplaySettingsQml.h>
#include <frontend/MainWindowHelper.h>
#include <frontend/ManualModeWatcher.h>
#include <frontend/WindowHelper.h>
#include <frontend/alarms/AlarmDisplayParams.h>
#include <frontend/alarms/AlarmObjectsProvider.h>
#include <frontend/backend/BackendClient.h>
#include <frontend/cameras/CamerasHelper.h>
#include <frontend/devices/DeviceUnitInfoModel.h>
#include <frontend/devices/PhyzoneHelper.h>
#include <frontend/map/MapControls.h>
#include <frontend/map/MapDisplaySettingsModel.h>
#include <frontend/radar/RadarLayersQml.h>
#include <frontend/tracks/DeviceTrackObjectProviderImpl.h>
#include <frontend/tracks/TracksModel.h>
#include <frontend/tracks/TracksTracesProvider.h>
#include <json/JsonComposer>

#include <QGuiApplication>
#include <QJsonObject>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QX11Info>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zelttest {

using orvexcore::AlarmLevel;
using orvexcore::ObjectClass;

namespace {

class LiveTrackStore : public oculon::DeviceTrackObjectsProviderImpl
{
public:
    using BaseTrackObjectsProviderImpl::processTracks;
    using DeviceTrackObjectsProviderImpl::DeviceTrackObjectsProviderImpl;
};

orvexcore::Track alarmTrack(int source)
{
    orvexcore::Track track;
    track.id = {source, QStringLiteral("u%1").arg(source), QStringLiteral("r1"), QStringLiteral("d1")};
    orvexcore::TrackPoint point;
    point.coord = QGeoCoordinate(55.75, 37.6 + source * 0.001, 120);
    point.timestamp = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC).addSecs(source);
    track.points.append(point);
    orvexcore::AlarmEvent event;
    event.pointIndex = 0;
    event.previousLevel = AlarmLevel::NONE;
    event.currentLevel = AlarmLevel::HIGH;
    event.timestamp = point.timestamp;
    event.priorityScore = 0.5;
    event.objectClass = ObjectClass::DRONE;
    track.alarmEvents.append(event);
    track.objectClass = ObjectClass::DRONE;
    track.alarmLevel = AlarmLevel::HIGH;
    return track;
}

std::string text(const QRect& rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height()).toStdString();
}

/// The folder of the world's files. Unlike the world it is destroyed at exit, so that no run
/// leaves it in the temporary folder; nothing writes there by then.
QTemporaryDir& worldFolder()
{
    static QTemporaryDir folder;
    return folder;
}

/// What outlives every engine of the suite: the records, the registry, the stores and the objects
/// that the process-wide singletons point into.
struct World
{
    World()
    {
        registerOnce();
        oculon::AlarmDisplayParams::registerTypes();
        oculon::registerTargetSelection(trackStore.get(), &manualMode, &cameras);
    }

    QTemporaryDir& dir = worldFolder();
    oculon::OculonPreferences mainPreferences;
    oculon::ArchivePreferences archivePreferences;
    orvexcore::FixedUnitInfoManager units;
    orvexcore::DeviceManagerImpl registry {dir.filePath("devices.json")};
    oculon::BackendClient backend {&registry};
    oculon::OculonConfig configuration;
    std::shared_ptr<LiveTrackStore> trackStore = std::make_shared<LiveTrackStore>(&units, &registry);
    oculon::ManualModeWatcher manualMode {nullptr};
    oculon::CamerasHelper cameras {dir.filePath("vizors.conf"), configuration, &backend, &registry, nullptr};
    oculon::AlarmObjectsProvider journal {trackStore.get(), dir.filePath("alarms.json")};
    oculon::AlarmDisplayParams alarmParams;
    std::shared_ptr<oculon::TracksTracesProvider> traces
        = std::make_shared<oculon::TracksTracesProvider>(trackStore, dir.filePath("traces.json"));
    oculon::ZoneStorages zones {dir.path()};
};

World& world()
{
    static World* theWorld = new World;
    return *theWorld;
}

} // namespace

/// The main window as start-up loads it, over the objects of the landed subsystems and null for
/// those still to come.
class MainWindowScreenTest : public ::testing::Test
{
protected:
    MainWindowScreenTest()
    {
        World& w = world();
        QQmlContext* context = engine.rootContext();
        context->setContextProperty("revision", "test");
        context->setContextProperty("appWindowsController", windowsController);
        // The archive views are not loaded here: their provider stays null, as it was before they landed.
        context->setContextProperty("trackArchiveProvider", QVariant::fromValue<QObject*>(nullptr));
        context->setContextProperty("cacheFolder", QUrl::fromLocalFile(w.dir.path()));
        mapControls.addMapControls("mainMapControls", w.mainPreferences.map, w.mainPreferences.mapPlugin);
        // No network at all: the tile plug-in reads its providers from files naming empty folders.
        auto* main = qobject_cast<MapControls*>(context->contextProperty("mainMapControls").value<QObject*>());
        QVariantMap plugin = main->getPlugin();
        QVariantMap parameters = plugin.value("parameters").toMap();
        parameters.insert("osm.mapping.providersrepository.address", offlineTileProviders(w.dir.filePath("tiles")));
        plugin.insert("parameters", parameters);
        main->setPlugin(plugin);
        mapControls.addMapControls("archiveMapControls", w.archivePreferences.mapSettings,
                                   w.archivePreferences.mapPlugin);
        visibilities.addTargetParamsVisibility("mainTargetParamsVisibility",
                                               w.mainPreferences.targetParametersVisibility);
        visibilities.addTargetParamsVisibility("archiveTargetParamsVisibility",
                                               w.archivePreferences.targetParametersVisibility);
        context->setContextProperty("mapDisplaySettingsModel",
                                    new MapDisplaySettingsModel(w.mainPreferences.mapDisplaySettings, &engine));
        context->setContextProperty("objectClass", new orvexcore::QmlSafeHolder<ObjectClass>(&engine));
        auto* unitInfo = new DeviceUnitInfoModel(&w.units, &engine);
        context->setContextProperty("deviceUnitInfoModel", unitInfo);
        oculon::publishDevicePanels(engine, w.units, w.registry, w.backend, QVariantMap());
        oculon::publishFastActions(engine, w.mainPreferences.fastActionsVisibility,
                                   w.archivePreferences.fastActionsVisibility);
        context->setContextProperty("camerasHelper", &w.cameras);
        context->setContextProperty("mainWindowHelper", new MainWindowHelper(&w.mainPreferences.ui.window, &engine));
        context->setContextProperty(
            "radarDisplaySettingsWindowHelper",
            new WindowHelper(&w.mainPreferences.ui.radarDisplaySettingsWindow, QSize(425, 400), &engine));
        context->setContextProperty("mainDisplaySettings", &mainDisplaySettings);
        context->setContextProperty("archiveDisplaySettings", &archiveDisplaySettings);
        oculon::publishZones(engine, w.zones, &w.backend);
        oculon::publishAlarms(engine, &w.journal, &w.alarmParams);
        const oculon::TrackDisplaySettings display
            = oculon::publishTrackDisplaySettings(engine, w.mainPreferences, w.archivePreferences);
        oculon::publishTrackModels(engine, w.trackStore.get(), new oculon::TracksModel(w.trackStore.get(), &engine),
                                   unitInfo, *display.main);
        oculon::publishTrackTraces(engine, w.mainPreferences, w.traces, w.registry);
    }

    ~MainWindowScreenTest() override
    {
        for (QWindow* window : QGuiApplication::topLevelWindows())
            window->close();
    }

    /// Loads the main window as start-up does, without letting the window system's answers in.
    QQuickWindow* start()
    {
        windowsController->load(QUrl("qrc:///MainWindow.qml"));
        for (QObject* root : engine.rootObjects()) {
            if (root->objectName().startsWith("mainWindow:"))
                mainWindow = qobject_cast<QQuickWindow*>(root);
        }
        EXPECT_TRUE(mainWindow) << warnings(messages).toStdString();
        return mainWindow;
    }

    /// Loads the main window as start-up does and waits until it is on screen.
    QQuickWindow* load()
    {
        if (start()) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(mainWindow, 10000));
        }
        return mainWindow;
    }

    template<typename T = QQuickItem>
    T* find(const char* name)
    {
        return findNamed<T>(*mainWindow, name);
    }

    void click(const char* name)
    {
        auto* item = find(name);
        ASSERT_TRUE(item) << name;
        QTest::mouseClick(mainWindow, Qt::LeftButton, Qt::NoModifier,
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }

    QList<QWindow*> windowsTitled(const QString& title) const
    {
        QList<QWindow*> found;
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (window->title() == title)
                found.append(window);
        }
        return found;
    }

    /// One radar that stands near the main map's centre, never connected; the helpers its wizards use.
    QString placeRadar()
    {
        World& w = world();
        QJsonObject device = orvexcore::Device("North", Model::TQ_210, {"127.0.0.1", 1}).toJson().toObject();
        QJsonObject radar = device.value("radar").toObject();
        radar.insert(orvexcore::RadarSettings::Tag::position,
                     json::toValue(oculon::RadarPosition {QGeoCoordinate(55.752, 37.605), 30}));
        device.insert("radar", radar);
        const QString uid = w.registry.insert(orvexcore::Device::fromJson(device))->id();
        engine.rootContext()->setContextProperty("phyzoneHelper", new PhyzoneHelper(&w.registry, &engine));
        engine.rootContext()->setContextProperty("propertiesHelper", QVariant::fromValue(Properties::Helper()));
        return uid;
    }

    /// Opens a radar wizard as the radar page does: with the main window as parent, for the first
    /// device, with a range of 500 m.
    std::unique_ptr<QObject> wizardOpener()
    {
        QQmlComponent opener(&engine);
        opener.setData("import QtQuick 2.15\n"
                       "import \"qrc:/Dialogs.js\" as Dialogs\n"
                       "QtObject {\n"
                       "    property var radar: null\n"
                       "    function open(window, source) {\n"
                       "        radar = deviceModel.makeRadarAdapter(0)\n"
                       "        var wizard = Dialogs.createDialog(window, source, {\n"
                       "            \"deviceUid\": deviceModel.data(deviceModel.index(0, 0), 257),\n"
                       "            \"radarPosition\": radar.position, \"radarRange\": 500 })\n"
                       "        wizard.open()\n"
                       "        return wizard\n"
                       "    }\n"
                       "}\n",
                       QUrl("qrc:///WizardOpenerTest.qml"));
        std::unique_ptr<QObject> opening(opener.create());
        EXPECT_TRUE(opening) << opener.errorString().toStdString();
        return opening;
    }

    QObject* openWizard(QObject& opener, const char* source)
    {
        QVariant opened;
        EXPECT_TRUE(QMetaObject::invokeMethod(&opener, "open", Q_RETURN_ARG(QVariant, opened),
                                              Q_ARG(QVariant, QVariant::fromValue<QObject*>(mainWindow)),
                                              Q_ARG(QVariant, QString::fromLatin1(source))));
        auto* wizard = opened.value<QObject*>();
        EXPECT_TRUE(wizard && QTest::qWaitFor([&] { return wizard->property("opened").toBool(); }, 5000));
        return wizard;
    }

    QtMessageCapture messages;
    QQmlApplicationEngine engine;
    AppWindowsController* windowsController = new AppWindowsController(&engine);
    oculon::MapControlsManager mapControls {&engine};
    oculon::TargetParamsVisibilitiesManager visibilities {&engine};
    oculon::RadarLayersQml mainLayers {&world().mainPreferences.radarLayers, nullptr};
    oculon::RadarLayersQml archiveLayers {&world().archivePreferences.radarLayers, nullptr};
    DisplaySettingsQml mainDisplaySettings {&mainLayers, nullptr};
    DisplaySettingsQml archiveDisplaySettings {&archiveLayers, nullptr};
    QQuickWindow* mainWindow = nullptr;
};

TEST_F(MainWindowScreenTest, LoadsWithTheLandedObjectsAndTheNulls)
{
    world().mainPreferences.ui.window.visibility = QWindow::Windowed;
    world().mainPreferences.ui.window.rect = QRect(0, 0, 1280, 900);
    world().mainPreferences.map.latitude = 55.75;
    world().mainPreferences.map.longitude = 37.6;
    world().mainPreferences.map.zoom = 14;
    ASSERT_TRUE(load());
    EXPECT_TRUE(mainWindow->title().startsWith("Oculon "));
    for (const char* name :
         {"mainMap", "radarView", "tracksView", "deferredView", "settingsButton", "displaySettingsButton",
          "archiveButton", "camerasButton", "manualModeButton", "alarmButton", "alarmEvents", "leftPanel"})
        EXPECT_TRUE(find<QObject>(name)) << name;
    EXPECT_FALSE(find("alarmEvents")->isVisible());
    EXPECT_FALSE(find("leftPanel")->isVisible());
    grabWindowScreen(*mainWindow, "shell-screens", "main_window");
    EXPECT_TRUE(warnings(messages).isEmpty()) << warnings(messages).toStdString();
}

TEST_F(MainWindowScreenTest, GeometryRestore)
{
    WindowSettings& record = world().mainPreferences.ui.window;
    // Minimised when the program last ended: the window starts in its default visibility, windowed,
    // and takes the stored rectangle.
    record.visibility = QWindow::Minimized;
    record.rect = QRect(30, 40, 1300, 820);
    ASSERT_TRUE(load());
    EXPECT_NE(mainWindow->visibility(), QWindow::Minimized);
    EXPECT_EQ(mainWindow->visibility(), QWindow::Windowed);
    // The window system confirms a geometry on its own time.
    EXPECT_TRUE(QTest::qWaitFor([&] { return mainWindow->geometry() == QRect(30, 40, 1300, 820); }, 5000))
        << text(mainWindow->geometry());
    grabWindowScreen(*mainWindow, "shell-screens", "main_window_stored_rectangle");
    mainWindow->resize(1250, 800);
    EXPECT_TRUE(QTest::qWaitFor([&] { return record.rect == QRect(30, 40, 1250, 800); }, 5000))
        << "every change goes into the record: " << text(record.rect);
    EXPECT_TRUE(warnings(messages).isEmpty()) << warnings(messages).toStdString();
}

/// A change of the main window's geometry made before the window system has answered anything at
/// start: by the operator, or by the window system itself, on a busy machine or a slow X server.
struct EarlyChange
{
    const char* what;
    QRect geometry;
};

void PrintTo(const EarlyChange& change, std::ostream* stream)
{
    *stream << change.what << " " << text(change.geometry);
}

class MainWindowEarlyChangeTest : public MainWindowScreenTest, public ::testing::WithParamInterface<EarlyChange>
{
};

// The record follows the window whatever the change, also back to a part of the window's default
// geometry (0, 0, 1280 x 800 on this screen without a window manager).
TEST_P(MainWindowEarlyChangeTest, RecordFollowsTheWindow)
{
    WindowSettings& record = world().mainPreferences.ui.window;
    record.visibility = QWindow::Windowed;
    record.rect = QRect(30, 40, 1300, 820);
    ASSERT_TRUE(start());
    mainWindow->setGeometry(GetParam().geometry);
    // A round trip to the X server: the server has answered every request made so far, at start
    // and for the change, before the program reads the first answer, as when the program runs
    // late behind the server.
    QX11Info::getTimestamp();
    EXPECT_TRUE(QTest::qWaitFor([&] { return record.rect == GetParam().geometry; }, 5000))
        << "stored " << text(record.rect) << ", window " << text(mainWindow->geometry());
    grabWindowScreen(*mainWindow, "shell-screens", QStringLiteral("main_window_early_change_%1").arg(GetParam().what));
    EXPECT_TRUE(warnings(messages).isEmpty()) << warnings(messages).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Start, MainWindowEarlyChangeTest,
                         ::testing::Values(EarlyChange {"resized_to_default_height", QRect(30, 40, 1250, 800)},
                                           EarlyChange {"resized_to_default_size", QRect(30, 40, 1280, 800)},
                                           EarlyChange {"moved_to_default_position", QRect(0, 0, 1300, 820)},
                                           EarlyChange {"moved_and_resized", QRect(60, 70, 1210, 780)}),
                         [](const ::testing::TestParamInfo<EarlyChange>& info) {
                             return std::string(info.param.what);
                         });

TEST_F(MainWindowScreenTest, MaximisedLeavesTheStoredRectangle)
{
    WindowSettings& record = world().mainPreferences.ui.window;
    record.visibility = QWindow::Maximized;
    record.rect = QRect(10, 20, 1201, 769);
    ASSERT_TRUE(load());
    EXPECT_EQ(mainWindow->visibility(), QWindow::Maximized);
    EXPECT_NE(mainWindow->width(), 1201) << "the stored rectangle is not applied";
    EXPECT_EQ(record.visibility, QWindow::Maximized);
}

TEST_F(MainWindowScreenTest, OneDisplaySettingsWindow)
{
    world().mainPreferences.ui.window.visibility = QWindow::Windowed;
    world().mainPreferences.ui.window.rect = QRect(0, 0, 1280, 900);
    ASSERT_TRUE(load());
    click("displaySettingsButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return windowsTitled("Display settings").size() == 1; }, 5000));
    QWindow* first = windowsTitled("Display settings").first();
    click("displaySettingsButton");
    QTest::qWait(200);
    ASSERT_EQ(windowsTitled("Display settings").size(), 1) << "a second press raises the open window";
    EXPECT_EQ(windowsTitled("Display settings").first(), first);
    grabScreen("shell-screens", "main_window_display_settings");

    first->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return windowsTitled("Display settings").isEmpty(); }, 5000));
    click("displaySettingsButton");
    EXPECT_TRUE(QTest::qWaitFor([&] { return windowsTitled("Display settings").size() == 1; }, 5000))
        << "a closed window is made again";
    EXPECT_TRUE(warnings(messages).isEmpty()) << warnings(messages).toStdString();
}

TEST_F(MainWindowScreenTest, AlarmButtonShowsTheUnreadCount)
{
    world().mainPreferences.ui.window.visibility = QWindow::Windowed;
    world().mainPreferences.ui.window.rect = QRect(0, 0, 1280, 900);
    ASSERT_TRUE(load());
    auto* button = find("alarmButton");
    ASSERT_TRUE(button);
    world().journal.markAllRead();
    EXPECT_TRUE(QTest::qWaitFor([&] { return button->property("text").toString().isEmpty(); }, 3000))
        << "no unread alarm, no text";

    // Alarms arriving open the list; closing it shows the button with the count in red.
    static int round = 0;
    ++round;
    QList<orvexcore::Track> tracks;
    for (int source = 1; source <= 5; ++source)
        tracks.append(alarmTrack(100 * round + source));
    world().trackStore->processTracks("d1", tracks);
    EXPECT_TRUE(QTest::qWaitFor([&] { return find("alarmEvents")->isVisible(); }, 3000));
    // The list, made when the first of these rows opened it, shows each row once.
    QQuickItem* list = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (list = find("alarmList")) != nullptr; }, 3000));
    auto* rows = qobject_cast<QAbstractItemModel*>(list->property("model").value<QObject*>());
    ASSERT_TRUE(rows);
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->property("count").toInt() == rows->rowCount(); }, 3000))
        << list->property("count").toInt() << " rows shown of " << rows->rowCount();
    find("alarmEvents")->setVisible(false);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->property("text").toString(), "5");
    EXPECT_EQ(button->property("textColor").value<QColor>(), QColor("red"));
    grabWindowScreen(*mainWindow, "shell-screens", "main_window_alarms");
    EXPECT_TRUE(warnings(messages).isEmpty()) << warnings(messages).toStdString();
}

TEST_F(MainWindowScreenTest, HiddenPanelsAreMadeWhenFirstShown)
{
    world().mainPreferences.ui.window.visibility = QWindow::Windowed;
    world().mainPreferences.ui.window.rect = QRect(0, 0, 1280, 900);
    ASSERT_TRUE(load());
    // Neither the alarm list nor the left panel's events page is made for the first frame.
    EXPECT_FALSE(find("alarmList"));
    EXPECT_FALSE(find("closeButton"));
    auto* leftPanel = find("leftPanel");
    ASSERT_TRUE(leftPanel);
    auto stackViews = [&] {
        int count = 0;
        for (QQuickItem* item : leftPanel->findChildren<QQuickItem*>()) {
            if (QString::fromLatin1(item->metaObject()->className()).contains("StackView"))
                ++count;
        }
        return count;
    };
    EXPECT_EQ(stackViews(), 0);

    // Shown, the alarm widget has its list and footer, and its close button hides it again, so the
    // alarm button comes back.
    click("alarmButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return find("alarmEvents")->isVisible(); }, 3000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return find("alarmList") != nullptr; }, 3000));
    EXPECT_TRUE(find("sizeBox"));
    EXPECT_FALSE(find("alarmButton")->isVisible());
    click("closeButton");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !find("alarmEvents")->isVisible(); }, 3000));
    EXPECT_TRUE(find("alarmButton")->isVisible());
    EXPECT_TRUE(find("alarmList")) << "made once, kept while hidden";

    // Opened, the left panel holds its stack view with the events page; closed and opened again, the
    // same one.
    QMetaObject::invokeMethod(leftPanel, "toggle");
    ASSERT_TRUE(QTest::qWaitFor([&] { return leftPanel->width() == 360; }, 5000));
    EXPECT_EQ(stackViews(), 1);
    QMetaObject::invokeMethod(leftPanel, "toggle");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !leftPanel->isVisible(); }, 5000));
    QMetaObject::invokeMethod(leftPanel, "toggle");
    ASSERT_TRUE(QTest::qWaitFor([&] { return leftPanel->width() == 360; }, 5000));
    EXPECT_EQ(stackViews(), 1);
    grabWindowScreen(*mainWindow, "shell-screens", "main_window_left_panel");
    EXPECT_TRUE(warnings(messages).isEmpty()) << warnings(messages).toStdString();
}

// A first run stores no main window rectangle. The radar wizards, which take their size from the
// stored rectangle, still open at 90 % of the window with their map and editors, as the radar page
// opens them: with the main window as parent.
TEST_F(MainWindowScreenTest, RadarWizardsFillTheWindowOnAFirstRun)
{
    World& w = world();
    WindowSettings& record = w.mainPreferences.ui.window;
    record.visibility = QWindow::Windowed;
    record.rect = QRect();
    const QString uid = placeRadar();
    ASSERT_TRUE(load());
    EXPECT_TRUE(QTest::qWaitFor([&] { return record.rect == mainWindow->geometry(); }, 5000))
        << "the shown window's rectangle is stored";
    std::unique_ptr<QObject> opening = wizardOpener();
    ASSERT_TRUE(opening);

    struct Case
    {
        const char* source;
        const char* grab;
        std::vector<const char*> shown;
    };
    const std::vector<Case> cases {
        {"qrc:///calibration/PositionWizard.qml", "position_wizard_first_run",
         {"positionMap", "positionPanel", "latitudeInput", "longitudeInput", "orientationInput", "wizardButtons"}},
        {"qrc:///calibration/PhyzoneWizard.qml", "phyzone_wizard_first_run",
         {"phyzoneSectorsMap", "phyzoneSectorsPanel", "deviceTypeBox", "startSectorBox", "sectorsHint",
          "wizardButtons"}},
    };
    for (const Case& wizardCase : cases) {
        SCOPED_TRACE(wizardCase.source);
        QPointer<QObject> wizard = openWizard(*opening, wizardCase.source);
        ASSERT_TRUE(wizard);
        const QSizeF expected = QSizeF(mainWindow->size()) * 0.9;
        EXPECT_NEAR(wizard->property("width").toReal(), expected.width(), 1.0);
        EXPECT_NEAR(wizard->property("height").toReal(), expected.height(), 1.0);
        // The map fills the page under the panel, which holds the editors at its top.
        const QRectF area(0, 0, mainWindow->width(), mainWindow->height());
        for (const char* name : wizardCase.shown) {
            QQuickItem* item = nullptr;
            ASSERT_TRUE(QTest::qWaitFor([&] { return (item = findNamed<QQuickItem>(wizard, name)) != nullptr; }, 5000))
                << name;
            EXPECT_TRUE(item->isVisible()) << name;
            const QRectF placed = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            EXPECT_FALSE(placed.isEmpty()) << name;
            EXPECT_TRUE(area.contains(placed)) << name;
        }
        QQuickItem* map = findNamed<QQuickItem>(wizard, wizardCase.shown.front());
        EXPECT_GT(map->width(), expected.width() * 0.9);
        EXPECT_GT(map->height(), expected.height() * 0.7);
        QQuickItem* panel = findNamed<QQuickItem>(wizard, wizardCase.shown[1]);
        EXPECT_NEAR(panel->width(), map->width() * 0.3, 1.0);
        grabWindowScreen(*mainWindow, "shell-screens", wizardCase.grab);
        QMetaObject::invokeMethod(wizard, "close");
        EXPECT_TRUE(QTest::qWaitFor([&] { return wizard.isNull(); }, 5000)) << "a closed wizard goes";
    }
    opening.reset();
    w.registry.remove(uid);
    EXPECT_TRUE(warnings(messages).isEmpty()) << warnings(messages).toStdString();
}

// Typed far north ("999" is taken as 90), the position map zooms far in around its radar and its
// track traces grow far beyond it; still nothing the map draws lies over the panel's editors and hint.
TEST_F(MainWindowScreenTest, PositionMapDrawsNothingOverItsPanel)
{
    World& w = world();
    w.mainPreferences.ui.window.visibility = QWindow::Windowed;
    w.mainPreferences.ui.window.rect = QRect();
    const QString uid = placeRadar();
    // Traces across the radar's range, as the radar reports them: metres east and north of it.
    orvexcore::Track track;
    track.id = {7, QStringLiteral("u7"), QStringLiteral("r1"), uid};
    for (int step = 0; step <= 40; ++step) {
        orvexcore::TrackPoint point;
        point.geometry.x = -400 + 20 * step;
        point.geometry.y = -300 + 15 * step;
        point.coord = QGeoCoordinate(55.752, 37.605, 100);
        point.timestamp = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC).addSecs(step);
        track.points.append(point);
    }
    w.trackStore->processTracks(uid, {track});
    ASSERT_TRUE(load());
    std::unique_ptr<QObject> opening = wizardOpener();
    ASSERT_TRUE(opening);
    QPointer<QObject> wizard = openWizard(*opening, "qrc:///calibration/PositionWizard.qml");
    ASSERT_TRUE(wizard);
    QQuickItem* traces = nullptr;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (traces = findNamed<QQuickItem>(wizard, "tracesImage")) != nullptr; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return traces->property("status").toInt() == 1; }, 5000));

    auto* latitude = findNamed<QQuickItem>(wizard, "latitudeInput");
    ASSERT_TRUE(latitude);
    latitude->forceActiveFocus();
    QTest::keyClick(mainWindow, Qt::Key_A, Qt::ControlModifier);
    for (char digit : {'9', '9', '9'})
        QTest::keyClick(mainWindow, digit);
    QTest::keyClick(mainWindow, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return latitude->property("text").toString() == "90"; }, 5000))
        << latitude->property("text").toString().toStdString();
    auto* map = findNamed<QQuickItem>(wizard, "positionMap");
    ASSERT_TRUE(map);
    EXPECT_TRUE(QTest::qWaitFor([&] { return map->property("center").value<QGeoCoordinate>().latitude() > 80; }, 5000));
    // Return leaves the longitude, then the orientation: no caret blinks in the pictures below.
    // The second press comes in a later millisecond than the first one's release, as from a hand:
    // a release and a press of one key in one millisecond are a held key's repeat, which no item
    // takes as a press.
    QTest::keyClick(mainWindow, Qt::Key_Return);
    QTest::qWait(2);
    QTest::keyClick(mainWindow, Qt::Key_Return);
    auto* panel = findNamed<QQuickItem>(wizard, "positionPanel");
    ASSERT_TRUE(panel);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panel->property("hasInputFocus").toBool(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !map->property("turning").toBool(); }, 5000));
    const QImage shown = mainWindow->grabWindow();
    grabWindowScreen(*mainWindow, "shell-screens", "position_wizard_far_north");

    // Without the map, nothing but the map's own visible rectangle changes: not the panel, not the
    // window around the wizard.
    auto sceneRect = [](QQuickItem* item) {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect();
    };
    auto* page = findNamed<QQuickItem>(wizard, "positionPage");
    ASSERT_TRUE(page);
    const QRect panelRect = sceneRect(panel);
    QRect visible = sceneRect(page);
    visible.setLeft(panelRect.right() + 1);
    map->setVisible(false);
    const QImage bare = mainWindow->grabWindow();
    map->setVisible(true);
    ASSERT_EQ(shown.size(), bare.size());
    int panelChanged = 0;
    int outsideChanged = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (visible.contains(x, y) || shown.pixel(x, y) == bare.pixel(x, y))
                continue;
            if (panelRect.contains(x, y))
                ++panelChanged;
            else
                ++outsideChanged;
        }
    }
    EXPECT_EQ(panelChanged, 0) << "map pixels over the panel";
    EXPECT_EQ(outsideChanged, 0) << "map pixels beyond the map";
    QMetaObject::invokeMethod(wizard, "close");
    EXPECT_TRUE(QTest::qWaitFor([&] { return wizard.isNull(); }, 5000));
    opening.reset();
    w.registry.remove(uid);
    EXPECT_TRUE(warnings(messages).isEmpty()) << warnings(messages).toStdString();
}

/// The main window in the program's style, whose dialogs fade out as they close, as on the
/// operator's screen.
class MainWindowInProgramStyleTest : private ProgramStyle, public MainWindowScreenTest
{
};

// Return held down, as X gives it, in the position wizard's last editor does what one Return
// does there: it leaves the editors, so that the next Return saves. Its repeats after the delay
// are no next Return: nothing is saved and the wizard stays.
TEST_F(MainWindowInProgramStyleTest, AHeldReturnInThePositionWizardsLastEditorSavesNothing)
{
    World& w = world();
    w.mainPreferences.ui.window.visibility = QWindow::Windowed;
    w.mainPreferences.ui.window.rect = QRect(0, 0, 1280, 900);
    const QString uid = placeRadar();
    ASSERT_TRUE(load());
    std::unique_ptr<QObject> opening = wizardOpener();
    ASSERT_TRUE(opening);
    QPointer<QObject> wizard = openWizard(*opening, "qrc:///calibration/PositionWizard.qml");
    ASSERT_TRUE(wizard);
    auto* buttons = findNamed<QObject>(wizard, "wizardButtons");
    ASSERT_TRUE(buttons);
    QSignalSpy saves(buttons, SIGNAL(accepted()));
    QQuickItem* orientation = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (orientation = findNamed<QQuickItem>(wizard, "orientationInput")) != nullptr; }, 5000));
    // The wizard goes when it is saved, and its panel with it.
    QPointer<QQuickItem> panel = findNamed<QQuickItem>(wizard, "positionPanel");
    ASSERT_TRUE(panel);
    ASSERT_TRUE(waitForLayout(*mainWindow));
    orientation->forceActiveFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->property("hasInputFocus").toBool(); }, 5000));
    const int repeats = holdReturn(mainWindow, [&] { return !panel || !panel->property("hasInputFocus").toBool(); });
    std::cout << "Return held in the orientation (" << repeats << " repeats): saved " << saves.count()
              << " times, wizard " << (wizard && wizard->property("visible").toBool() ? "open" : "closed") << std::endl;
    EXPECT_EQ(saves.count(), 0) << "the repeats saved the position";
    EXPECT_TRUE(wizard && wizard->property("opened").toBool()) << "the repeats closed the wizard";
    EXPECT_TRUE(panel && !panel->property("hasInputFocus").toBool()) << "Return left the editors";
    if (wizard) {
        QMetaObject::invokeMethod(wizard, "close");
        EXPECT_TRUE(QTest::qWaitFor([&] { return wizard.isNull(); }, 5000));
    }
    opening.reset();
    w.registry.remove(uid);
    EXPECT_TRUE(warnings(messages).isEmpty()) << warnings(messages).toStdString();
}

// Return in the open list of a combo box of the sector wizard chooses the highlighted entry, as
// in every dialog; it neither keeps the old entry nor saves the wizard.
TEST_F(MainWindowInProgramStyleTest, ReturnInTheSectorWizardsOpenListsChoosesTheHighlightedEntry)
{
    World& w = world();
    w.mainPreferences.ui.window.visibility = QWindow::Windowed;
    w.mainPreferences.ui.window.rect = QRect(0, 0, 1280, 900);
    const QString uid = placeRadar();
    ASSERT_TRUE(load());
    std::unique_ptr<QObject> opening = wizardOpener();
    ASSERT_TRUE(opening);
    QPointer<QObject> wizard = openWizard(*opening, "qrc:///calibration/PhyzoneWizard.qml");
    ASSERT_TRUE(wizard);
    auto* buttons = findNamed<QObject>(wizard, "wizardButtons");
    ASSERT_TRUE(buttons);
    QSignalSpy saves(buttons, SIGNAL(accepted()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return findNamed<QQuickItem>(wizard, "deviceTypeBox") != nullptr; }, 5000));
    mainWindow->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow, 5000));
    std::function<void(QQuickItem*, QList<QQuickItem*>&)> combos = [&](QQuickItem* item, QList<QQuickItem*>& found) {
        if (!item || !item->isVisible())
            return;
        if (item->inherits("QQuickComboBox")) {
            if (item->isEnabled() && item->property("count").toInt() > 1)
                found << item;
            return;
        }
        for (QQuickItem* child : item->childItems())
            combos(child, found);
    };
    QStringList tried;
    QList<QQuickItem*> done;
    for (;;) {
        ASSERT_TRUE(waitForLayout(*mainWindow));
        auto* content = wizard->property("contentItem").value<QQuickItem*>();
        QList<QQuickItem*> found;
        combos(content ? content->parentItem() : nullptr, found);
        QQuickItem* combo = nullptr;
        for (QQuickItem* candidate : found)
            if (!combo && !done.contains(candidate))
                combo = candidate;
        if (!combo)
            break;
        done << combo;
        SCOPED_TRACE(combo->objectName().toStdString());
        const ListChoice choice = chooseInOpenList(mainWindow, combo);
        std::cout << combo->objectName().toStdString() << ": entry " << choice.before << ", " << choice.highlighted
                  << " highlighted, Return: entry " << choice.chosen << std::endl;
        EXPECT_NE(choice.highlighted, choice.before);
        EXPECT_TRUE(choice.closed) << "the list closes";
        EXPECT_EQ(choice.chosen, choice.highlighted) << "Return chooses the highlighted entry";
        EXPECT_TRUE(wizard && wizard->property("opened").toBool()) << "Return in the list closed the wizard";
        EXPECT_EQ(saves.count(), 0) << "Return in the list saved the wizard";
        tried << combo->objectName();
        if (!wizard || !wizard->property("visible").toBool())
            break;
    }
    std::cout << "sector wizard, combo boxes tried: " << tried.join(", ").toStdString() << std::endl;
    EXPECT_TRUE(tried.contains("deviceTypeBox") && tried.contains("startSectorBox")) << tried.join(", ").toStdString();
    if (wizard) {
        QMetaObject::invokeMethod(wizard, "close");
        EXPECT_TRUE(QTest::qWaitFor([&] { return wizard.isNull(); }, 5000));
    }
    opening.reset();
    w.registry.remove(uid);
    EXPECT_TRUE(warnings(messages).isEmpty()) << warnings(messages).toStdString();
}

} // namespace zelttest
