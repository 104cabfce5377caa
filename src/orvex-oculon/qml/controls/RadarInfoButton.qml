import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.impl 2.15

// A tool button showing a recoloured picture with a tool tip, as the status buttons use it.
ToolButton {
    id: control
    property url imageSource
    property size imageSize: Qt.size(20, 20)
    property color imageColor: "black"
    property string tooltipText: ""

    contentItem: Item {
        implicitWidth: control.imageSize.width
        implicitHeight: control.imageSize.height
        IconImage {
            anchors.centerIn: parent
            source: control.imageSource
            sourceSize: control.imageSize
            color: control.imageColor
        }
    }

    ToolTip.visible: hovered && tooltipText !== ""
    ToolTip.text: tooltipText
}
