import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Defaults.Color 1.0
import Oculon.Types 1.0
import Settings.Layout 1.0
import "../controls"
import "qrc:/Converters.js" as Converter
import "qrc:/Dialogs.js" as Dialog

// The configured devices with their radar status, and the way to add one.
ContentTemplate {
    id: page
    implicitHeight: column.implicitHeight
    // The add-device dialog while it is open.
    property QtObject addDialog: null

    function openAddDialog() {
        var dialog = Dialog.createDialog(page, "qrc:///settings/AddDeviceDialog.qml",
                                         { "dialogTitle": qsTr("New device") })
        dialog.accepted.connect(function() { page.addDevice(dialog) })
        addDialog = dialog
        dialog.open()
        return dialog
    }

    // Registers the dialog's device, gives it its camera streams and lets it connect.
    function addDevice(dialog) {
        var network = dialog.getDeviceNetwork()
        var uid = deviceHelper.addDevice(dialog.getDeviceName(), dialog.getDeviceType(), network.host, network.port)
        deviceHelper.setAuth(uid, dialog.getAuth())
        var cameras = typeof camerasHelper !== "undefined" ? camerasHelper : null
        var camera = cameras ? cameras.getCamera(uid) : null
        if (camera) {
            camera.addStream(qsTr("Main"))
            var stream = camera.streams[0]
            stream.fullSizeUrl = dialog.getCameraUrl()
            stream.previewUrl = dialog.getCameraPreviewUrl()
        } else {
            console.warn("No cameras available: device " + uid + " is added without a camera stream")
        }
        deviceHelper.setConnectionEnabled(uid, true)
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 0

        ListView {
            id: list
            objectName: "devicesList"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(contentHeight, Math.max(0, (page.maxAllowedHeight > 0
                ? page.maxAllowedHeight : (page.parent ? page.parent.height : 0))
                - newDevice.height - delimiter.height))
            orientation: ListView.Vertical
            clip: true
            model: page.model()
            ScrollIndicator.vertical: ScrollIndicator { }

            delegate: Button {
                id: row
                objectName: "deviceRow_" + index
                property int connectionState: DeviceConnectionState.DISCONNECTED
                readonly property var radar: page.getRadar(index)
                readonly property int status: Converter.radarStatus(radar, connectionState)
                readonly property string statusText: Converter.radarStatusString(status)
                readonly property color statusColor: Converter.radarStatusColor(status)
                readonly property string deviceName: model.name

                width: ListView.view.width
                implicitHeight: SettingsLayout.navigationHeight
                padding: 0
                hoverEnabled: true
                background: Rectangle { color: DefaultsColor.clickableBackground(row.pressed, row.hovered) }

                function updateConnectionState() {
                    connectionState = deviceHelper.connectionState(model.uid)
                }
                Component.onCompleted: updateConnectionState()
                Connections {
                    target: deviceHelper
                    function onConnectionStateChanged() { row.updateConnectionState() }
                }

                contentItem: RowLayout {
                    spacing: 0
                    ColoredIcon {
                        Layout.preferredWidth: 36
                        Layout.preferredHeight: 36
                        Layout.leftMargin: 20
                        source: "qrc:///icons/radar.svg"
                        color: Converter.deviceConnectionStateColor(row.connectionState)
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.leftMargin: 10
                        Layout.rightMargin: 20
                        spacing: 2
                        Label {
                            objectName: "deviceName"
                            Layout.fillWidth: true
                            Layout.leftMargin: 10
                            textFormat: Text.PlainText
                            text: row.deviceName
                            font.pixelSize: 14
                            elide: Text.ElideRight
                        }
                        RowLayout {
                            Layout.leftMargin: 10
                            spacing: 4
                            ColoredIcon {
                                Layout.preferredWidth: 16
                                Layout.preferredHeight: 16
                                source: Converter.statusIcon(row.status)
                                color: row.statusColor
                            }
                            Label {
                                objectName: "deviceStatus"
                                textFormat: Text.PlainText
                                text: row.statusText.toUpperCase()
                                font.pixelSize: 12
                                color: row.statusColor
                            }
                        }
                    }
                }
                onClicked: page.forward("device", index, undefined)
            }
        }
        Delimiter {
            id: delimiter
            Layout.fillWidth: true
        }
        NavigationItem {
            id: newDevice
            key: "newDevice"
            Layout.fillWidth: true
            onClicked: page.openAddDialog()
        }
    }
}
