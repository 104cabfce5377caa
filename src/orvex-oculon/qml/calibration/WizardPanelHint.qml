import QtQuick 2.15
import QtQuick.Controls 2.15

// The hint text at the foot of a wizard panel.
TextArea {
    id: hint
    signal clicked()
    readOnly: true
    wrapMode: TextEdit.WordWrap
    MouseArea {
        anchors.fill: parent
        onClicked: hint.clicked()
    }
}
