import QtQuick 2.15

Item {
    id: root
    width: picture.width
    height: picture.height

    property color textColor: "black"

    Image {
        id: natural
        source: "qrc:///icons/splash.svg"
        width: 0
        height: 0
        visible: false
    }

    Image {
        id: picture
        source: "qrc:///icons/splash.svg"
        smooth: true
        sourceSize.width: natural.implicitWidth * 2
        sourceSize.height: natural.implicitHeight * 2
        width: natural.implicitWidth * 2
        height: natural.implicitHeight * 2
    }

    Column {
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 15
        Text { text: "VEXARO"; font.pixelSize: 40; color: root.textColor; anchors.right: parent.right }
        Text { text: qsTr("Client software"); font.pixelSize: 15; color: root.textColor; anchors.right: parent.right }
        Text { textFormat: Text.PlainText; text: qsTr("Version:") + " " + version + " / " + revision; font.pixelSize: 15; color: root.textColor; anchors.right: parent.right }
        Text { textFormat: Text.PlainText; text: qsTr("Date:") + " " + buildDate; font.pixelSize: 15; color: root.textColor; anchors.right: parent.right }
        Text { textFormat: Text.PlainText; text: qsTr("Build:") + " " + buildNumber; font.pixelSize: 15; color: root.textColor; anchors.right: parent.right }
    }

    Column {
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 15
        spacing: 20
        Text { textFormat: Text.PlainText; text: qsTr("Qt Version:") + " " + qtVersion; font.pixelSize: 12; color: root.textColor }
        Text { textFormat: Text.PlainText; text: qsTr("Built by:") + " " + compilerInfo; font.pixelSize: 12; color: root.textColor }
        Text { textFormat: Text.PlainText; text: qsTr("System:") + " " + systemInfo; font.pixelSize: 12; color: root.textColor }

        Row {
            id: progress
            objectName: "splashProgress"
            height: 10
            spacing: 5
            visible: false
            property string message: ""
            Text { id: progressText; textFormat: Text.PlainText; text: progress.message; font.pixelSize: 12; color: root.textColor }
            Row {
                spacing: 5
                anchors.verticalCenter: parent.verticalCenter
                Repeater {
                    model: 35
                    Rectangle { width: 2; height: 2; color: root.textColor }
                }
            }
            Text { text: qsTr("done"); font.pixelSize: 12; color: root.textColor; horizontalAlignment: Text.AlignRight }
        }
    }

    Connections {
        target: appWindowsController
        function onSendMessageToSplash(message) {
            progress.message = message
            progress.visible = message !== ""
        }
    }
}
