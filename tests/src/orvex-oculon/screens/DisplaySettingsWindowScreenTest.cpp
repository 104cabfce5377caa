#include "MarkupProbe.h"
#include "ScreenGrab.h"
#include "ShellScreens.h"
#include "TestSupport.h"
#include "WindowLayout.h"

#include <DeviceWiring.h>
#include <MapControlsManager.h>
#include <TargetParamsVisibilitiesManager.h>
#include <TrackWiring.h>
#include <preferences/ArchivePreferences.h>
#include <preferences/OculonPreferences.h>

#include <core/devices/DeviceManager.h>
#include <core/devices/DeviceUnitType.h>
#include <core/devices/FixedUnitInfoManager.h>
#include <core/properties/QmlSafeHolder.h>
#include <core/tracks/ObjectClass.h>
#include <frontend/DisplaySettingsQml.h>
#include <frontend/WindowHelper.h>
#include <frontend/backend/BackendClient.h>
#include <frontend/radar/RadarLayersQml.h>
#include <frontend/tracks/DeviceTrackObjectProviderImpl.h>
#include <frontend/tracks/TracksDisplaySettingsQml.h>
#include <frontend/tracks/TracksTracesHelper.h>
#include <frontend/tracks/TracksTracesProvider.h>

#include <QQmlContext>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace zelttest {

/// The objects start-up publishes for the display settings window, over preference records of
/// the test's own.
class DisplaySettingsWindowTest : public ShellScreensTest
{
protected:
    DisplaySettingsWindowTest()
    {
        QQmlContext* context = engine.rootContext();
        mapControlsManager.addMapControls("mainMapControls", mainPreferences.map, mainPreferences.mapPlugin);
        mapControlsManager.addMapControls("archiveMapControls", archivePreferences.mapSettings,
                                          archivePreferences.mapPlugin);
        visibilities.addTargetParamsVisibility("mainTargetParamsVisibility",
                                               mainPreferences.targetParametersVisibility);
        oculon::publishFastActions(engine, mainPreferences.fastActionsVisibility,
                                   archivePreferences.fastActionsVisibility);
        oculon::publishDevicePanels(engine, units, registry, backend, QVariantMap());
        context->setContextProperty("cacheFolder", QUrl::fromLocalFile(dir.path()));
        context->setContextProperty("objectClass", new orvexcore::QmlSafeHolder<orvexcore::ObjectClass>(&engine));
        context->setContextProperty("radarDisplaySettingsWindowHelper", &windowHelper);
        context->setContextProperty("mainDisplaySettings", &displaySettings);
        tracksDisplay = oculon::publishTrackDisplaySettings(engine, mainPreferences, archivePreferences).main;
        traces = oculon::publishTrackTraces(engine, mainPreferences, tracesProvider, registry).helper;
        // The accent colour is the main window's.
        QQmlComponent mainWindowStandIn(&engine);
        mainWindowStandIn.setData("import QtQuick 2.15\nQtObject { property color accentColor: '#363434' }", QUrl());
        mainWindow.reset(mainWindowStandIn.create());
        context->setContextProperty("mainWindow", mainWindow.get());
    }

    std::unique_ptr<QQuickWindow> openWindow()
    {
        QQmlComponent component(&engine, QUrl("qrc:///displaySettings/DisplaySettingsWindow.qml"));
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
        EXPECT_TRUE(window) << component.errorString().toStdString() << warnings(messages).toStdString();
        return window;
    }

    /// Clicks the centre of the named item of \a window.
    static void click(QQuickWindow& window, const char* name)
    {
        auto* item = findNamed(window, name);
        ASSERT_TRUE(item) << name;
        ASSERT_TRUE(item->isVisible()) << name;
        QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier,
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }

