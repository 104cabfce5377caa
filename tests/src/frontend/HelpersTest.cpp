#include "frontend/CameraWindowsHelper.h"
#include "frontend/CommonSettingsQml.h"
#include "frontend/MainWindowHelper.h"
#include "frontend/ManualModeWatcher.h"
#include "frontend/TargetParamsVisibility.h"
#include "frontend/radar/RadarLayersQml.h"
#include "frontend/targets/TargetHighlight.h"

#include <exception/ConversionError>

#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(WindowHelper, WritesThroughAndAnnouncesChanges)
{
    WindowSettings settings;
    WindowHelper helper(&settings, QSize(425, 400), nullptr);
    EXPECT_EQ(helper.minimumSize(), QSize(425, 400));
    QSignalSpy rectSpy(&helper, &WindowHelper::rectChanged);
    QSignalSpy visibilitySpy(&helper, &WindowHelper::visibilityChanged);

    helper.setRect(QRect());
    helper.setVisibility(QWindow::Windowed);
    EXPECT_EQ(rectSpy.count(), 0);
    EXPECT_EQ(visibilitySpy.count(), 0);

    helper.setRect(QRect(QPoint(0, 0), QPoint(-1, 5)));
    EXPECT_EQ(rectSpy.count(), 1) << "a different bottom edge is a change";
    helper.setVisibility(QWindow::FullScreen);
    helper.setScreenId("DP-2");
    helper.setStaysOnTop(true);
    EXPECT_EQ(settings.rect.bottom(), 5);
    EXPECT_EQ(settings.visibility, QWindow::FullScreen);
    EXPECT_EQ(settings.screenId, "DP-2");
    EXPECT_TRUE(settings.staysOnTop);
    EXPECT_EQ(helper.property("visibility").toInt(), static_cast<int>(QWindow::FullScreen));
}

TEST(MainWindowHelper, WizardPanelWidth)
{
    struct Case
    {
        int width;
        int height;
        int expected;
    };
    for (const Case& c : {Case{1280, 900, 300}, Case{1200, 768, 300}, Case{1200, 900, 321}, Case{1200, 1080, 350},
                          Case{1200, 1400, 350}}) {
        WindowSettings settings;
        settings.rect = QRect(0, 0, c.width, c.height);
        MainWindowHelper helper(&settings, nullptr);
        EXPECT_EQ(helper.getWizardPanelWidth(1000), c.expected) << c.width << "x" << c.height;
        EXPECT_EQ(helper.minimumSize(), QSize(1200, 768));
    }
}

TEST(RadarLayersQml, WritesThroughAndSetAnnouncesNothing)
{
    RadarLayers layers;
    oculon::RadarLayersQml first(&layers, nullptr);
    oculon::RadarLayersQml second(&layers, nullptr);
    QSignalSpy gridSpy(&first, &oculon::RadarLayersQml::gridChanged);
    QSignalSpy otherSpy(&second, &oculon::RadarLayersQml::gridChanged);
    first.setGrid(true);
    EXPECT_EQ(gridSpy.count(), 0);
    first.setGrid(false);
    EXPECT_EQ(gridSpy.count(), 1);
    EXPECT_FALSE(second.grid());
    EXPECT_EQ(otherSpy.count(), 0);

    QSignalSpy numbersSpy(&first, &oculon::RadarLayersQml::sectorNumbersChanged);
    first.setSectorNumber(false);
    EXPECT_EQ(numbersSpy.count(), 1);
    EXPECT_FALSE(layers.sectorNumbers);

    const RadarLayers inverted{true, false, false, false, true, true, false};
    QSignalSpy sectorsSpy(&first, &oculon::RadarLayersQml::sectorModelChanged);
    first.set(inverted);
    EXPECT_TRUE(first.sectorModel());
    EXPECT_FALSE(first.zoneModel());
    EXPECT_EQ(sectorsSpy.count(), 0);
    EXPECT_EQ(&first.get(), &layers);
}

