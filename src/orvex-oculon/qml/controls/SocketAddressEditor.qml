import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// Host and port of a server; the caller checks the host.
Pane {
    id: editor
    property string title: ""
    property alias host: hostField.text
    property alias port: portField.text
    // Whether the port field holds a port from 0 to 65535. Digits only: the text is the port
    // itself, so a group separator, a sign or a blank ("1,500", "+80", " 80") that a locale's
    // number validator lets through would be sent as a port other than the one shown.
    readonly property bool portAcceptable: portField.acceptableInput && Number(portField.text) <= 65535

    ColumnLayout {
        anchors.fill: parent
        Label {
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: editor.title
            font.pixelSize: 16
            font.bold: true
            padding: 0
        }
        RowLayout {
            spacing: 12
            ColumnLayout {
                spacing: 0
                Label { text: qsTr("Hostname"); font.pixelSize: 11; font.bold: true }
                TextField {
                    id: hostField
                    objectName: "hostField"
                    Layout.preferredWidth: 150
                    padding: 0
                    selectByMouse: true
                }
            }
            ColumnLayout {
                spacing: 0
                Label { text: qsTr("Port"); font.pixelSize: 11; font.bold: true }
                TextField {
                    id: portField
                    objectName: "portField"
                    Layout.preferredWidth: 50
                    padding: 0
                    selectByMouse: true
                    inputMethodHints: Qt.ImhDigitsOnly
                    validator: RegularExpressionValidator { regularExpression: /^[0-9]{1,5}$/ }
                }
            }
        }
    }
}
