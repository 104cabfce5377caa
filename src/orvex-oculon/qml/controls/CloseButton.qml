import QtQuick 2.15
import QtQuick.Controls 2.15
import Defaults.Icon 1.0
import Style.ToolTip 1.0

ToolButton {
    implicitWidth: DefaultsIcon.large
    implicitHeight: DefaultsIcon.large
    icon.source: "qrc:///icons/close.svg"
    icon.color: "transparent"
    ToolTip.delay: StyleToolTip.delay
    ToolTip.visible: hovered
    ToolTip.text: qsTr("Close")
}
