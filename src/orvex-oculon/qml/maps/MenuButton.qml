import QtQuick 2.15
import QtQuick.Controls 2.15

// A small button showing the menu icon.
Button {
    implicitWidth: 30
    implicitHeight: 30
    contentItem: Image {
        source: "qrc:///icons/menu.svg"
        fillMode: Image.PreserveAspectFit
    }
}
