import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Layouts 1.15
import Defaults.Color 1.0
import "../calibration"
import "../controls"
import "qrc:/Dialogs.js" as Dialogs

// The side panel of a zone wizard: save and load, the extra buttons, the title, one row per zone
// with its settings, and the hint.
Pane {
    id: panel
    property var geoZoneModel: null
    property string delegateContent: ""
    property Component button1: null
    property Component button2: null
    property var button2prop: null
    property string name: ""
    property string hintText: ""
    property bool isLogicalZone: false
    property int minPanelWidth: 0
    property real pageWidth: 0
    readonly property real altitudeLimitAbs: 9999.99
    // How many bounded altitude inputs show no limit they can store; their rows count themselves.
    property int unreadableLimits: 0
    signal geoZoneSelected(int index)
    signal saveRequest()
    signal loadRequest()

    function panelWidth() {
        var helperWidth = typeof mainWindowHelper !== "undefined" && mainWindowHelper
                          ? mainWindowHelper.getWizardPanelWidth(pageWidth) : 0
        return Math.max(helperWidth, minPanelWidth)
    }
    width: panelWidth()
    opacity: 0.6

    Connections {
        target: typeof mainWindowHelper !== "undefined" ? mainWindowHelper : null
        ignoreUnknownSignals: true
        function onRectChanged() {
            panel.width = Qt.binding(panel.panelWidth)
        }
    }

    function askRemove(row) {
        var dialog = Dialogs.createDialog(panel, "qrc:///controls/ConfirmationDialog.qml",
                                          { "question": qsTr("Are you sure you want to delete zone %1?").arg(row + 1) })
        dialog.accepted.connect(function() {
            if (zoneList.currentIndex === row)
                zoneList.currentIndex = -1
            panel.geoZoneModel.removeZone(row)
        })
        dialog.open()
        return dialog
    }

    function editAltitude(rowModel, altitude) {
        var dialog = Dialogs.createDialog(panel, "qrc:///settings/ValueEditDialog.qml", {
            "name": qsTr("Altitude editor"), "minValue": 0, "maxValue": 700, "decimals": 2,
            "text": Number(altitude).toFixed(4).replace(".", ",")
        })
        dialog.accepted.connect(function() {
            rowModel.altitude = Number(dialog.text.replace(",", "."))
        })
        dialog.open()
        return dialog
    }

    ColumnLayout {
        anchors.fill: parent
        RowLayout {
            FlatIconButton {
                objectName: "saveButton"
                icon.source: "qrc:///icons/save.svg"
                ToolTip.text: qsTr("Save settings to file")
                onClicked: panel.saveRequest()
            }
            FlatIconButton {
                objectName: "loadButton"
                icon.source: "qrc:///icons/load.svg"
                ToolTip.text: qsTr("Load settings from file")
                onClicked: panel.loadRequest()
            }
            Loader {
                sourceComponent: panel.button1
                active: panel.geoZoneModel !== null
            }
            Loader {
                id: button2Loader
                sourceComponent: panel.button2
                active: panel.geoZoneModel !== null
                onLoaded: item.prop = Qt.binding(function() { return panel.button2prop })
            }
        }
        Label {
            objectName: "panelTitle"
            textFormat: Text.PlainText
            text: panel.name
            font.pixelSize: 16
            font.bold: true
        }
        ListView {
            id: zoneList
            objectName: "zoneList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            currentIndex: -1
            model: panel.geoZoneModel
            onCurrentIndexChanged: panel.geoZoneSelected(currentIndex)
            add: Transition {
                NumberAnimation { properties: "opacity,scale"; from: 0; to: 1; duration: 400 }
            }
            displaced: Transition {
                id: shift
                SequentialAnimation {
                    PauseAnimation { duration: (shift.ViewTransition.index - shift.ViewTransition.targetIndexes[0]) * 100 }
                    NumberAnimation { properties: "x,y"; duration: 400; easing.type: Easing.OutBounce }
                }
            }
            // Wheel events over the list stay here.
            MouseArea {
                anchors.fill: parent
                z: -1
                onClicked: zoneList.currentIndex = -1
                onWheel: wheel.accepted = true
            }
            delegate: ItemDelegate {
                id: row
                objectName: "zoneRow" + index
                readonly property int rowIndex: index
                readonly property var rowModel: model
                readonly property bool current: ListView.isCurrentItem
                readonly property color contentColor: current ? "white" : "black"
                width: zoneList.width
                height: panel.isLogicalZone ? 100 : 80
                background: Rectangle {
                    color: row.current ? Material.color(Material.Orange, Material.Shade500)
                                       : DefaultsColor.clickableBackground(row.pressed, row.hovered)
                }
                onClicked: zoneList.currentIndex = index
                contentItem: ColumnLayout {
                    RowLayout {
                        Layout.fillWidth: true
                        FlatIconButton {
                            objectName: "visibilityButton"
                            visible: panel.isLogicalZone
                            icon.source: row.rowModel.visible ? "qrc:///icons/visibility_on.svg"
                                                              : "qrc:///icons/visibility_off.svg"
                            ToolTip.text: qsTr("Visible on the map")
                            onClicked: row.rowModel.visible = !row.rowModel.visible
                        }
                        Loader {
                            objectName: "rowContent"
                            Layout.fillWidth: true
                            Layout.minimumWidth: 60
                            Layout.preferredWidth: 0
                            Layout.preferredHeight: row.height * (panel.isLogicalZone ? 0.4 : 0.8)
                            source: panel.delegateContent
                            property var rowModel: row.rowModel
                            property int rowIndex: row.rowIndex
                            property color contentColor: row.contentColor
                            property var selectRow: function() { zoneList.currentIndex = row.rowIndex }
                        }
                        ColumnLayout {
                            visible: !panel.isLogicalZone
                            Layout.preferredWidth: 70
                            Layout.maximumWidth: 70
                            Label {
                                text: qsTr("Altitude:")
                                color: row.contentColor
                            }
                            PlainButton {
                                objectName: "altitudeButton"
                                Layout.fillWidth: true
                                flat: true
                                text: row.rowModel.altitude !== undefined ? row.rowModel.altitude : ""
                                ToolTip.visible: hovered
                                ToolTip.text: qsTr("Change altitude")
                                onClicked: panel.editAltitude(row.rowModel, row.rowModel.altitude)
                            }
                        }
                        FlatIconButton {
                            objectName: "removeButton"
                            icon.source: "qrc:///icons/close.svg"
                            ToolTip.text: qsTr("Remove zone")
                            onClicked: panel.askRemove(row.rowIndex)
                        }
                    }
                    Loader {
                        Layout.fillWidth: true
                        active: panel.isLogicalZone
                        sourceComponent: LogicalZoneAltitudeRow {
                            rowModel: row.rowModel
                            rowIndex: row.rowIndex
                            contentColor: row.contentColor
                            geoZoneModel: panel.geoZoneModel
                            altitudeLimitAbs: panel.altitudeLimitAbs
                            tally: panel
                        }
                    }
                }
            }
        }
        WizardPanelHint {
            objectName: "panelHint"
            Layout.fillWidth: true
            text: panel.hintText
        }
    }
}
