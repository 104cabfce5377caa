import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import Oculon.Types 1.0
import "qrc:/Dialogs.js" as Dialogs
import "../../../support/qml/WindowLayout.js" as WindowLayout

// The settings window over the program's device list and facade: "Radar-North-1" ("uid-1")
// and "East" ("uid-2"), offline until a test brings the first online through its fake service.
Item {
    id: root
    width: 1200
    height: 800

    // The main window's side of the settings window.
    property Item mainWindow: root
    signal openDevStatus(string deviceUid)
    signal openDevSettings(string deviceUid)
    signal openDevCameraSettings(string deviceUid)
    signal openDevConnection(string deviceUid)
    signal goBackToDevConnection(string deviceUid)
    signal goBackToDevSettings(string deviceUid)
    signal goBackToDevCameraSettings(string deviceUid)
    function goBackToDeviceConnection(uid) { goBackToDevConnection(uid) }
    function goBackToDeviceSettings(uid) { goBackToDevSettings(uid) }
    function goBackToDeviceCameraSettings(uid) { goBackToDevCameraSettings(uid) }

    property QtObject settings: null

    TestCase {
        id: testCase
        name: "SettingsWindow"
        when: windowShown

        function open() {
            root.settings = Dialogs.createDialog(root, "qrc:///settings/SettingsWidget.qml", {})
            root.settings.open()
            tryCompare(root.settings, "opened", true, 5000)
            settle()
            return root.settings
        }

        // Layouts place their items when the window next polishes: the operator clicks what is
        // shown after that.
        function settle() {
            WindowLayout.waitForLayout(testCase, root)
        }

        function click(item) {
            settle()
            mouseClick(item)
            settle()
        }

        // The status buttons overlap at their edges: a click on the right half of an icon.
        function clickIcon(button) {
            settle()
            mouseClick(button, button.width / 2 + 4, button.height / 2)
            settle()
        }

        function cleanup() {
            if (root.settings)
                root.settings.close()
            tryVerify(function() { return root.settings === null }, 5000, "closing destroys the window")
        }

        function header(window) {
            return findChild(window.contentItem, "settingsHeader")
        }

        function text(window, name) {
            return findChild(header(window), name).text
        }

        function keys(window) {
            return window.history.map(function(entry) { return entry[0] })
        }


        function test_opensAtTheMainMenu() {
            var window = open()
            compare(window.width, 360)
            compare(text(window, "titleLabel"), "Settings")
            compare(text(window, "primaryText"), "Main menu")
            compare(text(window, "secondaryText"), "Select item")
            verify(!findChild(header(window), "backButton").visible)
            verify(!findChild(header(window), "radarStatusButton").visible)
            verify(findChild(window.page, "navigation_devices") !== null)
            keyClick(Qt.Key_Escape)
            tryVerify(function() { return root.settings === null }, 5000, "Esc at the top closes it")
        }

        function test_navigationAndEsc() {
            var window = open()
            click(findChild(window.page, "navigation_common"))
            compare(window.currentKey, "common")
            compare(text(window, "primaryText"), "Common")
            compare(text(window, "secondaryText"), "Select option")
            verify(findChild(header(window), "backButton").visible)
            compare(keys(window), ["top"])
            keyClick(Qt.Key_Escape)
            compare(window.currentKey, "top")
            verify(window.visible, "Esc below the top goes back")

            // The device list; Esc goes back from it.
            click(findChild(window.page, "navigation_devices"))
            compare(window.currentKey, "devices")
            verify(findChild(window.page, "devicesList") !== null)
            compare(text(window, "secondaryText"), "Select device")
            keyClick(Qt.Key_Escape)
            compare(window.currentKey, "top")
            compare(window.history.length, 0)
            window.pop()
            compare(window.currentKey, "top", "popping an empty history does nothing")
        }

        function test_headerShowsTheDeviceNameShortened() {
            var window = open()
            window.push("devices", -1, undefined)
            window.push("device", 0, undefined)
            compare(text(window, "secondaryText"), "Radar-N...")
            compare(text(window, "primaryText"), "Device")
            verify(findChild(header(window), "radarStatusButton").visible)
            compare(findChild(header(window), "radarStatusButton").tooltipText, "Unavailable")
            window.push("device", 1, undefined)
            compare(text(window, "secondaryText"), "East")
            window.pop()
            window.pop()
            verify(!findChild(header(window), "radarStatusButton").visible)
        }

        function test_openDevStatusBuildsTheHistory() {
            var window = open()
            root.openDevStatus("uid-2")
            compare(window.currentKey, "status")
            compare(window.currentIndex, 1)
            compare(keys(window), ["top", "devices", "device"])
            compare(window.history[2][1], 1)
            click(findChild(header(window), "backButton"))
            click(findChild(header(window), "backButton"))
            compare(window.currentKey, "devices")
        }

        function test_statusButtonsReturnToTheDevicePage() {
            var window = open()
            root.openDevStatus("uid-1")
            clickIcon(findChild(header(window), "radarStatusButton"))
            compare(window.currentKey, "radar")
            compare(keys(window), ["top", "devices", "device"])
            clickIcon(findChild(header(window), "connectionStatusButton"))
            compare(window.currentKey, "controllerContent")
            compare(keys(window), ["top", "devices", "device"])
            root.goBackToDevCameraSettings("uid-1")
            compare(window.currentKey, "cameraStreams")
        }

        // Runs last: the first device stays online from here on.
        function test_zz_isDeviceModifiableFollowsTheFirstDevice() {
            var window = open()
            verify(!window.isDeviceModifiable, "offline")
            verify(!window.page.isDeviceModifiable)
            testDevices.bringFirstOnline()
            tryCompare(window, "isDeviceModifiable", true, 15000)
            verify(!window.page.isDeviceModifiable, "a page keeps the value it was loaded with")
            window.push("common", -1, undefined)
            verify(window.page.isDeviceModifiable, "the next page gets the new value")
        }

        function test_heightFollowsTheWindow() {
            var window = open()
            verify(window.height <= root.height)
            root.height = 150
            compare(window.height, 130, "a low window leaves 20 pixels")
            root.height = 800
            verify(window.height < 800)
        }
    }
}
