import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.impl 2.15
import QtQuick.Layouts 1.15
import Defaults.Color 1.0
import Defaults.Icon 1.0
import Settings.Layout 1.0
import "../controls"
import "qrc:/CameraConverters.js" as CameraConverters
import "qrc:/Dialogs.js" as Dialog

// The streams of the selected device's camera, each with its video state, and the way to add one.
ContentTemplate {
    id: page
    implicitHeight: column.implicitHeight
    readonly property var camera: getCurrentCamera()
    // The new stream's name dialog while it is open.
    property QtObject nameDialog: null

    function openNewStreamDialog() {
        var owner = typeof mainWindow !== "undefined" && mainWindow ? mainWindow : page
        var dialog = Dialog.createDialog(owner, "qrc:///settings/StringEditDialog.qml",
                                         { "text": "", "name": qsTr("New stream name") })
        dialog.accepted.connect(function() {
            if (page.camera)
                page.camera.addStream(dialog.text)
        })
        nameDialog = dialog
        dialog.open()
        return dialog
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 0

        ListView {
            id: list
            objectName: "streamsList"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(contentHeight, Math.max(0, (page.maxAllowedHeight > 0
                ? page.maxAllowedHeight : (page.parent ? page.parent.height : 0))
                - newStream.height - delimiter.height))
            orientation: ListView.Vertical
            clip: true
            model: page.camera ? page.camera.streams : []
            ScrollIndicator.vertical: ScrollIndicator { }

            delegate: Button {
                id: row
                objectName: "streamRow_" + index
                readonly property var stream: modelData

                width: ListView.view.width
                implicitHeight: SettingsLayout.navigationHeight
                padding: 0
                hoverEnabled: true
                background: Rectangle { color: DefaultsColor.clickableBackground(row.pressed, row.hovered) }

                contentItem: RowLayout {
                    spacing: 0
                    ColoredIcon {
                        objectName: "streamIcon"
                        Layout.preferredWidth: DefaultsIcon.large
                        Layout.preferredHeight: DefaultsIcon.large
                        Layout.leftMargin: SettingsLayout.sideMargin
                        source: "qrc:///icons/camera.svg"
                        color: CameraConverters.cameraStreamStatusColor(page.camera, index)
                        toolTipText: CameraConverters.cameraStreamStatusString(page.camera, index)
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.leftMargin: 10
                        Layout.rightMargin: SettingsLayout.sideMargin
                        spacing: 2
                        Label {
                            objectName: "streamName"
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: row.stream ? row.stream.name : ""
                            font.pixelSize: 14
                            horizontalAlignment: Text.AlignLeft
                            elide: Text.ElideRight
                        }
                        Label {
                            objectName: "streamAddress"
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: row.stream ? row.stream.fullSizeUrlShort : ""
                            font.pixelSize: 12
                            horizontalAlignment: Text.AlignLeft
                            elide: Text.ElideRight
                        }
                    }
                }
                onClicked: page.forward("cameraStream", page.deviceIndex, index)
            }
        }
        Delimiter {
            id: delimiter
            Layout.fillWidth: true
        }
        NavigationItem {
            id: newStream
            key: "newStream"
            Layout.fillWidth: true
            onClicked: page.openNewStreamDialog()
        }
    }
}
