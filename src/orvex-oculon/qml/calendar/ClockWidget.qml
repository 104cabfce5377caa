import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Defaults.Icon 1.0

// An hour and minute picker.
RowLayout {
    id: clock
    property int hour: 0
    property int minute: 0

    function fromDate(date) {
        hour = date.getHours()
        minute = date.getMinutes()
    }

    function twoDigits(value) {
        return value < 10 ? "0" + value : String(value)
    }

    Image {
        Layout.leftMargin: 7
        sourceSize: DefaultsIcon.smallSize
        source: "qrc:///icons/time.svg"
    }

    TimeBox {
        objectName: "hourBox"
        Layout.leftMargin: 16
        model: 24
        currentIndex: clock.hour
        onActivated: clock.hour = index
    }

    Label { text: ":" }

    TimeBox {
        objectName: "minuteBox"
        model: 60
        currentIndex: clock.minute
        onActivated: clock.minute = index
    }
}
