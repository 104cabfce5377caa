import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Dialogs 1.3
import QtQuick.Layouts 1.15

import Defaults.Icon 1.0
import Settings.Font 1.0
import Settings.Layout 1.0

import "../controls"
import "qrc:/Dialogs.js" as Dialog

// Which tracks are drawn, and the traces: shown or not, how many, in which colour. The traces
// settings are shared by every map.
Pane {
    id: root

    property var tracksDisplaySettings: null
    property var bar
    property int tabIndex
    readonly property var traces: typeof tracksTracesHelper !== "undefined" ? tracksTracesHelper : null

    padding: 0

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: SettingsLayout.topMargin
        anchors.leftMargin: SettingsLayout.sideMargin
        anchors.rightMargin: SettingsLayout.sideMargin
        anchors.bottomMargin: SettingsLayout.sectionMargin

        Label {
            text: qsTr("Show tracks")
            font: SettingsFont.sectionName
        }
        HighlightComboBox {
            objectName: "trackHighlightBox"
            settings: root.tracksDisplaySettings
            settingName: "trackHighlight"
        }

        Label {
            text: qsTr("Show traces")
            font: SettingsFont.sectionName
        }
        Switch {
            id: tracesSwitch
            objectName: "tracesSwitch"
            enabled: !!root.traces
            checked: !!root.traces && root.traces.visible
            onToggled: {
                root.traces.visible = checked
                checked = Qt.binding(function() { return !!root.traces && root.traces.visible })
            }
        }

        Label {
            id: countLabel
            text: qsTr("Count")
            font: SettingsFont.sectionName
        }
        SettingsButton {
            objectName: "tracesCountButton"
            enabled: !!root.traces
            text: root.traces ? root.traces.maxCount : ""
            onClicked: {
                var dialog = Dialog.createDialog(root, "qrc:///settings/IntegerDialog.qml", {
                    "max": 10000, "value": root.traces.maxCount, "text": countLabel.text })
                dialog.accepted.connect(function() { root.traces.maxCount = dialog.value })
                dialog.open()
            }
        }

        Label {
            text: qsTr("Color")
            font: SettingsFont.sectionName
        }
        ColoredIcon {
            objectName: "tracesColorIcon"
            source: "qrc:///icons/stop.png"
            sourceSize: Qt.size(DefaultsIcon.medium, DefaultsIcon.medium)
            color: root.traces ? root.traces.color : "transparent"
            MouseArea {
                anchors.fill: parent
                onClicked: {
                    if (tracesSwitch.checked)
                        colorDialogComponent.createObject(root, { "color": root.traces.color }).open()
                }
            }
        }

        Button {
            objectName: "clearTracesButton"
            Layout.topMargin: 25
            Layout.preferredWidth: 120
            Layout.preferredHeight: 48
            text: qsTr("Clear")
            enabled: !!root.traces
            ToolTip.text: qsTr("Clear traces")
            ToolTip.delay: 1000
            ToolTip.visible: hovered
            onClicked: root.traces.clear()
        }
        Item {
            Layout.fillHeight: true
        }
    }

    Component {
        id: colorDialogComponent
        ColorDialog {
            id: colorDialog
            title: qsTr("Choose trace color")
            onAccepted: {
                root.traces.color = color
                colorDialog.destroy()
            }
            onRejected: colorDialog.destroy()
        }
    }
}
