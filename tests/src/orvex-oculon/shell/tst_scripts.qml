import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import Oculon.Types 1.0
import Defaults.Color 1.0
import Defaults.String 1.0
import Defaults.Fonts 1.0
import "qrc:/Converters.js" as Converter
import "qrc:/CameraConverters.js" as CameraConverter
import "qrc:/Dialogs.js" as Dialogs
import "qrc:/js/WindowUtils.js" as WindowUtils
import "qrc:/js/Algorithms.js" as Algorithms
import "qrc:/js/Hash.js" as Hash

Item {
    id: root
    width: 400
    height: 300

    property QtObject createdDialog: null

    Window { id: restored; width: 100; height: 100 }
    Window { id: fresh; width: 100; height: 100 }

    TestCase {
        name: "Scripts"
        when: windowShown

        function radar(connectionState, condition) {
            return { "connection": { "connectionState": connectionState }, "telemetry": { "condition": condition } }
        }

        function test_radarStatusTable() {
            var connected = DeviceConnectionState.CONNECTED
            var rows = [
                [radar(ConnectionState.CONNECTED, undefined), DeviceConnectionState.DISCONNECTED, RadarStatus.UNAVAILABLE],
                [radar(ConnectionState.CONNECTED, undefined), DeviceConnectionState.CONNECTING, RadarStatus.UNAVAILABLE],
                [radar(ConnectionState.CONNECTING, undefined), connected, RadarStatus.DISCONNECTED],
                [null, connected, RadarStatus.DISCONNECTED],
                [radar(ConnectionState.CONNECTED, undefined), connected, RadarStatus.ACTIVE],
                [radar(ConnectionState.CONNECTED, UnitCondition.NORMAL), connected, RadarStatus.NORMAL],
                [radar(ConnectionState.CONNECTED, UnitCondition.INTERFERENCE), String(connected), RadarStatus.INTERFERENCE],
                [radar(ConnectionState.CONNECTED, UnitCondition.CRITICAL), connected, RadarStatus.CRITICAL],
                [radar(ConnectionState.CONNECTED, String(UnitCondition.FAILURE)), connected, RadarStatus.FAILURE],
            ]
            for (var i = 0; i < rows.length; ++i)
                compare(Converter.radarStatus(rows[i][0], rows[i][1]), rows[i][2], "row " + i)
        }

        function test_radarStatusTexts() {
            var rows = [
                [RadarStatus.ACTIVE, "Active", DefaultsColor.normalColor, "qrc:///icons/fine.svg"],
                [RadarStatus.NORMAL, "Normal", DefaultsColor.normalColor, "qrc:///icons/fine.svg"],
                [RadarStatus.INTERFERENCE, "Interference", DefaultsColor.warningColor, "qrc:///icons/warning.svg"],
                [RadarStatus.CRITICAL, "Critical", DefaultsColor.criticalColor, "qrc:///icons/warning.svg"],
                [RadarStatus.FAILURE, "Failure", DefaultsColor.criticalColor, "qrc:///icons/warning.svg"],
                [RadarStatus.DISCONNECTED, "Disconnected", DefaultsColor.inactiveColor, "qrc:///icons/missing.svg"],
                [RadarStatus.UNAVAILABLE, DefaultsString.unavailable, DefaultsColor.inactiveColor, "qrc:///icons/missing.svg"],
                [42, DefaultsString.unavailable, DefaultsColor.inactiveColor, "qrc:///icons/missing.svg"],
                ["1", "Normal", DefaultsColor.normalColor, "qrc:///icons/fine.svg"],
            ]
            for (var i = 0; i < rows.length; ++i) {
                compare(Converter.radarStatusString(rows[i][0]), rows[i][1], "text " + i)
                compare(Converter.radarStatusColor(rows[i][0]), rows[i][2], "colour " + i)
                compare(Converter.statusIcon(rows[i][0]), rows[i][3], "icon " + i)
            }
        }

        function test_radarModes() {
            var rows = [
                [RadarMode.OFF, "Standby", DefaultsColor.inactiveColor],
                [RadarMode.ON, "Readiness", DefaultsColor.warningColor],
                [RadarMode.PROBE, "Monitoring", DefaultsColor.normalColor],
                [RadarMode.IMITATION, "Imitation", DefaultsColor.normalColor],
                [RadarMode.SCAN, "F-Scanning", DefaultsColor.normalColor],
                [RadarMode.FAILURE, "Failure", DefaultsColor.criticalColor],
                [RadarMode.UNDEFINED, "Undefined", DefaultsColor.inactiveColor],
                [77, "Undefined", DefaultsColor.inactiveColor],
            ]
            for (var i = 0; i < rows.length; ++i) {
                compare(Converter.radarModeString(rows[i][0]), rows[i][1], "text " + i)
                compare(Converter.radarModeColor(rows[i][0]), rows[i][2], "colour " + i)
            }
        }

        function test_stateColours() {
            compare(Converter.connectionStateColor(ConnectionState.CONNECTED), DefaultsColor.normalColor)
            compare(Converter.connectionStateColor(ConnectionState.CONNECTING), DefaultsColor.warningColor)
            compare(Converter.connectionStateColor(ConnectionState.DISCONNECTED), DefaultsColor.inactiveColor)
            compare(Converter.deviceAuthStateColor(DeviceAuthenticationState.SUCCESS), DefaultsColor.normalColor)
            compare(Converter.deviceAuthStateColor(DeviceAuthenticationState.PROGRESS), DefaultsColor.warningColor)
            compare(Converter.deviceAuthStateColor(DeviceAuthenticationState.FAILURE), DefaultsColor.criticalColor)
            compare(Converter.deviceAuthStateColor(DeviceAuthenticationState.IDLE), DefaultsColor.inactiveColor)
            compare(Converter.deviceAuthStateColor(DeviceAuthenticationState.UNDEFINED), DefaultsColor.inactiveColor)
            compare(Converter.deviceConnectionStateColor(DeviceConnectionState.CONNECTED), DefaultsColor.normalColor)
            compare(Converter.deviceConnectionStateColor(DeviceConnectionState.CONNECTING), DefaultsColor.warningColor)
            compare(Converter.deviceConnectionStateColor(DeviceConnectionState.DISCONNECTED), DefaultsColor.inactiveColor)
            compare(Converter.unitConditionColor(UnitCondition.NORMAL), DefaultsColor.normalColor)
            compare(Converter.unitConditionColor(UnitCondition.INTERFERENCE), DefaultsColor.warningColor)
            compare(Converter.unitConditionColor(UnitCondition.FAILURE), DefaultsColor.criticalColor)
            compare(Converter.unitConditionString(UnitCondition.NORMAL), UnitCondition.toDisplayString(UnitCondition.NORMAL))
        }

        function test_valuesAndOptionals() {
            compare(Converter.cpuLoadColor(49), DefaultsColor.normalColor)
            compare(Converter.cpuLoadColor(50), DefaultsColor.warningColor)
            compare(Converter.cpuLoadColor(80), DefaultsColor.criticalColor)
            compare(Converter.cpuLoadString(42), "42%")
            compare(Converter.temperatureString(21.6), "22\u00B0")
            compare(Converter.jammerLevelString(true), "Permissible")
            compare(Converter.jammerLevelString(false), "Unacceptable")
            compare(Converter.jammerLevelColor(false), DefaultsColor.criticalColor)
            compare(Converter.operableString(true), "OK")
            compare(Converter.operableColor(false), DefaultsColor.criticalColor)
            compare(Converter.emissionString(false), "No emission")
            compare(Converter.optionalToString(undefined), DefaultsString.noData)
            compare(Converter.optionalToString(5), "5")
            compare(Converter.optionalToString(5, function(v) { return "v" + v }), "v5")
            compare(Converter.optionalToColor(undefined), DefaultsColor.undefinedColor)
            compare(Converter.optionalToColor(1), DefaultsColor.textColor)
            compare(Converter.optionalMapToVar(undefined, "a"), undefined)
            compare(Converter.optionalMapToVar({ "a": 3 }, "a"), 3)
            compare(Converter.optionalListToVar([7, 8], 1), 8)
            compare(Converter.networkAddressString({ "host": "10.0.0.1", "port": 0 }), DefaultsString.notSet)
            compare(Converter.networkAddressString({ "host": "", "port": 80 }), DefaultsString.notSet)
            compare(Converter.networkAddressString(undefined), DefaultsString.notSet)
            compare(Converter.networkAddressString({ "host": "10.0.0.1", "port": 8080 }), "10.0.0.1:8080")
            compare(Converter.radarModelString(Model.TQ_210), "TQ-210")
            compare(Converter.radarModelString(Model.TQ_340), "TQ-340")
            compare(Converter.radarModelString(Model.UNKNOWN), DefaultsString.unknown)
            compare(Converter.statusListToString(undefined, String), DefaultsString.noData)
            compare(Converter.statusListToString([true, false], function(ok) { return ok ? "green" : "red" }),
                    "<font color=\"green\">1</font> <font color=\"red\">2</font> ")
        }

        function test_cameraStreamStatus() {
            var rows = [
                [StableLinkStateQt.CONNECTED, "Video is playing", DefaultsColor.normalColor],
                [StableLinkStateQt.CONNECTING, "Connecting to video...", DefaultsColor.warningColor],
                [StableLinkStateQt.DISCONNECTED, "Video is missing", DefaultsColor.criticalColor],
                [StableLinkStateQt.OFFLINE, "Video is off", DefaultsColor.inactiveColor],
                [9, DefaultsString.unavailable, DefaultsColor.inactiveColor],
            ]
            for (var i = 0; i < rows.length; ++i) {
                var camera = { "streams": [{ "linkState": rows[i][0] }] }
                compare(CameraConverter.cameraStreamStatusString(camera, 0), rows[i][1], "text " + i)
                compare(CameraConverter.cameraStreamStatusColor(camera, 0), rows[i][2], "colour " + i)
            }
            // No camera, or a camera without that stream yet.
            compare(CameraConverter.cameraStreamStatusString(null, 0), DefaultsString.unavailable)
            compare(CameraConverter.cameraStreamStatusColor({ "streams": [] }, 0), DefaultsColor.inactiveColor)
        }

        function test_vizorStatus() {
            function camera(connectionState) {
                return { "control": { "connection": { "connectionState": connectionState } } }
            }
            var connected = DeviceConnectionState.CONNECTED
            var rows = [
                // The device's own link decides first, whatever the camera's control link says.
                [camera(ConnectionState.CONNECTED), DeviceConnectionState.DISCONNECTED,
                 DefaultsString.unavailable, DefaultsColor.criticalColor],
                [camera(ConnectionState.CONNECTED), DeviceConnectionState.CONNECTING,
                 DefaultsString.unavailable, DefaultsColor.criticalColor],
                [camera(ConnectionState.CONNECTING), connected, "Disconnected", DefaultsColor.inactiveColor],
                [camera(ConnectionState.DISCONNECTED), connected, "Disconnected", DefaultsColor.inactiveColor],
                [{ "control": null }, connected, "Disconnected", DefaultsColor.inactiveColor],
                [null, connected, "Disconnected", DefaultsColor.inactiveColor],
                [camera(ConnectionState.CONNECTED), connected, "Connected", DefaultsColor.normalColor],
            ]
            for (var i = 0; i < rows.length; ++i) {
                compare(CameraConverter.vizorStatusString(rows[i][0], rows[i][1]), rows[i][2], "text " + i)
                compare(CameraConverter.vizorStatusColor(rows[i][0], rows[i][1]), rows[i][3], "colour " + i)
            }
        }

        function test_hashes() {
            compare(Hash.MAX_INT_VALUE, 2000000000)
            compare(Hash.stringHash(""), 0)
            compare(Hash.stringHash("a"), 97)
            compare(Hash.stringHash("ab"), 3105)
            // 32-bit wrap: the sign of the cut value stays.
            var sentence = "the quick brown fox jumps over the lazy dog"
            var a = 0
            for (var i = 0; i < sentence.length; ++i)
                a = (((a << 5) - a) + sentence.charCodeAt(i)) | 0
            compare(Hash.stringHash(sentence), a % 2000000000)
            compare(Hash.objectHash({ "name": "x", "size": 1 }), Hash.stringHash("x1"))
            var first = { "name": "svc", "port": 80 }
            var second = { "name": "img", "tag": "1.2" }
            compare(Hash.arrayHash([]), 0)
            compare(Hash.arrayHash([first, second]), Hash.arrayHash([second, first]))
            compare(Hash.arrayHash([first, second]), (Hash.objectHash(first) + Hash.objectHash(second)) % 2000000000)
            verify(Hash.arrayHash([first]) !== Hash.arrayHash([first, second]))
        }

        function test_findIndex() {
            var model = [{ "value": 1 }, { "value": "2" }, { "value": 2 }]
            compare(Algorithms.findIndex(model, 2), 2)
            compare(Algorithms.findIndex(model, "2"), 1)
            compare(Algorithms.findIndex(model, 5), -1)
            compare(Algorithms.findIndex([], 1), -1)
        }

        function test_fontSize() {
            var rows = [
                [1600, 900, 17],
                [1920, 1080, 20],
                [2560, 1440, 20],
                [1200, 768, 14],
                [1200, 1080, 20],
                [1300, 768, 14],
            ]
            for (var i = 0; i < rows.length; ++i) {
                mainWindowHelper.rect = Qt.rect(0, 0, rows[i][0], rows[i][1])
                compare(DefaultsFont.getFontSize(14, 20), rows[i][2], rows[i][0] + " x " + rows[i][1])
                compare(DefaultsFont.settingsWidget.pixelSize, rows[i][2], "the font follows the window")
            }
            mainWindowHelper.rect = Qt.rect(0, 0, 1200, 768)
        }

        function test_createDialog() {
            var failure = ""
            try {
                Dialogs.createDialog(root, "qrc:///settings/NoSuchDialog.qml", {})
            } catch (error) {
                failure = String(error)
            }
            verify(failure.indexOf("Error creating object: ") === 0, failure)
            verify(failure.indexOf("NoSuchDialog.qml") > 0, failure)

            var dialog = Dialogs.createDialog(root, "qrc:///settings/FloatDialog.qml", { "value": 2.5, "max": 10 })
            root.createdDialog = dialog
            compare(dialog.value, 2.5)
            verify(!dialog.visible, "the caller opens it")
            dialog.open()
            tryCompare(dialog, "opened", true, 5000)
            dialog.close()
            tryVerify(function() { return root.createdDialog === null }, 5000, "closing destroys it")
        }

        function test_restoreWindowState() {
            // The offscreen platform of the test run cannot raise windows and says so.
            if (Qt.platform.pluginName === "offscreen") {
                ignoreWarning("This plugin does not support raise()")
                ignoreWarning("This plugin does not support raise()")
            }
            var screen = Qt.application.screens[0]
            // The saved screen is no longer attached: the window stays where it is, at the saved rectangle.
            WindowUtils.restoreWindowState(restored, detachedWindowHelper)
            compare(restored.x, 10)
            compare(restored.y, 20)
            compare(restored.width, 300)
            compare(restored.height, 200)
            verify(restored.visible)
            compare(restored.visibility, Window.Windowed)
            compare(restored.screen.name, screen.name)
            compare(detachedWindowHelper.screenId, "detached-screen", "the saved name stays")
            restored.visible = false

            // No screen saved yet: the window's screen is recorded.
            WindowUtils.restoreWindowState(fresh, freshWindowHelper)
            compare(fresh.width, 320)
            compare(freshWindowHelper.screenId, fresh.screen.name)
            fresh.visible = false
        }
    }
}
