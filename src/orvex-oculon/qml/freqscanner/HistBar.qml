import QtQuick 2.15
import QtQuick.Controls 2.15

// One bar: its value above, a frame filled from the bottom by the level (green when empty, red
// when full), its frequency below.
Item {
    id: bar
    property alias topText: topLabel.text
    property alias bottomText: bottomLabel.text
    property real levelVal: 0.5
    readonly property real topHeight: topLabel.height
    readonly property real middleHeight: frame.height
    readonly property real bottomHeight: bottomLabel.height

    implicitWidth: Math.max(frame.width, topLabel.implicitWidth, bottomLabel.implicitWidth)

    Label {
        id: topLabel
        objectName: "topLabel"
        anchors.top: parent.top
        anchors.topMargin: 1
        anchors.horizontalCenter: frame.horizontalCenter
        font.pixelSize: 11
        textFormat: Text.PlainText
        text: "Top"
    }
    Rectangle {
        id: frame
        anchors.top: topLabel.bottom
        anchors.bottom: bottomLabel.top
        anchors.horizontalCenter: parent.horizontalCenter
        width: 30
        border.color: "black"
        border.width: 1
        color: "transparent"
        Rectangle {
            objectName: "fill"
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 2
            anchors.horizontalCenter: parent.horizontalCenter
            width: parent.width - 4
            height: (parent.height - 4) * bar.levelVal
            color: Qt.hsva(0.35 * (1 - bar.levelVal), 1, 1, 1)
        }
    }
    Label {
        id: bottomLabel
        objectName: "bottomLabel"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 1
        anchors.horizontalCenter: frame.horizontalCenter
        font.pixelSize: 11
        textFormat: Text.PlainText
        text: "Bottom"
    }
}
