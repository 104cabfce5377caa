import QtQuick 2.15

// The highlight of a list's current row, and how fast it follows the current row.
Item {
    property Component component: Rectangle {
        color: "#FFFF88"
        radius: 10
    }
    property int moveDuration: 100
}