    /// Makes the tab at \a index current, laid out as the operator sees it.
    static void showTab(QQuickWindow& window, int index)
    {
        auto* tabs = findNamed(window, "displaySettingsTabs");
        ASSERT_TRUE(tabs);
        QMetaObject::invokeMethod(tabs, "setCurrentIndex", Q_ARG(QVariant, index));
        ASSERT_TRUE(waitForLayout(window));
    }

    QTemporaryDir dir;
    oculon::OculonPreferences mainPreferences;
    oculon::ArchivePreferences archivePreferences;
    oculon::MapControlsManager mapControlsManager {&engine};
    oculon::TargetParamsVisibilitiesManager visibilities {&engine};
    WindowHelper windowHelper {&mainPreferences.ui.radarDisplaySettingsWindow, QSize(425, 400), nullptr};
    oculon::RadarLayersQml radarLayers {&mainPreferences.radarLayers, nullptr};
    DisplaySettingsQml displaySettings {&radarLayers, nullptr};
    orvexcore::FixedUnitInfoManager units;
    orvexcore::DeviceManagerImpl registry {dir.filePath("devices.json")};
    oculon::BackendClient backend {&registry};
    std::shared_ptr<oculon::DeviceTrackObjectsProviderImpl> trackStore
        = std::make_shared<oculon::DeviceTrackObjectsProviderImpl>(&units, &registry);
    std::shared_ptr<oculon::TracksTracesProvider> tracesProvider
        = std::make_shared<oculon::TracksTracesProvider>(trackStore, dir.filePath("traces.json"));
    oculon::TracksDisplaySettingsQml* tracksDisplay = nullptr;
    TracksTracesHelper* traces = nullptr;
    std::unique_ptr<QObject> mainWindow;
};

TEST_F(DisplaySettingsWindowTest, RadarLayersFollowTheRuleAndGoIntoTheRecord)
{
    mainPreferences.radarLayers = RadarLayers();
    auto window = openWindow();
    ASSERT_TRUE(window);
    EXPECT_GE(window->width(), 425);
    EXPECT_GE(window->height(), 400);
    showTab(*window, 4);
    grabWindowScreen(*window, "shell-screens", "display_settings_radar_layers");

    auto* numbers = findNamed(*window, "sectorNumbersCheck");
    ASSERT_TRUE(numbers) << messages.texts(QtDebugMsg).join('\n').toStdString()
                         << messages.texts(QtInfoMsg).join('\n').toStdString();
    EXPECT_TRUE(numbers->isEnabled()) << "zones are on";
    click(*window, "sectorModelCheck");
    EXPECT_TRUE(mainPreferences.radarLayers.sectorModel);
    click(*window, "sectorModelCheck");
    EXPECT_FALSE(mainPreferences.radarLayers.sectorModel);
    EXPECT_FALSE(mainPreferences.radarLayers.sectorNumbers) << "unchecking sectors clears the numbers";
    EXPECT_FALSE(numbers->property("checked").toBool());
    click(*window, "sectorNumbersCheck");
    EXPECT_TRUE(mainPreferences.radarLayers.sectorNumbers);
    click(*window, "zoneModelCheck");
    EXPECT_FALSE(mainPreferences.radarLayers.zoneModel);
    EXPECT_FALSE(numbers->isEnabled()) << "neither sectors nor zones: no numbers to show";
    click(*window, "gridCheck");
    EXPECT_FALSE(mainPreferences.radarLayers.grid);

    // A load from a file shows at once.
    RadarLayers stored;
    stored.sectorModel = true;
    stored.grid = true;
    radarLayers.setGrid(true);
    radarLayers.setSectorModel(true);
    EXPECT_TRUE(findNamed(*window, "gridCheck")->property("checked").toBool());
    EXPECT_TRUE(findNamed(*window, "sectorModelCheck")->property("checked").toBool());
    EXPECT_TRUE(numbers->isEnabled());
    grabWindowScreen(*window, "shell-screens", "display_settings_radar_layers_changed");
    EXPECT_TRUE(warnings(messages).isEmpty()) << warnings(messages).toStdString();
}

