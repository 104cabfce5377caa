import QtQuick 2.15
import QtQuick.Window 2.15
import QtMultimedia 5.15
import Oculon.Types 1.0
import Oculon.Camera 1.0
import Archive.Camera 1.0
import Style.Window 1.0
import "../maps"
import "../js/WindowUtils.js" as WindowUtils

// The archive video. It shows the stream while the playback bar plays it; closing the window
// releases its video source.
Window {
    id: window
    property var windowHelper: archiveWindowsHelper.cameraWindowHelper
    property bool restored: false

    title: qsTr("Camera video player")
    width: 640
    height: 480
    minimumWidth: windowHelper.minimumSize.width
    minimumHeight: windowHelper.minimumSize.height
    color: "grey"
    visible: false
    flags: pinButton.checked ? StyleWindow.staysOnTopFlags : StyleWindow.topLevelFlags

    VideoOutput {
        objectName: "videoOutput"
        anchors.fill: parent
        // Asked once: each window gets its own source, released with the output.
        source: archivePlayer.video ? archivePlayer.video.source() : null
    }

    MapButton {
        id: pinButton
        objectName: "pinButton"
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 20
        icon.source: "qrc:///icons/pin.svg"
        checkable: true
        checked: window.windowHelper.staysOnTop
        toolTipText: checked ? qsTr("Don't keep the window above the others") : qsTr("Keep the window above the others")
        onClicked: {
            window.windowHelper.staysOnTop = checked
            checked = Qt.binding(function() { return window.windowHelper.staysOnTop })
        }
    }

    onScreenChanged: if (restored) windowHelper.screenId = screen ? screen.name : ""
    onVisibilityChanged: if (restored && visibility !== Window.Hidden) windowHelper.visibility = visibility
    onXChanged: if (restored) windowHelper.rect.x = x
    onYChanged: if (restored) windowHelper.rect.y = y
    onWidthChanged: if (restored) windowHelper.rect.width = width
    onHeightChanged: if (restored) windowHelper.rect.height = height

    Component.onCompleted: {
        WindowUtils.restoreWindowState(window, windowHelper)
        restored = true
    }
}
