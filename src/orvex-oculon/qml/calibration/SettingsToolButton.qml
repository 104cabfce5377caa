import QtQuick 2.15
import QtQuick.Controls 2.15

// A square tool button that shows an image; it dims while pressed.
ToolButton {
    id: button
    property int size: 46
    property url imageSource

    implicitWidth: size
    implicitHeight: size
    padding: 5
    opacity: pressed ? 0.5 : 1.0

    contentItem: Image {
        source: button.imageSource
        sourceSize: Qt.size(button.availableWidth, button.availableHeight)
        fillMode: Image.PreserveAspectFit
    }
}
