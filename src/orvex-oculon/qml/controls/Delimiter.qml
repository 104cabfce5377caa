import QtQuick 2.15
import QtQuick.Controls 2.15
import Style.Color 1.0

// A thick grey line between the parts of a panel.
Pane {
    property bool vertical: false
    property int thickness: 5

    padding: 0
    implicitHeight: vertical ? 0 : thickness
    implicitWidth: vertical ? thickness : 0
    background: Rectangle { color: StyleColor.gray1 }
}
