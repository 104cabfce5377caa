pragma Singleton
import QtQuick 2.15
import QtQuick.Controls.Material 2.15
import Oculon.Types 1.0

QtObject {
    function clickableBackground(pressed, hovered) {
        if (pressed)
            return pressedColor
        if (hovered)
            return hoveredColor
        return backgroundColor
    }

    readonly property var pressedColor: Material.color(Material.Grey, Material.Shade300)
    readonly property var hoveredColor: Material.color(Material.Grey, Material.Shade200)
    readonly property var unavailableColor: Material.color(Material.Grey)
    readonly property var undefinedColor: Material.color(Material.Grey)
    readonly property var inactiveColor: Material.color(Material.Grey)
    readonly property var normalColor: Material.color(Material.Green)
    readonly property var criticalColor: Material.color(Material.Red)
    readonly property var warningColor: Material.color(Material.Orange)
    readonly property var dotColor: Material.color(Material.Grey, Material.ShadeA700)
    readonly property var dotImaginaryColor: Material.color(Material.Grey, Material.Shade50)
    readonly property var dotHoveredColor: Material.color(Material.Orange, Material.Shade500)
    readonly property var dotActiveColor: Material.color(Material.Green, Material.Shade500)
    // The light Material theme paints its windows white.
    readonly property string backgroundColor: "#FFFFFF"

    readonly property string styleGray1: "#D7D7D7"
    readonly property string styleGray2: "#363434"
    readonly property string styleGray3: "#808080"
    readonly property string styleGray4: "#EEEEEE"
    readonly property string styleYellow1: "#FCEE21"
    readonly property string styleYellow2: "#FCBF00"
    readonly property string styleYellow3: "#FCAF21"
    readonly property string textTitleColor: styleGray1
    readonly property string textColor: styleGray2
    readonly property string iconColor: styleGray2
    readonly property string fillColor: styleYellow2

    // One entry per radar colour theme, looked up by its "theme" key.
    readonly property var radarColors: [
        {
            "theme": RadarColorTheme.DARK,
            "text": styleGray3,
            "line": styleYellow2,
            "line2": styleGray3,
            "icon": styleGray3,
            "field": styleYellow1,
            "label": styleYellow2,
            "cameraSector": styleYellow3
        },
        {
            "theme": RadarColorTheme.LIGHT,
            "text": "#FFFFFF",
            "line": "#FFFFFF",
            "line2": "#FFFFFF",
            "icon": "#FFFFFF",
            "field": "#FFFFFF",
            "label": "#FFFFFF",
            "cameraSector": "#FFFFFF"
        }
    ]
}