TEST(TargetParamsVisibility, EverySetterAnnouncesEvenWithoutChange)
{
    TargetParamsVisibility visibility(nullptr);
    QSignalSpy altitudeSpy(&visibility, &TargetParamsVisibility::altitudeChanged);
    visibility.setAltitude(true);
    visibility.setAltitude(true);
    ASSERT_EQ(altitudeSpy.count(), 2);
    EXPECT_TRUE(altitudeSpy.at(1).at(0).toBool());

    const QMetaObject* meta = visibility.metaObject();
    const int offset = meta->propertyOffset();
    EXPECT_EQ(meta->propertyCount() - offset, 17);
    EXPECT_STREQ(meta->property(offset + 8).name(), "priorityScore");
    EXPECT_STREQ(meta->method(meta->methodOffset() + 14).name().constData(), "priorityScoreChanged");
    EXPECT_STREQ(meta->property(offset + 16).name(), "isEmpty");
    EXPECT_FALSE(meta->property(offset + 16).isWritable());
    for (int i = offset; i < offset + 16; ++i) {
        const QMetaProperty property = meta->property(i);
        ASSERT_TRUE(property.write(&visibility, true)) << property.name();
        EXPECT_TRUE(property.read(&visibility).toBool()) << property.name();
    }
}

TEST(TargetParamsVisibility, EmptyOnlyWhileEveryFlagIsOffAndAnnouncedAfterEachFlag)
{
    TargetParamsVisibility visibility(nullptr);
    EXPECT_TRUE(visibility.isEmpty());
    std::vector<std::string> order;
    QObject::connect(&visibility, &TargetParamsVisibility::sourceChanged, [&] { order.push_back("source"); });
    QObject::connect(&visibility, &TargetParamsVisibility::isEmptyChanged,
                     [&] { order.push_back(visibility.isEmpty() ? "empty" : "not empty"); });
    visibility.setSource(true);
    visibility.setSource(false);
    EXPECT_EQ(order, (std::vector<std::string>{"source", "not empty", "source", "empty"}));

    const QMetaObject* meta = visibility.metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyOffset() + 16; ++i) {
        const QMetaProperty property = meta->property(i);
        property.write(&visibility, true);
        EXPECT_FALSE(visibility.isEmpty()) << property.name();
        property.write(&visibility, false);
        EXPECT_TRUE(visibility.isEmpty()) << property.name();
    }
}

TEST(TargetParamsVisibility, PublishedUnderItsName)
{
    TargetParamsVisibility visibility(nullptr);

    QQmlEngine engine;
    visibility.registrate(engine.rootContext(), "mainTargetParamsVisibility");
    EXPECT_EQ(engine.rootContext()->contextProperty("mainTargetParamsVisibility").value<QObject*>(), &visibility);
}

TEST(ManualModeWatcher, CountsOnlyWhileEnabledAndActive)
{
    {
        oculon::ManualModeWatcher watcher(nullptr);
        QSignalSpy expired(&watcher, &oculon::ManualModeWatcher::expired);
        watcher.setActive(true);
        EXPECT_FALSE(expired.wait(100)) << "no timeout configured";
        watcher.setTimeout(0);
        EXPECT_TRUE(expired.wait(10000));
        EXPECT_EQ(expired.count(), 1);
        watcher.setActive(true);
        watcher.restart();
        EXPECT_FALSE(expired.wait(100)) << "expired stays expired until manual mode is switched off";
        watcher.setActive(false);
        watcher.setActive(true);
        EXPECT_TRUE(expired.wait(10000));
        EXPECT_EQ(expired.count(), 2);
    }
    {
        oculon::ManualModeWatcher watcher(nullptr);
        QSignalSpy expired(&watcher, &oculon::ManualModeWatcher::expired);
        watcher.setTimeout(0);
        EXPECT_FALSE(expired.wait(100)) << "configured but inactive";
        watcher.setActive(true);
        watcher.setTimeout(-1);
        EXPECT_FALSE(expired.wait(100)) << "a negative timeout stops the countdown";
    }
}

