import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Oculon.Types 1.0
import "../controls"
import Defaults.Fonts 1.0
import Defaults.Icon 1.0

// The floating alarm widget over the map: filter bar, alarm list, list size and auto scrolling.
Pane {
    id: widget
    signal alarmDoubleClicked(var alarm)

    padding: 12
    width: 320
    height: 600

    // Wheel events that no child takes never reach the map beneath.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        preventStealing: true
        onWheel: wheel.accepted = true
    }

    // The filter bar, list and footer are made the first time the widget shows: the main window
    // starts with it hidden, and its first frame need not wait for them.
    Loader {
        id: contents
        anchors.fill: parent
        active: false
        sourceComponent: Component {
            ColumnLayout {
                RowLayout {
                    Layout.fillWidth: true
                    Label {
                        text: qsTr("Alarm events")
                        font: DefaultsFont.dialogHeader
                        Layout.fillWidth: true
                    }
                    CloseButton {
                        objectName: "closeButton"
                        onClicked: widget.visible = false
                    }
                }
                AlarmEventsPanel {
                    Layout.fillWidth: true
                }
                AlarmEventsListView {
                    id: list
                    objectName: "alarmList"
                    clip: true
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    autoscroll: autoscrollButton.checked
                    onAlarmDoubleClicked: widget.alarmDoubleClicked(alarm)
                }
                RowLayout {
                    Layout.fillWidth: true
                    SettingsComboBox {
                        id: sizeBox
                        objectName: "sizeBox"
                        model: ListModel { id: sizes }
                        hoverEnabled: true
                        ToolTip.delay: 1000
                        ToolTip.timeout: 5000
                        ToolTip.visible: hovered
                        ToolTip.text: qsTr("The number of events in the list")
                        property bool ready: false
                        // The stored count shows as its own entry when it is none of the six.
                        Component.onCompleted: {
                            var values = [20, 50, 100, 200, 500, 1000]
                            var stored = Alarm.displayParams().count
                            if (values.indexOf(stored) < 0) {
                                values.push(stored)
                                values.sort(function(a, b) { return a - b })
                            }
                            for (var i = 0; i < values.length; ++i)
                                sizes.append({ "name": String(values[i]), "value": values[i] })
                            setValue(stored)
                            ready = true
                        }
                        onCurrentIndexChanged: {
                            if (ready && currentIndex >= 0)
                                Alarm.displayParams().count = sizes.get(currentIndex).value
                        }
                    }
                    Item { Layout.fillWidth: true }
                    FlatIconButton {
                        id: autoscrollButton
                        objectName: "autoscrollButton"
                        implicitWidth: 24
                        implicitHeight: 24
                        padding: 2
                        checkable: true
                        checked: true
                        icon.source: "qrc:///icons/autoscroll_up.svg"
                        toolTipText: checked ? qsTr("Disable automatic scrolling") : qsTr("Enable automatic scrolling")
                    }
                }
            }
        }
    }

    // Made a moment after the widget shows, never inside the signal that showed it: a new journal
    // row opens the widget, and a list made while the journal still announces that row counts it
    // twice.
    function makeContents() { contents.active = true }
    onVisibleChanged: if (visible) Qt.callLater(makeContents)
    Component.onCompleted: if (visible) Qt.callLater(makeContents)
}
