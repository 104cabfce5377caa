import QtQuick 2.15
import QtQuick.Window 2.15

Window {
    id: splash
    objectName: "splashScreen"
    visible: true
    modality: Qt.ApplicationModal
    flags: Qt.SplashScreen
    color: "white"
    width: content.width
    height: content.height
    x: Screen.width / 2 - width / 2
    y: Screen.height / 2 - height / 2

    SplashContent {
        id: content
    }
}
