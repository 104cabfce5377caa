import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.impl 2.15

// A picture recoloured as a whole, with an optional tool tip while the mouse is over it.
IconImage {
    id: icon
    property string toolTipText: ""

    MouseArea {
        id: hover
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
    }

    ToolTip.visible: hover.containsMouse && toolTipText !== ""
    ToolTip.text: toolTipText
}
