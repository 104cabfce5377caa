import QtQuick 2.15
import QtQuick.Controls 2.15

// The jammer level of each channel as a bar, in dB over MHz.
GroupBox {
    id: box
    property var model
    title: "Jammer level"

    Label {
        id: unitTop
        anchors.top: parent.top
        anchors.horizontalCenter: bars.horizontalCenter
        text: "dB"
    }
    // Every bar on show: 50 px apart where the box is wide enough, closer where it is not.
    Row {
        id: bars
        objectName: "bars"
        readonly property int barWidth: 30
        readonly property int count: box.model ? box.model.length : 0
        anchors.top: unitTop.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        height: box.availableHeight - unitTop.height - unitBottom.height
        spacing: count > 1 ? Math.max(0, Math.min(50, (box.availableWidth - 20 - count * barWidth) / (count - 1))) : 50
        Repeater {
            model: box.model
            HistBar {
                objectName: "bar" + index
                width: bars.barWidth
                height: bars.height
                topText: modelData.value.toFixed(2)
                bottomText: modelData.frequency
                levelVal: modelData.level
            }
        }
    }
    Label {
        id: unitBottom
        anchors.top: bars.bottom
        anchors.horizontalCenter: bars.horizontalCenter
        text: "MHz"
    }
}
