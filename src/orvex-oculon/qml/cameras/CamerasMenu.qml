import QtQuick 2.15
import QtQuick.Controls 2.15
import "../controls"

// The choice of one stream, or of "All" (an empty uid) for the cameras window. The streams are
// listed as they were when the menu was made; those playing then are bold.
Menu {
    id: menu
    signal cameraSelected(string uid, int stream)

    MenuItem {
        objectName: "allCameras"
        text: qsTr("All")
        onTriggered: menu.cameraSelected("", 0)
    }

    Repeater {
        model: camerasHelper.streamsList()
        MenuItem {
            id: entry
            objectName: "stream_" + index
            text: modelData.device + ": " + modelData.name
            font.bold: modelData.playing
            contentItem: ControlText { control: entry }
            onTriggered: menu.cameraSelected(modelData.uid, modelData.streamId)
        }
    }
}
