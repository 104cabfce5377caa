import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Controls.impl 2.15
import QtQuick.Layouts 1.15
import Oculon.Types 1.0
import Defaults.Icon 1.0
import Defaults.String 1.0

// How a settings field stands against the radar: a recoloured icon with the state as tool tip.
Item {
    id: indicator
    property int syncState: SynchronizationState.UNKNOWN
    property bool iconVisible: false

    // Icon, colour, whether it shows at all, tool tip.
    readonly property var presentation: {
        switch (syncState) {
        case SynchronizationState.SYNCHRONIZED:
            return { "icon": "qrc:///icons/link.svg", "color": Material.color(Material.Lime), "visible": false,
                     "text": qsTr("Synchronized") }
        case SynchronizationState.WAIT_CONFIRM:
            return { "icon": "qrc:///icons/radar_circular.svg", "color": Material.color(Material.Blue), "visible": true,
                     "text": qsTr("Synchronization with the radar...") }
        case SynchronizationState.CONFIRMED:
            return { "icon": "qrc:///icons/radar_circular.svg", "color": Material.color(Material.Green), "visible": true,
                     "text": qsTr("Synchronized with the radar") }
        case SynchronizationState.DIFFERENT:
            return { "icon": "qrc:///icons/radar_circular.svg", "color": Material.color(Material.Red), "visible": true,
                     "text": qsTr("Different from the radar") }
        case SynchronizationState.NOT_PERMITTED:
            return { "icon": "qrc:///icons/account.svg", "color": Material.color(Material.Red), "visible": true,
                     "text": qsTr("Modification is not permitted") }
        }
        return { "icon": "qrc:///icons/link.svg", "color": Material.color(Material.Grey), "visible": false,
                 "text": DefaultsString.unknown }
    }
    readonly property bool shown: iconVisible && presentation.visible

    implicitWidth: DefaultsIcon.mediumSmall
    implicitHeight: DefaultsIcon.mediumSmall

    // Stands in for the icon while it is hidden, so that the layout keeps its place.
    Item {
        objectName: "placeholder"
        Layout.fillWidth: true
        visible: !indicator.shown
    }

    IconImage {
        id: icon
        objectName: "syncIcon"
        anchors.fill: parent
        visible: indicator.shown
        source: indicator.presentation.icon
        sourceSize: Qt.size(DefaultsIcon.mediumSmall, DefaultsIcon.mediumSmall)
        color: indicator.presentation.color

        MouseArea {
            id: hover
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.NoButton
        }
        ToolTip.visible: hover.containsMouse
        ToolTip.text: indicator.presentation.text
    }

    SequentialAnimation {
        id: blinking
        running: indicator.syncState === SynchronizationState.WAIT_CONFIRM
        loops: Animation.Infinite
        ColorAnimation { target: icon; property: "color"; to: Material.color(Material.Yellow); duration: 500 }
        ColorAnimation { target: icon; property: "color"; to: Material.color(Material.LightGreen); duration: 500 }
        onRunningChanged: {
            if (!running)
                icon.color = Qt.binding(function() { return indicator.presentation.color })
        }
    }
}
