pragma Singleton
import QtQuick 2.15

// Measures shared by every settings page and the display settings menu.
QtObject {
    readonly property real settingsWidgetWidth: 360
    readonly property real parameterNameWidth: 160
    readonly property real parameterValueWidth: 150
    readonly property real parameterValueHeight: 18
    readonly property real navigationHeight: 64
    readonly property real navigationMargin: 10
    readonly property real headerMargin: 6
    readonly property real sideMargin: 20
    readonly property real delimiterMargin: 12
    readonly property real sectionMargin: 5
    readonly property real topMargin: 10
    readonly property real bottomMargin: 20
    readonly property real displaySettingsMenuWidth: 280
    readonly property real displaySettingsMenuItemHeight: 40
    readonly property int maxRadarNameLength: 75
    readonly property int visibleRadarNameLength: 35
    readonly property int maxHeaderRadarNameLength: 10
}
