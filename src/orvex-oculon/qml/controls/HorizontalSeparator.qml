import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15

Pane {
    padding: 0
    implicitWidth: parent ? parent.width : 0
    implicitHeight: 3
    background: Rectangle { color: Material.color(Material.Grey) }
}
