import QtQuick 2.15
import QtQuick.Controls 2.15

// A bar of the path tools: finish the path, delete its last point, close the path.
Item {
    id: widget
    property int size: 24
    signal finish()
    signal deleteLast()
    signal close()

    implicitWidth: buttons.implicitWidth
    implicitHeight: buttons.implicitHeight

    Rectangle {
        anchors.fill: parent
        color: "white"
        opacity: 0.6
        radius: 4
    }

    Row {
        id: buttons
        Repeater {
            model: [
                { "signal": "finish", "icon": "qrc:///icons/finish.svg" },
                { "signal": "deleteLast", "icon": "qrc:///icons/delete.svg" },
                { "signal": "close", "icon": "qrc:///icons/close.svg" }
            ]
            ToolButton {
                objectName: modelData.signal + "Button"
                implicitWidth: widget.size
                implicitHeight: widget.size
                padding: 0
                icon.source: modelData.icon
                icon.color: "transparent"
                icon.width: widget.size
                icon.height: widget.size
                onClicked: widget[modelData.signal]()
            }
        }
    }
}
