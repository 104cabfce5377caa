import QtQuick 2.15
import QtQuick.Controls 2.15
import "qrc:/Dialogs.js" as Dialogs

// The blank zone part of a zone row: its colour, which opens the colour chooser, and its name.
// The loader that holds it provides rowModel, rowIndex, contentColor and selectRow.
Row {
    id: content
    spacing: 10
    height: parent ? parent.height : 40

    function chooseColor() {
        selectRow()
        var dialog = Dialogs.createDialog(content, "qrc:///zones/GeoZoneColorDialog.qml", { "color": rowModel.color })
        dialog.accepted.connect(function() {
            rowModel.color = dialog.color
        })
        dialog.open()
        return dialog
    }

    Rectangle {
        id: square
        objectName: "colorSquare"
        width: content.height * 0.6
        height: width
        anchors.verticalCenter: parent.verticalCenter
        color: rowModel.color
        border.width: squareArea.containsMouse ? 3 : 1
        MouseArea {
            id: squareArea
            anchors.fill: parent
            hoverEnabled: true
            onClicked: content.chooseColor()
        }
    }
    Label {
        objectName: "zoneName"
        width: Math.max(0, content.width - square.width - content.spacing)
        elide: Text.ElideRight
        anchors.verticalCenter: parent.verticalCenter
        textFormat: Text.PlainText
        text: qsTr("Blank zone %1").arg(rowIndex + 1)
        color: contentColor
        MouseArea {
            anchors.fill: parent
            onClicked: selectRow()
        }
    }
}
