import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

DialogButtonBox {
    padding: 30
    Layout.topMargin: 10
    Layout.bottomMargin: 10
    Layout.fillWidth: true
    Button { objectName: "saveButton"; text: qsTr("Save"); DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
    Button { objectName: "cancelButton"; text: qsTr("Cancel"); DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
}
