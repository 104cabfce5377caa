// The settings window, the common page with the map plug-in dialog and a value dialog in a
// decimal-comma locale, over the program's own objects on a real screen; their pictures go to
// <build>/test-artefacts/settings-screens.
#include "LogCapture.h"
#include "QtMessageCapture.h"
#include "ScreenGrab.h"
#include "SettingsObjects.h"
#include "ShellScreens.h"
#include "WindowLayout.h"

#include <core/devices/DeviceManager.h>
#include <frontend/CommonSettings.h>
#include <frontend/CommonSettingsQml.h>
#include <frontend/ManualModeWatcher.h>
#include <frontend/backend/BackendClient.h>
#include <frontend/devices/DeviceHelper.h>
#include <frontend/devices/DeviceModel.h>
#include <frontend/map/MapControls.h>
#include <gui/controls/Validators.h>

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace zelttest {

namespace {

} // namespace

class SettingsScreensTest : public ::testing::Test, public SettingsObjects
{
protected:
    SettingsScreensTest() { screenCommonSettings().manualModeTimeout = 45; }

    /// A white window of the operator's size whose root item is "mainWindow" to the settings.
    QQuickWindow* load()
    {
        QQmlComponent component(&engine);
        component.setData("import QtQuick 2.15\nimport QtQuick.Window 2.15\nimport QtQuick.Controls 2.15\n"
                          "import QtQuick.Controls.Material 2.15\n"
                          "ApplicationWindow { width: 1000; height: 760; color: 'white'; visible: true\n"
                          "  Item { id: root; objectName: 'root'; anchors.fill: parent } }",
                          QUrl("qrc:///SettingsScreensTest.qml"));
        window.reset(qobject_cast<QQuickWindow*>(component.create()));
        EXPECT_TRUE(window) << component.errorString().toStdString();
        return window.get();
    }

    /// Creates \a source under the window's root with the dialog factory and opens it.
    QObject* open(const QString& source, const QVariantMap& properties = {}, const QString& localeName = {})
    {
        QQmlComponent component(&engine);
        component.setData("import QtQml 2.15\nimport \"qrc:/Dialogs.js\" as Dialogs\n"
                          "QtObject { function make(parent, source, properties, localeName) {\n"
                          "  if (localeName) properties.locale = Qt.locale(localeName)\n"
                          "  var d = Dialogs.createDialog(parent, source, properties); d.open(); return d } }",
                          QUrl("qrc:///SettingsScreensOpener.qml"));
        opener.reset(component.create());
        EXPECT_TRUE(opener) << component.errorString().toStdString();
        QVariant made;
        QMetaObject::invokeMethod(opener.get(), "make", Q_RETURN_ARG(QVariant, made),
                                  Q_ARG(QVariant, QVariant::fromValue<QObject*>(root())),
                                  Q_ARG(QVariant, source), Q_ARG(QVariant, properties), Q_ARG(QVariant, localeName));
        auto* object = made.value<QObject*>();
        EXPECT_TRUE(object);
        EXPECT_TRUE(QTest::qWaitFor([object] { return object->property("opened").toBool(); }, 5000));
        EXPECT_TRUE(waitForLayout(*window));
        return object;
    }

    QQuickItem* root() { return window->findChild<QQuickItem*>(QStringLiteral("root")); }

    /// Moves the settings window to \a key's page, once laid out.
    void push(QObject* settings, const char* key, int index)
    {
        QMetaObject::invokeMethod(settings, "push", Q_ARG(QVariant, QString::fromLatin1(key)), Q_ARG(QVariant, index),
                                  Q_ARG(QVariant, QVariant()));
        EXPECT_TRUE(waitForLayout(*window)) << "the page of " << key << " lays out";
    }

    static QString text(QObject* settings, const char* name)
    {
        auto* item = settings->findChild<QObject*>(QString::fromLatin1(name));
        return item ? item->property("text").toString() : QString();
    }

    QtMessageCapture messages;
    std::unique_ptr<QObject> opener;
    std::unique_ptr<QQuickWindow> window;
};

TEST_F(SettingsScreensTest, MainMenuDevicePageAndCommonPage)
{
    ASSERT_TRUE(load());
    QObject* settings = open(QStringLiteral("qrc:///settings/SettingsWidget.qml"));
    ASSERT_TRUE(settings);
    EXPECT_EQ(text(settings, "primaryText"), "Main menu");
    EXPECT_FALSE(grabWindowScreen(*window, "settings-screens", "settings_main_menu").isEmpty());

    push(settings, "devices", -1);
    push(settings, "device", 0);
    EXPECT_EQ(text(settings, "secondaryText"), "Radar-N...");
    EXPECT_FALSE(grabWindowScreen(*window, "settings-screens", "settings_device_header").isEmpty());

    push(settings, "common", -1);
    EXPECT_EQ(text(settings, "primaryText"), "Common");
    auto* timeouts = settings->findChild<QObject*>(QStringLiteral("timeoutBox"));
    ASSERT_TRUE(timeouts);
    EXPECT_EQ(timeouts->property("currentText").toString(), "45 sec");
    EXPECT_FALSE(grabWindowScreen(*window, "settings-screens", "settings_common_page").isEmpty());
    EXPECT_TRUE(messages.texts(QtWarningMsg).isEmpty()) << messages.texts(QtWarningMsg).join('\n').toStdString();
}

TEST_F(SettingsScreensTest, PagesWithoutADeviceAskForNoRadar)
{
    // Leaving a device's page for one without a device (row -1) is what the operator does all the
    // time; the header must not ask the device list for the radar of that row.
    LogCapture log(appkit::logger::SeverityLevel::Warning);
    ASSERT_TRUE(load());
    QObject* settings = open(QStringLiteral("qrc:///settings/SettingsWidget.qml"));
    ASSERT_TRUE(settings);
    push(settings, "devices", -1);
    push(settings, "device", 0);
    push(settings, "common", -1);
    EXPECT_EQ(text(settings, "primaryText"), "Common");
    push(settings, "device", 1);
    // And the device page that follows one without a device has its radar.
    auto* header = settings->findChild<QObject*>(QStringLiteral("settingsHeader"));
    ASSERT_TRUE(header);
    EXPECT_NE(header->property("radar").value<QObject*>(), nullptr);
    QMetaObject::invokeMethod(settings, "pop");
    QMetaObject::invokeMethod(settings, "pop");
    ASSERT_TRUE(waitForLayout(*window));
    EXPECT_EQ(text(settings, "secondaryText"), "Radar-N...");
    QMetaObject::invokeMethod(settings, "pop");
    ASSERT_TRUE(waitForLayout(*window));
    EXPECT_EQ(text(settings, "secondaryText"), "Select device");
    EXPECT_FALSE(grabWindowScreen(*window, "settings-screens", "settings_device_list_after_device").isEmpty());
    EXPECT_TRUE(log.messages().empty()) << log.messages().front();
    EXPECT_TRUE(messages.texts(QtWarningMsg).isEmpty()) << messages.texts(QtWarningMsg).join('\n').toStdString();
}

TEST_F(SettingsScreensTest, PluginDialogWithAChoiceAndAValueDialogWithADecimalComma)
{
    ASSERT_TRUE(load());
    QObject* plugin = open(QStringLiteral("qrc:///settings/MapPluginDialog.qml"),
                           {{QStringLiteral("plugin"), mapControls->getPlugin()}});
    ASSERT_TRUE(plugin);
    plugin->setProperty("selection", QStringLiteral("mapboxgl"));
    ASSERT_TRUE(waitForLayout(*window));
    EXPECT_FALSE(grabWindowScreen(*window, "settings-screens", "map_plugin_dialog").isEmpty());
    QMetaObject::invokeMethod(plugin, "reject");

    QObject* value = open(QStringLiteral("qrc:///settings/FloatDialog.qml"),
                          {{QStringLiteral("value"), 2.5}, {QStringLiteral("text"), QStringLiteral("Threshold")}},
                          QStringLiteral("de_DE"));
    ASSERT_TRUE(value);
    auto* field = value->findChild<QObject*>(QStringLiteral("valueField"));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->property("text").toString(), "2,50");
    EXPECT_FALSE(grabWindowScreen(*window, "settings-screens", "float_dialog_decimal_comma").isEmpty());
    EXPECT_TRUE(messages.texts(QtWarningMsg).isEmpty()) << messages.texts(QtWarningMsg).join('\n').toStdString();
}

} // namespace zelttest
