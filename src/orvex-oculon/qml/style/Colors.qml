pragma Singleton
import QtQuick 2.15
import QtQuick.Controls.Material 2.15

QtObject {
    readonly property color gray1: "#D7D7D7"
    readonly property color gray2: "#363434"
    readonly property color gray3: "#808080"
    readonly property color gray4: "#EEEEEE"
    readonly property color yellow: "#FCEE21"
    readonly property color orange1: "#FCBF00"
    readonly property color orange2: "#FCAF21"
    readonly property color black: "#000000"
    readonly property color white: "#FFFFFF"
    // The light Material theme's text colour (87 % black).
    readonly property color textNormal: "#DD000000"
    readonly property color textError: Material.color(Material.Red)
}
