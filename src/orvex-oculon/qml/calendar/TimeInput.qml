import QtQuick 2.15
import QtQuick.Controls 2.15
import Defaults.Color 1.0

// A time field with a pop-up list of half hours; a typed time that does not parse gives way to
// the last good text.
TextField {
    id: field
    property var selectedDate: {
        var now = new Date()
        now.setSeconds(0, 0)
        return now
    }
    property string timeFormat: "hh:mm"
    property bool popupAtTop: true
    property string oldText: ""
    readonly property alias popupOpened: popup.opened
    readonly property alias entries: list

    text: Qt.formatTime(selectedDate, timeFormat)
    Component.onCompleted: oldText = text

    onPressed: popup.open()
    onEditingFinished: {
        var parsed = Date.fromLocaleTimeString(Qt.locale(), text, timeFormat)
        if (isNaN(parsed.getTime()))
            text = oldText
    }

    function entryText(index) {
        var hours = Math.floor(index / 2)
        return (hours < 10 ? "0" : "") + hours + (index % 2 === 0 ? ":00" : ":30")
    }

    Popup {
        id: popup
        objectName: "timePopup"
        x: 0
        y: field.popupAtTop ? -height : field.height
        width: 100
        height: 210
        padding: 0

        ListView {
            id: list
            objectName: "timeList"
            anchors.fill: parent
            clip: true
            model: 48
            currentIndex: -1
            delegate: ItemDelegate {
                width: list.width
                height: 30
                hoverEnabled: true
                background: Rectangle {
                    color: index === list.currentIndex ? DefaultsColor.pressedColor
                                                       : DefaultsColor.clickableBackground(parent.pressed, parent.hovered)
                }
                contentItem: Label {
                    textFormat: Text.PlainText
                    text: field.entryText(index)
                    font: field.font
                    horizontalAlignment: Text.AlignLeft
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: {
                    list.currentIndex = index
                    field.text = field.entryText(index)
                    field.oldText = field.text
                    popup.close()
                }
            }
        }
    }
}
