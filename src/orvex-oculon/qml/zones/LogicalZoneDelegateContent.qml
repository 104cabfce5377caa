import QtQuick 2.15
import QtQuick.Controls 2.15

// The logical zone part of a zone row: the colour and the name of the zone's type. The loader that
// holds it provides rowModel, rowIndex, contentColor and selectRow.
Row {
    id: content
    spacing: 10
    height: parent ? parent.height : 40

    Rectangle {
        id: square
        objectName: "colorSquare"
        width: content.height * 0.6
        height: width
        anchors.verticalCenter: parent.verticalCenter
        color: rowModel.color
        border.width: 1
    }
    Label {
        objectName: "zoneName"
        width: Math.max(0, content.width - square.width - content.spacing)
        elide: Text.ElideRight
        anchors.verticalCenter: parent.verticalCenter
        textFormat: Text.PlainText
        text: rowModel.data.typeName
        color: contentColor
        MouseArea {
            anchors.fill: parent
            onClicked: selectRow()
        }
    }
}
