import QtQuick 2.15
import QtQuick.Controls 2.15
import Defaults.Color 1.0
import Settings.Font 1.0
import Style.ToolTip 1.0

// A check box row: a click anywhere flips `checked` and then emits clicked().
Item {
    id: row
    property alias text: label.text
    property string toolTipText: ""
    property bool checked: true
    signal clicked()

    implicitWidth: content.implicitWidth
    implicitHeight: content.implicitHeight

    Rectangle {
        anchors.fill: parent
        radius: 5
        color: DefaultsColor.clickableBackground(area.pressed, area.containsMouse)
    }

    Row {
        id: content
        CheckBox {
            id: box
            objectName: "checkBox"
            padding: 0
            hoverEnabled: false
            checked: row.checked
            anchors.verticalCenter: parent.verticalCenter
        }
        Label {
            id: label
            textFormat: Text.PlainText
            font: SettingsFont.parameterValue
            color: DefaultsColor.textColor
            opacity: row.enabled ? 1.0 : 0.3
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    // Above the check box, so that the box never changes by itself.
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: {
            row.checked = !row.checked
            row.clicked()
        }
    }

    ToolTip.delay: StyleToolTip.delay
    ToolTip.visible: area.containsMouse && toolTipText !== ""
    ToolTip.text: toolTipText
}
