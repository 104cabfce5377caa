import QtQuick 2.15
import QtQuick.Window 2.15
import Defaults.Color 1.0
import "qrc:/js/WindowUtils.js" as WindowUtils

// The previews of every stream of every camera, as the stream list was when the window opened.
// A click on a preview asks for that stream's camera window.
Window {
    id: window
    signal cameraSelected(string uid, int streamId)

    readonly property var windowHelper: cameraWindowsHelper.camerasWindowHelper
    readonly property var streams: camerasHelper.streamsList()
    // The geometry goes to the helper only once the stored one is restored.
    property bool restored: false

    title: qsTr("Cameras")
    width: 640
    height: 360
    minimumWidth: windowHelper.minimumSize.width
    minimumHeight: windowHelper.minimumSize.height
    color: DefaultsColor.styleGray3
    visible: false

    function storeRect() {
        if (restored)
            windowHelper.rect = Qt.rect(x, y, width, height)
    }

    onXChanged: storeRect()
    onYChanged: storeRect()
    onWidthChanged: storeRect()
    onHeightChanged: storeRect()
    onScreenChanged: if (restored && screen) windowHelper.screenId = screen.name
    onVisibilityChanged: if (restored && visibility !== Window.Hidden) windowHelper.visibility = visibility

    Component.onCompleted: {
        // A record that never held a geometry starts from the window's own.
        if (windowHelper.rect.width <= 0 || windowHelper.rect.height <= 0)
            windowHelper.rect = Qt.rect(x, y, width, height)
        WindowUtils.restoreWindowState(window, windowHelper)
        restored = true
    }

    Flow {
        objectName: "previews"
        anchors.fill: parent
        clip: true
        Repeater {
            model: window.streams
            CameraPreview {
                objectName: "preview_" + index
                uid: modelData.uid
                streamId: modelData.streamId
                MouseArea {
                    anchors.fill: parent
                    onClicked: window.cameraSelected(modelData.uid, modelData.streamId)
                }
            }
        }
    }
}
