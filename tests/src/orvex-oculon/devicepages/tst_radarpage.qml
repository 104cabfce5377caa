import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import Oculon.Types 1.0

// The radar page of one device over the real device facade, its radar adapter and a fake radar:
// covers, the enabling of its controls, and a probe setting on its way to the service and back.
Rectangle {
    id: root
    color: "white"
    width: 420
    height: 820

    property Item page: null
    property string uid: ""

    TestCase {
        name: "RadarPage"
        when: windowShown

        function grab(name) {
            verify(screenShots.grab(name), name)
        }

        function load(index) {
            if (root.page)
                root.page.destroy()
            var component = Qt.createComponent("qrc:///settings/RadarContent.qml")
            compare(component.status, Component.Ready, component.errorString())
            root.page = component.createObject(root, { "deviceIndex": index, "width": root.width })
            verify(root.page)
            return root.page
        }

        function item(name) {
            var found = findChild(root.page, name)
            verify(found, name)
            return found
        }

        function currentUid() {
            return deviceModel.data(deviceModel.index(0, 0), 257)
        }

        function initTestCase() {
            var defaults = deviceHelper.defaultSettings()
            deviceHelper.addDevice("North", Model.TQ_210, defaults["restApiHost"], defaults["restApiPort"])
            root.uid = currentUid()
        }

        function cleanupTestCase() {
            if (root.page)
                root.page.destroy()
            root.page = null
        }

        readonly property var valueControls: ["address", "connection", "airOn", "frequency", "sensitivity",
            "extrapolTime", "thresholdControl", "model", "positioning", "phyzones", "scanning", "classifier"]

        // Without an adapter, and for a device that is not connected, every value is covered.
        function test_1_coversWithoutAdapterOrConnection_data() {
            return [{ tag: "no adapter", index: -1 }, { tag: "not connected", index: 0 }]
        }
        function test_1_coversWithoutAdapterOrConnection(data) {
            load(data.index)
            for (var i = 0; i < valueControls.length; ++i) {
                var cover = item(valueControls[i] + "Cover")
                verify(cover.visible, valueControls[i])
                compare(cover.text, "Unavailable", valueControls[i])
            }
            for (var name of ["positioningButton", "phyzonesButton", "scanningButton", "classifierButton",
                              "frequencyBox", "connectionSwitch"]) {
                verify(!item(name).visible, name)
                if (data.index < 0)
                    verify(!item(name).enabled, name)
            }
            compare(item("sensitivityBox").count, 5)
            grab("radar_page_" + (data.index < 0 ? "no_adapter" : "not_connected"))
        }

        // The device comes up: connected, logged in, the radar unit on and every setting in step.
        function bringUp() {
            testDevices.pushServiceSettings({ "connectionOn": true, "monitoringMode": false, "model": Model.TQ_210,
                                              "host": "192.0.2.10", "port": 5000 })
            if (deviceHelper.authenticationState(root.uid) !== DeviceAuthenticationState.SUCCESS) {
                deviceHelper.setAuth(root.uid, { "login": "admin", "password": "" })
                deviceHelper.reauth(root.uid)
            }
            if (!deviceHelper.connectionEnabled(root.uid))
                deviceHelper.setConnectionEnabled(root.uid, true)
            tryVerify(function() { return deviceHelper.connectionState(currentUid()) === DeviceConnectionState.CONNECTED }, 10000)
            tryVerify(function() { return deviceHelper.authenticationState(currentUid()) === DeviceAuthenticationState.SUCCESS }, 10000)
            root.uid = currentUid()
            testDevices.setUnitState("CONNECTED")
            testDevices.pushMode(RadarMode.PROBE)
            testDevices.pushTelemetry("temperature", 41)
            var radar = deviceModel.makeRadarAdapter(0)
            tryVerify(function() {
                return radar.connection.connected && Number(radar.connection.connectionState) === ConnectionState.CONNECTED
                       && Number(radar.general.model) === Model.TQ_210 && !radar.general.monitoringMode
                       && Number(radar.telemetry.condition) !== UnitCondition.FAILURE
            }, 10000)
            // What the service pushed has arrived before the test goes on.
            wait(300)
        }

        function test_2_enablingMatrix_data() {
            // shown: the probe controls stand in their cells; then the enabling of the connection
            // switch, the probe controls, "Positioning" and "Physical zones", "Scanning", "Classifier".
            return [
                { tag: "connected", shown: true, connection: true, probe: true, calibration: true, scan: true, classifier: true },
                { tag: "not logged in", shown: true, connection: false, probe: false, calibration: false, scan: false, classifier: true },
                { tag: "monitoring", shown: true, connection: true, probe: false, calibration: true, scan: false, classifier: true },
                { tag: "model unknown", shown: true, connection: true, probe: false, calibration: false, scan: false, classifier: true },
                { tag: "sync state unknown", shown: true, connection: true, probe: true, calibration: true, scan: true, classifier: true },
                { tag: "condition failure", shown: true, connection: true, probe: true, calibration: true, scan: false, classifier: true },
                { tag: "not connected", shown: false, connection: false, probe: false, calibration: false, scan: false, classifier: true },
                { tag: "service mode off", shown: true, connection: true, probe: true, calibration: true, scan: true, classifier: true }
            ]
        }
        function test_2_enablingMatrix(data) {
            bringUp()
            load(0)
            switch (data.tag) {
            case "not logged in":
                deviceHelper.setAuth(root.uid, { "login": "nobody", "password": "wrong" })
                deviceHelper.reauth(root.uid)
                tryCompare(root.page.enabler, "authenticationState", DeviceAuthenticationState.FAILURE, 10000)
                break
            case "monitoring":
                testDevices.pushServiceSettings({ "monitoringMode": true })
                tryVerify(function() { return root.page.monitoringMode }, 5000)
                verify(item("addressValue").text.indexOf("\n(monitoring mode)") > 0, item("addressValue").text)
                break
            case "model unknown":
                testDevices.pushServiceSettings({ "model": Model.UNKNOWN })
                tryCompare(item("modelValue"), "text", "Unknown", 5000)
                break
            case "sync state unknown":
                testDevices.pushMode(RadarMode.IMITATION)
                tryCompare(item("airOnCover"), "visible", true, 5000)
                compare(item("airOnCover").text, "Unknown")
                verify(!item("airOnSync").shown)
                break
            case "condition failure":
                // The condition is evaluated again with the next telemetry value.
                testDevices.pushMode(RadarMode.FAILURE)
                testDevices.pushTelemetry("temperature", 40)
                tryCompare(root.page.enabler, "radarEnabled", false, 5000)
                break
            case "not connected":
                deviceHelper.setConnectionEnabled(root.uid, false)
                tryCompare(root.page.enabler, "deviceEnabled", false, 10000)
                break
            case "service mode off":
                testDevices.publishText("serviceMode", "disabled")
                tryCompare(item("airOnSwitch"), "visible", false, 5000)
                verify(!item("connectionSwitch").visible)
                verify(!item("airOnCover").visible)
                break
            default:
                compare(item("modelValue").text, "TQ-210")
            }
            wait(50)
            compare(item("frequencyBox").visible, data.shown, "frequency shown")
            compare(item("frequencyCover").visible, !data.shown, "frequency covered")
            if (data.tag !== "service mode off")
                compare(item("connectionSwitch").enabled, data.connection, "connection switch")
            for (var name of ["frequencyBox", "sensitivityBox", "extrapolTimeButton", "thresholdControlBox"])
                compare(item(name).enabled, data.probe, name)
            if (data.tag !== "service mode off" && data.tag !== "sync state unknown")
                compare(item("airOnSwitch").enabled, data.probe, "air on")
            compare(item("positioningButton").enabled, data.calibration, "positioning")
            compare(item("phyzonesButton").enabled, data.calibration, "physical zones")
            compare(item("scanningButton").enabled, data.scan, "scanning")
            compare(item("classifierButton").enabled, data.classifier, "classifier")
            grab("radar_page_" + data.tag.replace(/ /g, "_"))

            // Back to the connected state for the next row.
            testDevices.publishText("serviceMode", "enabled")
        }

        function test_3_thresholdRowsFollowTheBox() {
            bringUp()
            load(0)
            var box = item("thresholdControlBox")
            tryCompare(box, "visible", true, 5000)
            verify(!item("amplitudeThresholdName").visible)
            verify(!item("amplitudeThresholdButton").visible)
            box.currentIndex = 1
            box.activated(1)
            tryCompare(item("amplitudeThresholdButton"), "visible", true, 5000)
            verify(item("velocityThresholdButton").visible)
            tryCompare(item("amplitudeThresholdSync"), "visible", true, 5000)
            grab("radar_page_manual_thresholds")

            // The extrapolation time dialog goes to 5000, the threshold dialogs to 65535.
            var dialog = root.page.editNumber("extrapolTime", "Extrapolation time", 5000)
            tryCompare(dialog, "opened", true, 5000)
            compare(dialog.max, 5000)
            grab("radar_page_extrapolation_dialog")
            dialog.value = 1200
            dialog.accept()
            tryCompare(item("extrapolTimeButton"), "text", "1200", 5000)
            tryVerify(function() { return testDevices.requests("radar/set_extrapol_time").length > 0 }, 5000)
            dialog = root.page.editNumber("amplitudeThreshold", "Amplitude threshold")
            tryCompare(dialog, "opened", true, 5000)
            compare(dialog.max, 65535)
            dialog.reject()

            box.currentIndex = 0
            box.activated(0)
            tryCompare(item("amplitudeThresholdButton"), "visible", false, 5000)
        }

        // A typed extrapolation time above 5000 leaves OK disabled: neither a click on it nor Return
        // sends anything, and the next acceptable text is the one sent.
        function test_5_typedNumberOutOfRangeSendsNothing() {
            bringUp()
            load(0)
            var button = item("extrapolTimeButton")
            tryCompare(button, "visible", true, 5000)
            var sent = testDevices.requests("radar/set_extrapol_time").length
            var current = root.page.probe.extrapolTime
            // The button's own handler, as a click runs it.
            button.clicked()
            var dialog = null
            tryVerify(function() {
                dialog = findChild(root.page, "integerDialog")
                return dialog && dialog.opened
            }, 5000)
            var field = findChild(dialog.contentItem, "valueField")
            var ok = dialog.footer.button(Dialog.Ok)
            verify(ok.enabled)
            field.forceActiveFocus()
            field.selectAll()
            for (var key of [Qt.Key_9, Qt.Key_9, Qt.Key_9, Qt.Key_9])
                keyClick(key)
            compare(field.text, "9999")
            verify(!field.acceptableInput)
            grab("radar_page_extrapolation_out_of_range")
            mouseClick(ok)
            keyClick(Qt.Key_Return)
            verify(dialog.opened, "the dialog stays")
            verify(!ok.enabled, "OK waits for an acceptable number")
            compare(dialog.value, current)

            field.forceActiveFocus()
            field.selectAll()
            for (var digit of [Qt.Key_4, Qt.Key_3, Qt.Key_2, Qt.Key_1])
                keyClick(digit)
            verify(ok.enabled)
            mouseClick(ok)
            tryVerify(function() { return testDevices.requests("radar/set_extrapol_time").length > sent }, 5000)
            var bodies = testDevices.requests("radar/set_extrapol_time")
            compare(bodies.length, sent + 1)
            compare(bodies[sent].value, 4321)
            tryCompare(button, "text", "4321", 5000)
        }

        // A picked sensitivity is posted; a refusal brings the old value back with its state and
        // the result dialog.
        function test_4_sensitivityPostedAndRefused() {
            bringUp()
            load(0)
            var box = item("sensitivityBox")
            tryCompare(box, "visible", true, 5000)
            compare(box.currentIndex, 0)
            var posted = testDevices.requests("radar/set_sensitivity").length

            box.currentIndex = 1
            box.activated(1)
            tryVerify(function() { return testDevices.requests("radar/set_sensitivity").length === posted + 1 }, 5000)
            compare(box.currentIndex, 1)
            compare(box.displayText, "+1")
            // The service announces the new value; the radar unit has yet to confirm it.
            tryCompare(root.page.probeSyncState, "sensitivity", SynchronizationState.WAIT_CONFIRM, 5000)
            wait(300)

            // The refusal, not a late announcement of the first value, brings the old value back:
            // on a busy machine that announcement may come first, or right after the refusal and
            // replace its state before a look would see it, so the states are watched as they are
            // announced.
            var syncState = root.page.probeSyncState
            var refused = false
            var watchRefusal = function() {
                if (Number(syncState.sensitivity) === SynchronizationState.NOT_PERMITTED)
                    refused = true
            }
            syncState.sensitivityChanged.connect(watchRefusal)
            testDevices.forbidNext("radar/set_sensitivity")
            box.currentIndex = 3
            box.activated(3)
            compare(box.currentIndex, 3, "the picked value shows at once")
            tryVerify(function() { return refused }, 10000, "the refusal's state was announced")
            syncState.sensitivityChanged.disconnect(watchRefusal)
            tryCompare(box, "currentIndex", 1, 10000)
            verify(item("sensitivitySync").shown)
            var dialog = item("operationResultDialog")
            tryCompare(dialog, "opened", true, 5000)
            compare(dialog.resultCode, OperationResult.NOT_PERMITTED)
            grab("radar_page_sensitivity_refused")
            dialog.close()
            tryCompare(dialog, "visible", false, 5000)
        }
    }
}
