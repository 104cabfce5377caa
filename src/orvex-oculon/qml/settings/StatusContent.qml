import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Layouts 1.15
import Defaults.Color 1.0
import Defaults.String 1.0
import Oculon.Types 1.0
import Settings.Font 1.0
import Settings.Layout 1.0
import "qrc:/Converters.js" as Converter

// The health of one device's radar unit, each value graded by its colour.
ContentTemplate {
    id: page
    implicitHeight: column.implicitHeight

    property int deviceConnectionState: DeviceConnectionState.DISCONNECTED
    property var radar: null
    readonly property var telemetry: radar ? radar.telemetry : null
    readonly property int radarStatus: Converter.radarStatus(radar, deviceConnectionState)
    // Only the radar status row is told apart while the radar unit is not connected.
    readonly property bool telemetryShown: radarStatus !== RadarStatus.DISCONNECTED
                                           && radarStatus !== RadarStatus.UNAVAILABLE

    function updateConnectionState() {
        deviceConnectionState = deviceHelper.connectionState(deviceUid())
    }

    Component.onCompleted: {
        radar = getCurrentRadar()
        updateConnectionState()
    }
    Connections {
        target: deviceHelper
        function onConnectionStateChanged() { page.updateConnectionState() }
    }

    function hardware(key) {
        return telemetry ? Converter.optionalMapToVar(telemetry.hardwareStatus, key) : undefined
    }
    function device(key) {
        return telemetry ? Converter.optionalMapToVar(telemetry.deviceStatus, key) : undefined
    }
    function sectorColor(ok) {
        return ok ? DefaultsColor.normalColor : DefaultsColor.criticalColor
    }

    // Rows: [object name, caption, value, text of a value, colour of a value, and true where the
    // text is markup of the page's own: the sectors' numbers, each in its colour].
    readonly property var rows: [
        ["cpuLoad", qsTr("CPU load"), telemetry ? telemetry.cpuLoad : undefined, Converter.cpuLoadString,
         Converter.cpuLoadColor],
        ["temperature", qsTr("CPU temperature"), telemetry ? telemetry.temperature : undefined,
         Converter.temperatureString, function() {
             var condition = telemetry ? telemetry.temperatureCondition : undefined
             return condition === undefined ? DefaultsColor.undefinedColor : Converter.unitConditionColor(condition)
         }],
        ["transmitter", qsTr("Transmitter status"), hardware("transmitter"), Converter.operableString,
         Converter.operableColor],
        ["analogReceiver", qsTr("Analog receiver status"), hardware("analogReceiver"), Converter.operableString,
         Converter.operableColor],
        ["digitalReceiver", qsTr("Digital receiver status"), hardware("digitalReceiver"), Converter.operableString,
         Converter.operableColor],
        ["activeJammer", qsTr("Active jammer level"), hardware("totalJammer"), Converter.jammerLevelString,
         Converter.jammerLevelColor],
        ["passiveJammer", qsTr("Passive jammer level"), telemetry ? telemetry.clutterCondition : undefined,
         Converter.unitConditionString, Converter.unitConditionColor],
        ["emission", qsTr("Radio emission status"), hardware("emission"), Converter.emissionString,
         Converter.operableColor],
        ["sectorAntenna", qsTr("Ant. status by sectors"), device("sectorAntenna"),
         function(list) { return Converter.statusListToString(list, page.sectorColor) },
         function() { return DefaultsColor.normalColor }, true],
        ["sectorJammer", qsTr("Jammer level by sectors"), hardware("sectorJammer"),
         function(list) { return Converter.statusListToString(list, page.sectorColor) },
         function() { return DefaultsColor.normalColor }, true]
    ]

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 0
        Label {
            text: qsTr("Status")
            font: SettingsFont.sectionName
            Layout.topMargin: SettingsLayout.topMargin
            Layout.leftMargin: SettingsLayout.sideMargin
            Layout.rightMargin: SettingsLayout.sideMargin
            Layout.bottomMargin: SettingsLayout.sectionMargin
        }
        GridLayout {
            columns: 2
            rowSpacing: 10
            columnSpacing: 20
            Layout.leftMargin: SettingsLayout.sideMargin
            Layout.rightMargin: SettingsLayout.sideMargin
            Layout.bottomMargin: SettingsLayout.bottomMargin

            Label { text: qsTr("Radar status"); font: SettingsFont.parameterName }
            Label {
                objectName: "radarStatusValue"
                font: SettingsFont.parameterValue
                textFormat: Text.PlainText
                text: page.radarStatus === RadarStatus.UNAVAILABLE ? DefaultsString.unavailable
                                                                   : Converter.radarStatusString(page.radarStatus)
                color: page.radarStatus === RadarStatus.UNAVAILABLE ? DefaultsColor.unavailableColor
                                                                    : Converter.radarStatusColor(page.radarStatus)
            }
            Label { text: qsTr("Radar mode"); font: SettingsFont.parameterName }
            Label {
                readonly property var mode: page.telemetry ? page.telemetry.mode : undefined
                objectName: "modeValue"
                font: SettingsFont.parameterValue
                textFormat: Text.PlainText
                text: !page.telemetryShown ? DefaultsString.unavailable
                      : mode === undefined ? DefaultsString.noData : Converter.radarModeString(mode)
                color: !page.telemetryShown ? DefaultsColor.unavailableColor
                       : mode === undefined ? DefaultsColor.undefinedColor : Converter.radarModeColor(mode)
            }
            Repeater {
                model: page.rows.length * 2
                Label {
                    readonly property var row: page.rows[Math.floor(index / 2)]
                    readonly property bool caption: index % 2 === 0
                    readonly property var value: row[2]
                    objectName: caption ? "" : row[0] + "Value"
                    font: caption ? SettingsFont.parameterName : SettingsFont.parameterValue
                    textFormat: caption || !row[5] ? Text.PlainText : Text.StyledText
                    text: caption ? row[1]
                          : !page.telemetryShown ? DefaultsString.unavailable
                          : value === undefined || value === null ? DefaultsString.noData : row[3](value)
                    color: caption ? Material.foreground
                           : !page.telemetryShown ? DefaultsColor.unavailableColor
                           : value === undefined || value === null ? DefaultsColor.undefinedColor : row[4](value)
                }
            }
        }
    }
}
