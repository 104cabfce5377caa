import QtQuick 2.15
import QtQuick.Controls 2.15
import Defaults.Color 1.0
import Settings.Font 1.0
import Settings.Layout 1.0

// The spin box of the settings pages: the value left, "-" and "+" at the right edge.
SpinBox {
    id: box
    editable: true
    hoverEnabled: true
    implicitWidth: SettingsLayout.parameterValueWidth
    implicitHeight: SettingsLayout.parameterValueHeight
    padding: 0
    leftPadding: 2
    rightPadding: 36

    contentItem: TextInput {
        text: box.textFromValue(box.value, box.locale)
        font: SettingsFont.parameterValue
        horizontalAlignment: Qt.AlignLeft
        verticalAlignment: Qt.AlignVCenter
        readOnly: !box.editable
        validator: box.validator
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        selectByMouse: true
    }

    up.indicator: Rectangle {
        x: box.width - width
        height: 18
        width: 18
        color: DefaultsColor.clickableBackground(box.up.pressed, box.up.hovered)
        Text {
            anchors.fill: parent
            text: "+"
            font.pixelSize: 16
            font.bold: true
            fontSizeMode: Text.Fit
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    down.indicator: Rectangle {
        x: box.width - 2 * width
        height: 18
        width: 18
        color: DefaultsColor.clickableBackground(box.down.pressed, box.down.hovered)
        Text {
            anchors.fill: parent
            text: "-"
            font.pixelSize: 16
            font.bold: true
            fontSizeMode: Text.Fit
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    background: Rectangle {
        implicitWidth: 150
        implicitHeight: 18
        radius: 2
        color: DefaultsColor.clickableBackground(false, box.hovered)
    }
}
