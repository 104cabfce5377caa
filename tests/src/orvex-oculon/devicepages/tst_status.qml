import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import QtQuick.Controls.Material 2.15
import Oculon.Types 1.0

// The status page of one device over the real device facade and a fake radar's pushes.
Rectangle {
    id: root
    color: "white"
    width: 360
    height: 560

    property Item page: null
    property string uid: ""

    TestCase {
        name: "StatusPage"
        when: windowShown

        readonly property color green: Material.color(Material.Green)
        readonly property color orange: Material.color(Material.Orange)
        readonly property color red: Material.color(Material.Red)
        readonly property color grey: Material.color(Material.Grey)

        function initTestCase() {
            var defaults = deviceHelper.defaultSettings()
            root.uid = deviceHelper.addDevice("North", Model.TQ_210, defaults["restApiHost"], defaults["restApiPort"])
            var component = Qt.createComponent("qrc:///settings/StatusContent.qml")
            compare(component.status, Component.Ready, component.errorString())
            root.page = component.createObject(root, { "deviceIndex": 0, "width": root.width })
            verify(root.page)
        }

        function value(name) {
            var label = findChild(root.page, name + "Value")
            verify(label, name)
            return label
        }

        // The screen as the operator sees it, open dialogs included.
        function grab(name) {
            verify(screenShots.grab(name), name)
        }

        readonly property var telemetryRows: ["mode", "cpuLoad", "temperature", "transmitter", "analogReceiver",
            "digitalReceiver", "activeJammer", "passiveJammer", "emission", "sectorAntenna", "sectorJammer"]

        // The three display states, in the order a device comes up.
        function test_1_displayStates() {
            testDevices.setUnitState("DISCONNECTED")
            compare(value("radarStatus").text, "Unavailable")
            for (var i = 0; i < telemetryRows.length; ++i)
                compare(value(telemetryRows[i]).text, "Unavailable", telemetryRows[i])
            grab("status_unavailable")

            deviceHelper.setAuth(root.uid, { "login": "admin", "password": "" })
            deviceHelper.setConnectionEnabled(root.uid, true)
            tryCompare(value("radarStatus"), "text", "Disconnected", 10000)
            compare(value("radarStatus").color, grey)
            for (i = 0; i < telemetryRows.length; ++i) {
                compare(value(telemetryRows[i]).text, "Unavailable", telemetryRows[i])
                compare(value(telemetryRows[i]).color, grey)
            }
            grab("status_disconnected")

            testDevices.setUnitState("CONNECTED")
            tryCompare(value("radarStatus"), "text", "Active", 10000)
            compare(value("radarStatus").color, green)
            for (i = 0; i < telemetryRows.length; ++i)
                compare(value(telemetryRows[i]).text, "No data", telemetryRows[i])
        }

        function test_2_cpuLoadColours_data() {
            return [
                { tag: "49", load: 49, color: "green" },
                { tag: "50", load: 50, color: "orange" },
                { tag: "79", load: 79, color: "orange" },
                { tag: "80", load: 80, color: "red" }
            ]
        }

        function test_2_cpuLoadColours(data) {
            testDevices.pushTelemetry("cpu_load", data.load)
            tryCompare(value("cpuLoad"), "text", data.load + "%", 5000)
            compare(value("cpuLoad").color, this[data.color])
        }

        function test_3_temperatureIsRounded() {
            testDevices.pushTelemetry("temperature", 41.6)
            tryCompare(value("temperature"), "text", "42\u00B0", 5000)
            compare(value("temperature").color, green)
        }

        function test_4_sectorLists() {
            testDevices.pushSectorAntennas([true, false, true, true, true, true])
            var antenna = "<font color=\"" + green + "\">1</font> <font color=\"" + red + "\">2</font> "
                          + "<font color=\"" + green + "\">3</font> "
            tryVerify(function() { return value("sectorAntenna").text.indexOf(antenna) === 0 }, 5000,
                      value("sectorAntenna").text)
            // Transmitter, analog receiver fine, emission on, sector 2 jammed.
            testDevices.pushHardware([1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1])
            tryCompare(value("transmitter"), "text", "OK", 5000)
            compare(value("analogReceiver").text, "OK")
            compare(value("digitalReceiver").text, "Fault")
            compare(value("digitalReceiver").color, red)
            compare(value("activeJammer").text, "Unacceptable")
            compare(value("emission").text, "Active")
            compare(value("sectorJammer").text,
                    "<font color=\"" + green + "\">1</font> <font color=\"" + red + "\">2</font> "
                    + "<font color=\"" + green + "\">3</font> <font color=\"" + green + "\">4</font> "
                    + "<font color=\"" + green + "\">5</font> <font color=\"" + green + "\">6</font> ")
            grab("status_telemetry")
        }
    }
}
