import QtQuick 2.15
import QtQuick.Controls.Material 2.15

// A short message that fades in, stays 1.5 s and fades out.
Rectangle {
    id: message
    property alias text: label.text

    function showStatus(newText) {
        label.text = newText
        opacity = 0.6
        hideTimer.restart()
    }

    radius: 10
    width: label.implicitWidth + 10
    height: label.implicitHeight + 5
    visible: label.text !== ""
    opacity: 0
    color: Material.backgroundColor

    Behavior on opacity {
        NumberAnimation { duration: 1000 }
    }

    Text {
        id: label
        textFormat: Text.PlainText
        anchors.centerIn: parent
        color: message.Material.foreground
    }

    Timer {
        id: hideTimer
        interval: 1500
        repeat: false
        onTriggered: message.opacity = 0
    }
}
