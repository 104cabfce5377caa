import QtQuick 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Controls.impl 2.15

// A picture filling the item, recoloured with the theme's foreground.
Item {
    id: item
    property url source

    IconImage {
        anchors.fill: parent
        source: item.source
        sourceSize: Qt.size(item.width, item.height)
        color: item.Material.foreground
        cache: true
    }
}
