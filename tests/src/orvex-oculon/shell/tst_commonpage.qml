import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import Oculon.Types 1.0
import "../../../support/qml/WindowLayout.js" as WindowLayout

// The common settings page over the program's map controls and common settings objects.
Item {
    id: root
    width: 800
    height: 600

    property Item mainWindow: root
    property Item page: null

    Component {
        id: pageComponent
        Loader { source: "qrc:///settings/CommonContent.qml"; width: 360 }
    }

    TestCase {
        id: testCase
        name: "CommonPage"
        when: windowShown

        function load() {
            var loader = createTemporaryObject(pageComponent, root)
            tryCompare(loader, "status", Loader.Ready, 5000)
            root.page = loader.item
            return loader.item
        }

        function box(name) {
            return findChild(root.page, name)
        }

        function pluginDialog() {
            // The dialog of a previous opening is destroyed once it has closed.
            tryVerify(function() { return root.page.pluginDialog === null }, 5000)
            mouseClick(box("pluginButton"))
            verify(root.page.pluginDialog !== null)
            tryCompare(root.page.pluginDialog, "opened", true, 5000)
            // Its choices placed, as the operator sees them.
            WindowLayout.waitForLayout(testCase, root)
            return root.page.pluginDialog
        }

        function radio(dialog, name) {
            return findChild(dialog.contentItem, name)
        }

        function test_storedTimeoutNotInTheListShowsAsItsOwnEntry() {
            CommonSettings.manualModeTimeout = 45
            load()
            compare(box("timeoutBox").currentText, "45 sec")
            compare(box("timeoutBox").count, 10)
            compare(CommonSettings.manualModeTimeout, 45, "loading writes nothing")
        }

        function test_choosingATimeoutStoresIt() {
            CommonSettings.manualModeTimeout = 60
            load()
            var timeouts = box("timeoutBox")
            compare(timeouts.currentText, "1 min")
            compare(timeouts.count, 9)
            timeouts.activated(0)
            compare(CommonSettings.manualModeTimeout, -1)
            timeouts.activated(8)
            compare(CommonSettings.manualModeTimeout, 1800)
        }

        function test_radarTheme() {
            mainMapControls.radarTheme = RadarColorTheme.LIGHT
            load()
            compare(box("themeBox").currentIndex, 1)
            box("themeBox").activated(0)
            compare(mainMapControls.radarTheme, RadarColorTheme.DARK)
        }

        function test_pluginChoiceForTheNextStart() {
            load()
            compare(box("pluginButton").text, "osm")
            var dialog = pluginDialog()
            verify(radio(dialog, "plugin_osm").checked)
            verify(!dialog.footer.button(Dialog.Ok).enabled, "nothing to change yet")
            verify(!radio(dialog, "restartWarning").visible)
            mouseClick(radio(dialog, "plugin_mapboxgl"))
            verify(radio(dialog, "restartWarning").visible)
            verify(dialog.footer.button(Dialog.Ok).enabled)
            dialog.accept()
            compare(mainMapControls.plugin["next"], "mapboxgl")
            compare(mainMapControls.plugin["current"], "osm", "the running plug-in stays")
            compare(box("pluginButton").text, "mapboxgl*")

            // Choosing the running plug-in again drops the pending choice.
            dialog = pluginDialog()
            verify(radio(dialog, "plugin_mapboxgl").checked)
            verify(dialog.footer.button(Dialog.Ok).enabled, "a pending choice can be withdrawn")
            mouseClick(radio(dialog, "plugin_osm"))
            verify(!radio(dialog, "restartWarning").visible)
            dialog.accept()
            compare(mainMapControls.plugin["next"], undefined)
            compare(box("pluginButton").text, "osm")

            // Cancel changes nothing.
            dialog = pluginDialog()
            mouseClick(radio(dialog, "plugin_mapboxgl"))
            dialog.reject()
            compare(mainMapControls.plugin["next"], undefined)
        }
    }
}
