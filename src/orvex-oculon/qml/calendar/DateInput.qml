import QtQuick 2.15
import QtQuick.Controls 2.15

// A date field with a calendar pop-up; a typed date that does not parse gives way to the last
// good text.
TextField {
    id: field
    property string dateFormat: "dd-MM-yyyy"
    property alias selectedDate: calendar.currentDate
    property bool popupAtTop: true
    property var dayInfo: null
    property string oldText: ""
    readonly property alias popupOpened: popup.opened

    signal dateChanged(date dt)

    text: Qt.formatDate(calendar.currentDate, dateFormat)
    Component.onCompleted: oldText = text

    onPressed: popup.open()
    onTextEdited: popup.close()
    onEditingFinished: {
        var parsed = Date.fromLocaleString(Qt.locale(), text, dateFormat)
        if (isNaN(parsed.getTime()))
            text = oldText
        else
            selectedDate = parsed
    }

    Popup {
        id: popup
        objectName: "datePopup"
        x: 0
        y: field.popupAtTop ? -height : field.height
        width: 300
        height: 300
        padding: 0

        CalendarWidget {
            id: calendar
            anchors.fill: parent
            dayInfo: field.dayInfo
            currentDate: {
                var now = new Date()
                now.setSeconds(0, 0)
                return now
            }
            onClicked: {
                field.text = Qt.formatDate(date, field.dateFormat)
                field.oldText = field.text
                popup.close()
                field.dateChanged(date)
            }
        }
    }
}
