pragma Singleton
import QtQuick 2.15
import QtQuick.Controls.Material 2.15
import Oculon.Types 1.0

// Name, icon, colour and opacity of an alarm level, for every screen that shows one.
QtObject {
    readonly property color noneLevelColor: Material.color(Material.Grey)
    readonly property color mediumLevelColor: Material.color(Material.Yellow)
    readonly property color highLevelColor: Material.color(Material.Orange)
    readonly property color criticalLevelColor: Material.color(Material.Red)

    function eventName(level) {
        switch (Number(level)) {
        case AlarmLevel.CRITICAL: return qsTr("Incident")
        case AlarmLevel.HIGH: return qsTr("Alert")
        case AlarmLevel.MEDIUM: return qsTr("Warning")
        default: return qsTr("None")
        }
    }

    function levelIcon(level) {
        switch (Number(level)) {
        case AlarmLevel.CRITICAL: return "qrc:///icons/incident.svg"
        case AlarmLevel.HIGH: return "qrc:///icons/alert.svg"
        case AlarmLevel.MEDIUM: return "qrc:///icons/warning.svg"
        default: return "qrc:///icons/dot.svg"
        }
    }

    function levelColor(level) {
        switch (Number(level)) {
        case AlarmLevel.CRITICAL: return criticalLevelColor
        case AlarmLevel.HIGH: return highLevelColor
        case AlarmLevel.MEDIUM: return mediumLevelColor
        default: return noneLevelColor
        }
    }

    // The shade 100 of the level's colour: the far end of a new row's highlight.
    function levelHighlightColor(level) {
        switch (Number(level)) {
        case AlarmLevel.CRITICAL: return Material.color(Material.Red, Material.Shade100)
        case AlarmLevel.HIGH: return Material.color(Material.Orange, Material.Shade100)
        case AlarmLevel.MEDIUM: return Material.color(Material.Yellow, Material.Shade100)
        default: return Material.color(Material.Grey, Material.Shade100)
        }
    }

    function levelOpacity(level) {
        switch (Number(level)) {
        case AlarmLevel.CRITICAL: return 1.0
        case AlarmLevel.HIGH: return 0.75
        case AlarmLevel.MEDIUM: return 0.5
        default: return 0.25
        }
    }
}
