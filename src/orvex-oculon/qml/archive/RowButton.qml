import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Layouts 1.15
import QtQuick.Window 2.15
import QtGraphicalEffects 1.15
import Defaults.Icon 1.0
import Style.Alarm 1.0
import "../controls"
import "ArchiveViews.js" as ArchiveViews

ToolButton {
    property string toolTipText: ""
    implicitWidth: DefaultsIcon.medium
    implicitHeight: DefaultsIcon.medium
    padding: 0
    icon.width: DefaultsIcon.medium
    icon.height: DefaultsIcon.medium
    icon.color: "transparent"
    opacity: hovered ? 1.0 : 0.75
    hoverEnabled: true
    ToolTip.delay: 1000
    ToolTip.visible: hovered
    ToolTip.text: toolTipText
}
