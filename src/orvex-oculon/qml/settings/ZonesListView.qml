import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import "../controls"

// The logical zone types with their two filtration switches: targets checked at their current
// and at their initial position.
ListView {
    id: list
    property bool isDeviceModifiable: false
    implicitHeight: contentHeight
    interactive: false

    delegate: RowLayout {
        id: row
        objectName: "zoneTypeRow" + index
        width: list.width
        readonly property var typeId: model.id
        Rectangle {
            width: 18
            height: 18
            color: model.data.color
            border.color: "black"
        }
        Label {
            id: nameLabel
            Layout.preferredWidth: 100
            textFormat: Text.PlainText
            text: model.name
            elide: Text.ElideRight
            HoverHandler { id: nameHover }
            PlainToolTip {
                visible: nameHover.hovered && nameLabel.truncated
                delay: 1000
                text: model.name
            }
        }
        CheckBox {
            objectName: "currentBox"
            text: qsTr("Current")
            enabled: list.isDeviceModifiable
            checked: filterHelper.checkCurrentPosition(row.typeId)
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Current Position")
            onToggled: filterHelper.setCheckCurrentPosition(row.typeId, checked)
        }
        CheckBox {
            objectName: "initialBox"
            text: qsTr("Initial")
            enabled: list.isDeviceModifiable
            checked: filterHelper.checkStartPosition(row.typeId)
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Initial Position")
            onToggled: filterHelper.setCheckStartPosition(row.typeId, checked)
        }
    }
}
