import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Defaults.Color 1.0

// One end of the range dialog's range as a date in a framed box.
Label {
    textFormat: Text.PlainText
    Layout.fillWidth: true
    Layout.preferredHeight: 36
    leftPadding: 12
    horizontalAlignment: Text.AlignLeft
    verticalAlignment: Text.AlignVCenter
    background: Rectangle {
        radius: 4
        border.width: 2
        border.color: DefaultsColor.styleGray1
    }
}
