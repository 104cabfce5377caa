import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import "qrc:/Dialogs.js" as Dialogs

// The settings window when no device is configured.
Item {
    id: root
    width: 800
    height: 600

    property QtObject settings: null

    TestCase {
        name: "SettingsWindowWithoutDevices"
        when: windowShown

        function test_pagesAreNotModifiable() {
            deviceHelper.removeDevice("uid-1")
            deviceHelper.removeDevice("uid-2")
            compare(deviceHelper.devices().length, 0)
            root.settings = Dialogs.createDialog(root, "qrc:///settings/SettingsWidget.qml", {})
            root.settings.open()
            tryCompare(root.settings, "opened", true, 5000)
            verify(!root.settings.isDeviceModifiable)
            root.settings.push("common", -1, undefined)
            verify(!root.settings.page.isDeviceModifiable)
            root.settings.close()
            tryVerify(function() { return root.settings === null }, 5000)
        }
    }
}
