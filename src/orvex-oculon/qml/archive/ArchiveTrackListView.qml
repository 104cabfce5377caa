import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Layouts 1.15
import QtQuick.Window 2.15
import QtGraphicalEffects 1.15
import Defaults.Icon 1.0
import Style.Alarm 1.0
import "../controls"
import "ArchiveViews.js" as ArchiveViews

// The found tracks: per row the track number, class, device, first and last time and alarm mark,
// with buttons that show the track on the map, open its information window and play it.
ListView {
    id: list
    property var playerControl: null

    spacing: 0
    orientation: ListView.Vertical
    model: filteredArchiveTracksModel
    ScrollBar.vertical: ScrollBar { id: scrollBar }

    delegate: ItemDelegate {
        id: row
        objectName: "trackRow_" + index
        property var infoWindow: null
        readonly property var trackItem: model.item
        readonly property var rowModel: model

        function setVisibleTrackForInfo(model, visible) {
            model.showInfo = visible
            model.selected = visible
        }

        function setInfoWindowProperties(infoWindow, item) {
            infoWindow.sourceId = String(item.id.source)
            infoWindow.pointsCount = item.pointsCount
            infoWindow.model = row.rowModel
        }

        function showTrackInfo(item) {
            setVisibleTrackForInfo(row.rowModel, true)
            if (infoWindow) {
                setInfoWindowProperties(infoWindow, item)
                infoWindow.raise()
                return
            }
            var component = Qt.createComponent("qrc:///archive/ArchiveTrackInfoWindow.qml")
            if (component.status !== Component.Ready)
                console.log(component.errorString())
            var window = component.createObject(list.Window.window, {
                "sourceId": String(item.id.source), "pointsCount": item.pointsCount, "model": row.rowModel
            })
            if (!window) {
                console.log("Error creating object ArchiveTrackInfoWindow")
                return
            }
            window.closing.connect(function() {
                row.infoWindow = null
                window.destroy()
                row.setVisibleTrackForInfo(row.rowModel, false)
            })
            infoWindow = window
            setInfoWindowProperties(window, item)
        }

        function play() {
            list.playerControl.play(ArchiveViews.parseTrackTime(trackItem.first_timestamp, Qt.locale()))
        }

        width: list.width
        padding: 2
        icon.color: "transparent"
        font.pixelSize: 14

        Component.onDestruction: {
            if (infoWindow)
                infoWindow.destroy()
        }

        contentItem: ColumnLayout {
            spacing: 2
            RowLayout {
                spacing: 4
                ColumnLayout {
                    Layout.preferredWidth: 125
                    Layout.maximumWidth: 125
                    Layout.minimumWidth: 125
                    Layout.alignment: Qt.AlignTop
                    Label {
                        objectName: "trackTitle"
                        Layout.fillWidth: true
                        elide: Text.ElideRight
                        font: row.font
                        textFormat: Text.PlainText
                        text: row.trackItem ? qsTr("Id") + ": " + row.trackItem.id.source + " "
                                              + objectClass.toDisplayString(row.trackItem.objectClass) : ""
                    }
                    RowLayout {
                        spacing: 4
                        RowButton {
                            objectName: "visibilityButton"
                            icon.source: model.selected ? "qrc:///icons/visibility_on.svg"
                                                        : "qrc:///icons/visibility_off.svg"
                            toolTipText: qsTr("Visible on the map")
                            onClicked: {
                                model.selected = !model.selected
                                model.showInfo = model.selected
                            }
                        }
                        RowButton {
                            objectName: "infoButton"
                            icon.source: "qrc:///icons/info.svg"
                            toolTipText: qsTr("Show track info")
                            onClicked: row.showTrackInfo(row.trackItem)
                        }
                        RowButton {
                            objectName: "playTrackButton"
                            icon.source: "qrc:///icons/play_circle.svg"
                            toolTipText: qsTr("Play track")
                            onClicked: row.play()
                        }
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    RowLayout {
                        Image {
                            source: "qrc:///icons/radar.svg"
                            sourceSize: DefaultsIcon.smallSize
                            opacity: 0.75
                        }
                        Label {
                            objectName: "trackDevice"
                            Layout.fillWidth: true
                            elide: Text.ElideRight
                            font: row.font
                            textFormat: Text.PlainText
                            text: row.trackItem ? row.trackItem.id.device : ""
                        }
                    }
                    RowLayout {
                        Image {
                            Layout.alignment: Qt.AlignTop
                            source: "qrc:///icons/time.svg"
                            sourceSize: DefaultsIcon.smallSize
                            opacity: 0.75
                        }
                        Label {
                            objectName: "trackTimes"
                            Layout.fillWidth: true
                            font.pixelSize: 12
                            textFormat: Text.PlainText
                            text: row.trackItem ? row.trackItem.first_timestamp + "\n" + row.trackItem.last_timestamp : ""
                        }
                    }
                }
                Item {
                    Layout.preferredWidth: DefaultsIcon.large + scrollBar.width - row.padding
                    Layout.preferredHeight: DefaultsIcon.large
                    Layout.alignment: Qt.AlignTop
                    Image {
                        id: alarmIcon
                        width: DefaultsIcon.large
                        height: DefaultsIcon.large
                        source: row.trackItem ? StyleAlarm.levelIcon(row.trackItem.alarmLevel) : ""
                        sourceSize: DefaultsIcon.largeSize
                        fillMode: Image.PreserveAspectFit
                        horizontalAlignment: Image.AlignLeft
                        visible: false
                    }
                    ColorOverlay {
                        anchors.fill: alarmIcon
                        source: alarmIcon
                        color: row.trackItem ? StyleAlarm.levelColor(row.trackItem.alarmLevel) : "transparent"
                    }
                }
            }
            HorizontalSeparator { Layout.fillWidth: true; opacity: 0.5; implicitWidth: 1; implicitHeight: 2 }
        }
    }
}
