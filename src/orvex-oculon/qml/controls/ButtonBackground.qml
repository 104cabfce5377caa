import QtQuick 2.15
import Style.Color 1.0

// The background of the flat buttons: a darker tint while hovered, darker still while pressed or checked.
Rectangle {
    property bool hovered: false
    property bool pressed: false
    property bool checked: false

    border.width: checked ? 1 : 0
    border.color: StyleColor.gray2
    color: StyleColor.white

    Rectangle {
        anchors.fill: parent
        color: (parent.pressed || parent.checked) ? "#20000000" : parent.hovered ? "#10000000" : "#00000000"
        Behavior on color { ColorAnimation { duration: 200 } }
    }
}
