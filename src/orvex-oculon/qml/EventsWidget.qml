import QtQuick 2.15
import QtQuick.Controls 2.15

import Defaults.Fonts 1.0

// The events list of the main window's left panel. A row is shown bold until it has been clicked.
Pane {
    id: root

    property alias listView: eventsList

    Highlight {
        id: highlight
    }

    ListView {
        id: eventsList
        objectName: "eventsList"
        anchors.fill: parent
        spacing: 2
        clip: true
        currentIndex: -1
        highlight: highlight.component
        highlightMoveDuration: highlight.moveDuration

        // A list view makes its first row current when rows arrive; no row is current until the
        // operator clicks one.
        property bool picked: false
        onCountChanged: if (!picked) currentIndex = -1
        onModelChanged: if (!picked) currentIndex = -1

        delegate: Item {
            id: row

            property bool handled: false

            width: ListView.view.width
            height: 64

            Column {
                anchors.fill: parent
                anchors.leftMargin: 4
                Label {
                    width: parent.width
                    elide: Text.ElideRight
                    font: row.handled ? DefaultsFont.eventsWidgetHandled : DefaultsFont.eventsWidget
                    textFormat: Text.PlainText
                    text: model.event ? model.event.priority + " / " + model.event.facility : ""
                }
                Label {
                    width: parent.width
                    elide: Text.ElideRight
                    font: row.handled ? DefaultsFont.eventsWidgetHandled : DefaultsFont.eventsWidget
                    textFormat: Text.PlainText
                    text: model.event ? model.event.timestamp : ""
                }
                Label {
                    width: parent.width
                    elide: Text.ElideRight
                    font: row.handled ? DefaultsFont.eventsWidgetHandled : DefaultsFont.eventsWidget
                    textFormat: Text.PlainText
                    text: model.event ? model.event.payloadText : ""
                }
            }

            Rectangle {
                anchors.fill: parent
                color: "black"
                opacity: mouseArea.containsMouse ? 0.1 : 0
                Behavior on opacity {
                    NumberAnimation {
                        duration: 200
                    }
                }
            }

            MouseArea {
                id: mouseArea
                anchors.fill: parent
                hoverEnabled: true
                onClicked: {
                    row.handled = true
                    eventsList.picked = true
                    eventsList.currentIndex = index
                    row.forceActiveFocus()
                }
            }
        }
    }
}
