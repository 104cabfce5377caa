import QtQuick 2.15
import QtQuick.Controls 2.15

Popup {
    id: popup
    modal: true
    padding: 0
    anchors.centerIn: Overlay.overlay
    width: content.width
    height: content.height
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape

    SplashContent {
        id: content
    }
}
