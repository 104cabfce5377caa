import QtQuick 2.15
import QtQuick.Controls 2.15

ToolButton {
    icon.source: "qrc:///icons/close.svg"
    icon.color: "transparent"
    ToolTip.delay: 1000
    ToolTip.visible: hovered
    ToolTip.text: qsTr("Close")
}