TEST(CommonSettingsQml, StoresAndHandsChangesToTheSupervisor)
{
    oculon::CommonSettings settings;
    oculon::ManualModeWatcher watcher(nullptr);
    oculon::CommonSettingsQml common(&settings, &watcher, nullptr);
    QSignalSpy changed(&common, &oculon::CommonSettingsQml::manualModeTimeoutChanged);
    QSignalSpy expired(&watcher, &oculon::ManualModeWatcher::expired);
    watcher.setActive(true);

    common.setProperty("manualModeTimeout", -1);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(expired.wait(100)) << "the same value never reaches the supervisor";

    common.setManualModeTimeout(0);
    EXPECT_EQ(settings.manualModeTimeout, 0);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 0);
    EXPECT_TRUE(expired.wait(10000)) << "0 switches the supervisor on with a zero period";

    common.setManualModeTimeout(-5);
    EXPECT_EQ(common.manualModeTimeout(), -5);
    watcher.setActive(false);
    watcher.setActive(true);
    EXPECT_FALSE(expired.wait(100)) << "a negative timeout switches it off";
}

TEST(TargetHighlight, NamesAndDisplayTexts)
{
    EXPECT_EQ(oculon::TargetHighlight::fromString("NONE"), oculon::TargetHighlight::NONE);
    EXPECT_EQ(oculon::TargetHighlight::fromString("COUNT"), oculon::TargetHighlight::COUNT);
    EXPECT_THROW(oculon::TargetHighlight::fromString("by_priority"), exception::ConversionError);
    EXPECT_EQ(oculon::TargetHighlight::toQString(oculon::TargetHighlight::BY_PRIORITY), "BY_PRIORITY");
    EXPECT_TRUE(oculon::TargetHighlight::toQString(static_cast<oculon::TargetHighlight::Value>(9)).isNull());
    EXPECT_EQ(oculon::TargetHighlight::toDisplayString(oculon::TargetHighlight::ALL), "All targets");
    EXPECT_EQ(oculon::TargetHighlight::toDisplayString(oculon::TargetHighlight::COUNT), "Invalid value");
    EXPECT_EQ(oculon::TargetHighlight::toDisplayString(static_cast<oculon::TargetHighlight::Value>(9)), "Invalid value");
}

TEST(ManualModeWatcher, HugeTimeoutDoesNotWrapAround)
{
    oculon::ManualModeWatcher watcher(nullptr);
    QSignalSpy expired(&watcher, &oculon::ManualModeWatcher::expired);
    watcher.setActive(true);
    watcher.setTimeout(5000000); // seconds: the product overflows an int
    EXPECT_FALSE(expired.wait(100));
}

TEST(CameraWindowsHelper, OneHelperPerCameraOverItsPreferenceRecord)
{
    WindowSettings camerasWindow;
    std::map<QString, WindowSettings> cameraWindows;
    WindowSettings stored;
    stored.rect = QRect(10, 20, 800, 600);
    cameraWindows.emplace("stored", stored);
    CameraWindowsHelper helper(&camerasWindow, &cameraWindows, nullptr);

    auto* all = qobject_cast<WindowHelper*>(helper.camerasWindowHelper());
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->minimumSize(), QSize(640, 480));
    EXPECT_EQ(helper.property("camerasWindowHelper").value<QObject*>(), all);

    auto* first = qobject_cast<WindowHelper*>(helper.cameraWindowHelper("stored"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, helper.cameraWindowHelper("stored"));
    EXPECT_EQ(first->minimumSize(), QSize(480, 360));
    EXPECT_EQ(first->rect(), QRect(10, 20, 800, 600)) << "a stored record is kept as it is";

    auto* fresh = qobject_cast<WindowHelper*>(helper.cameraWindowHelper("new"));
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, first);
    ASSERT_EQ(cameraWindows.count("new"), 1u) << "a new uid adds a default record, saved at exit";
    fresh->setRect(QRect(1, 2, 500, 400));
    EXPECT_EQ(cameraWindows.at("new").rect, QRect(1, 2, 500, 400));
    // Further entries move no record a helper writes to.
    for (int i = 0; i < 50; ++i)
        helper.cameraWindowHelper(QString::number(i));
    first->setRect(QRect(0, 0, 640, 480));
    EXPECT_EQ(cameraWindows.at("stored").rect, QRect(0, 0, 640, 480));
    EXPECT_NE(helper.cameraWindowHelper(""), nullptr);
}
