import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15

// A flat button that shows its icon; checked, hovered and pressed states show in its background.
Button {
    id: control
    property string toolTipText: ""

    implicitWidth: 40
    implicitHeight: 40
    padding: 6
    flat: true
    hoverEnabled: true
    display: AbstractButton.IconOnly
    icon.color: "transparent"
    icon.width: width - 2 * padding
    icon.height: height - 2 * padding

    background: Rectangle {
        radius: 2
        color: control.checked ? Material.color(Material.Grey, Material.Shade400)
                               : control.pressed ? Material.color(Material.Grey, Material.Shade300)
                                                 : control.hovered ? Material.color(Material.Grey, Material.Shade200)
                                                                   : "transparent"
    }

    ToolTip.delay: 1000
    ToolTip.timeout: 5000
    ToolTip.visible: hovered && !pressed && toolTipText !== ""
    ToolTip.text: toolTipText
}