TEST_F(DisplaySettingsWindowTest, AutoAndTheSpecificSourcesExcludeEachOther)
{
    using orvexcore::DeviceUnitType;
    tracksDisplay->setVisibleForDeviceUnitType(DeviceUnitType::RADAR, true);
    tracksDisplay->setVisibleForDeviceUnitType(DeviceUnitType::CAMERA, false);
    tracksDisplay->setVisibleForDeviceUnitType(DeviceUnitType::COMBINER, true);
    tracksDisplay->setVisibleForDeviceUnitType(DeviceUnitType::UNDEFINED, false);
    auto window = openWindow();
    ASSERT_TRUE(window);
    showTab(*window, 1);
    grabWindowScreen(*window, "shell-screens", "display_settings_filtration");
    const auto checked = [&](const char* name) { return findNamed(*window, name)->property("checked").toBool(); };
    EXPECT_TRUE(checked("sourceRadar"));
    EXPECT_FALSE(checked("sourceCamera"));

    click(*window, "sourceAuto");
    EXPECT_TRUE(checked("sourceAuto"));
    for (const char* name : {"sourceRadar", "sourceCamera", "sourceCombiner"})
        EXPECT_FALSE(checked(name)) << name;
    EXPECT_FALSE(tracksDisplay->visibleForDeviceUnitType(DeviceUnitType::RADAR));
    EXPECT_FALSE(tracksDisplay->visibleForDeviceUnitType(DeviceUnitType::CAMERA));
    EXPECT_FALSE(tracksDisplay->visibleForDeviceUnitType(DeviceUnitType::COMBINER));
    EXPECT_TRUE(tracksDisplay->visibleForDeviceUnitType(DeviceUnitType::UNDEFINED));

    click(*window, "sourceCamera");
    EXPECT_TRUE(checked("sourceCamera"));
    EXPECT_FALSE(checked("sourceAuto"));
    EXPECT_TRUE(tracksDisplay->visibleForDeviceUnitType(DeviceUnitType::CAMERA));
    EXPECT_FALSE(tracksDisplay->visibleForDeviceUnitType(DeviceUnitType::UNDEFINED));
    EXPECT_FALSE(tracksDisplay->visibleForDeviceUnitType(DeviceUnitType::RADAR));

    // The fast action rows show and write the main map's action switches.
    const bool drone = mainPreferences.fastActionsVisibility["filter.drone"];
    EXPECT_EQ(checked("fastAction_filter.drone"), drone);
    click(*window, "fastAction_filter.drone");
    EXPECT_EQ(mainPreferences.fastActionsVisibility["filter.drone"], !drone);
    EXPECT_EQ(checked("fastAction_filter.drone"), !drone);
    EXPECT_TRUE(warnings(messages).isEmpty()) << warnings(messages).toStdString();
}

TEST_F(DisplaySettingsWindowTest, GeometryGoesIntoTheHelperAndTabsShowTheirObjects)
{
    auto window = openWindow();
    ASSERT_TRUE(window);
    window->setX(40);
    window->setY(60);
    window->resize(520, 610);
    // The window system confirms the geometry on its own time.
    EXPECT_TRUE(QTest::qWaitFor([&] { return windowHelper.rect() == QRect(40, 60, 520, 610); }, 5000));
    const QRect rect = windowHelper.rect();
    EXPECT_EQ(rect.x(), 40);
    EXPECT_EQ(rect.y(), 60);
    EXPECT_EQ(rect.width(), 520);
    EXPECT_EQ(rect.height(), 610);
    EXPECT_EQ(mainPreferences.ui.radarDisplaySettingsWindow.rect, rect);

    const char* names[] = {"display_settings_common", "display_settings_filtration", "display_settings_information",
                           "display_settings_tracks", "display_settings_radar_layers"};
    for (int tab = 0; tab < 5; ++tab) {
        showTab(*window, tab);
        grabWindowScreen(*window, "shell-screens", names[tab]);
    }

    // Information flags and the traces switch write into their objects.
    showTab(*window, 2);
    const bool altitude = mainPreferences.targetParametersVisibility.altitude;
    click(*window, "param_altitude");
    EXPECT_NE(mainPreferences.targetParametersVisibility.altitude, altitude);
    showTab(*window, 3);
    const bool tracesVisible = traces->visible();
    click(*window, "tracesSwitch");
    EXPECT_NE(traces->visible(), tracesVisible);

    // Escape closes the window.
    QSignalSpy closing(window.get(), SIGNAL(closing(QQuickCloseEvent*)));
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 3000));
    EXPECT_TRUE(warnings(messages).isEmpty()) << warnings(messages).toStdString();
}

