import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Defaults.Color 1.0
import Settings.Font 1.0
import "qrc:/Dialogs.js" as Dialog

// A labelled value; a click opens the value editor.
Item {
    id: edit
    property real value: 0.0
    property int decimals: 0
    property string label: ""

    function execEditor() {
        var dialog = Dialog.createDialog(edit, "qrc:///settings/ValueEditDialog.qml", {
            "name": qsTr("Editor"),
            "minValue": 0,
            "maxValue": 1000,
            "decimals": edit.decimals,
            "text": Number(edit.value).toFixed(edit.decimals)
        })
        dialog.accepted.connect(function() { edit.value = Number(String(dialog.text).replace(",", ".")) })
        dialog.open()
        return dialog
    }

    implicitWidth: content.implicitWidth
    implicitHeight: content.implicitHeight

    Rectangle {
        anchors.fill: parent
        radius: 5
        color: DefaultsColor.clickableBackground(area.pressed, area.containsMouse)
    }

    RowLayout {
        id: content
        anchors.fill: parent
        Label {
            textFormat: Text.PlainText
            text: edit.label
            font: SettingsFont.parameterName
            horizontalAlignment: Text.AlignRight
            opacity: edit.enabled ? 1.0 : 0.3
        }
        TextField {
            objectName: "valueField"
            enabled: false
            Layout.leftMargin: 10
            Layout.rightMargin: 10
            Layout.minimumWidth: 100
            Layout.alignment: Qt.AlignBottom
            text: Number(edit.value).toFixed(edit.decimals)
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: edit.execEditor()
    }
}
