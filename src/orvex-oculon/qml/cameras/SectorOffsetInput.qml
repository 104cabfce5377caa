import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15

import "../controls"

// A label and a number field that stand at a sector of a circle. Return or a click elsewhere
// ends an edit and keeps the number; Escape ends it and puts the number from before back.
Row {
    id: row

    property string label
    property alias input: field
    property color textColor: Material.color(Material.BlueGrey, Material.ShadeA700)

    spacing: 4

    Label {
        textFormat: Text.PlainText
        text: row.label
        color: row.textColor
        anchors.verticalCenter: parent.verticalCenter
    }

    FloatInput {
        id: field

        // Raised by the page under a click outside the field: the edit ends.
        property int clickedOutside: 0
        property string textBeforeEdit: ""
        property real valueBeforeEdit: 0
        property bool restoring: false

        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: activeFocus ? TextInput.AlignHCenter : TextInput.AlignLeft
        color: activeFocus ? "black" : (hovered ? Material.color(Material.Yellow) : row.textColor)
        font.bold: activeFocus
        topPadding: 0
        bottomPadding: 0
        hoverEnabled: true

        background: Rectangle {
            visible: field.activeFocus
            border.width: 1
            border.color: field.Material.backgroundColor
            implicitWidth: metrics.width
            implicitHeight: metrics.height * 1.5
            TextMetrics {
                id: metrics
                font: field.font
                text: "0".repeat(field.activeFocus ? 10 : Math.max(field.text.length, 1))
            }
        }

        onClickedOutsideChanged: focus = false
        onActiveFocusChanged: {
            if (activeFocus) {
                textBeforeEdit = text
                valueBeforeEdit = value
            }
        }
        Keys.onReturnPressed: focus = false
        Keys.onEnterPressed: focus = false
        Keys.onEscapePressed: {
            text = textBeforeEdit
            focus = false
        }
    }
}