/// File names and paths that read as markup in the display settings window's file chooser and in
/// the message of a failed load.
class DisplaySettingsMarkupTest : public MarkupNames<DisplaySettingsWindowTest>
{
public:
    using Screen = MarkupScreen<DisplaySettingsMarkupTest>;
    static const std::vector<Screen> screens;

protected:
    /// The window as the main window makes it, with its file buttons; the chooser that its load
    /// button opens, once it shows.
    QObject* openChooser()
    {
        QQmlComponent component(&engine, QUrl("qrc:///displaySettings/DisplaySettingsWindow.qml"));
        window.reset(qobject_cast<QQuickWindow*>(component.beginCreate(engine.rootContext())));
        if (!window)
            return nullptr;
        window->setProperty("enableSaveConfigToFileButton", true);
        component.completeCreate();
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get(), 10000))
            return nullptr;
        click(*window, "loadSettingsButton");
        QObject* chooser = nullptr;
        return QTest::qWaitFor(
                   [&] {
                       chooser = findNamed<QObject>(window.get(), QStringLiteral("fileDialog"));
                       return chooser && chooser->property("opened").toBool();
                   },
                   5000)
            ? chooser
            : nullptr;
    }

    std::unique_ptr<QQuickWindow> window;
};

const std::vector<DisplaySettingsMarkupTest::Screen> DisplaySettingsMarkupTest::screens {
    // A file's name holds no "/": the chooser lists one whose slashes are division slashes.
    {"fileChooser",
     [](DisplaySettingsMarkupTest& t) {
         const QString name = MarkupProbe::withoutSlashes(t.markup);
         writeFile(t.dir.filePath(name), "{}");
         return t.openChooser() ? MarkupProbe::shownOnce(name) : QString();
     }},
    // The path taken in the chooser names no file: the message names the path.
    {"loadFailure",
     [](DisplaySettingsMarkupTest& t) {
         QObject* chooser = t.openChooser();
         if (!chooser)
             return QString();
         chooser->property("pathField").value<QObject*>()->setProperty("text", t.dir.path() + "/" + t.markup);
         QMetaObject::invokeMethod(chooser, "choose");
         return QTest::qWaitFor([&] { return findNamed<QObject>(t.window.get(), QStringLiteral("errorDialog")); },
                                5000)
             ? MarkupProbe::shownOnce(t.markup)
             : QString();
     }},
};

TEST_P(DisplaySettingsMarkupTest, ShowsTheNameAsItIsAndLoadsNothing)
{
    checkCase(screens, engine, [this] { return window.get(); }, "shell-screens");
    if (window) {
        EXPECT_EQ(closeUntilGone(*window, {"fileDialog", "errorDialog"}).join(',').toStdString(), "");
    }
    EXPECT_TRUE(warnings(messages).isEmpty()) << warnings(messages).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Screens, DisplaySettingsMarkupTest, markupCases(int(DisplaySettingsMarkupTest::screens.size())),
                         [](const ::testing::TestParamInfo<MarkupCase>& info) {
                             return markupCaseName(DisplaySettingsMarkupTest::screens, info.param);
                         });

} // namespace zelttest
