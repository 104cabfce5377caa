import QtQuick 2.15
import QtQuick.Controls 2.15
import "../controls"

// The tracks a camera can follow, the current one in bold, after a "Next target" item.
Menu {
    id: menu

    property var tracksModel: []
    property int trackId: -1

    signal toggleNextTrack()
    signal trackSelected(int id)

    MenuItem {
        objectName: "nextTargetItem"
        text: qsTr("Next target")
        onTriggered: menu.toggleNextTrack()
    }

    Instantiator {
        model: menu.tracksModel
        delegate: MenuItem {
            id: entry
            readonly property int trackId: modelData.id
            objectName: "trackItem" + trackId
            text: qsTr("Target: ") + trackId
            font.bold: trackId === menu.trackId
            contentItem: ControlText { control: entry }
            onTriggered: menu.trackSelected(trackId)
        }
        onObjectAdded: menu.insertItem(index + 1, object)
        onObjectRemoved: menu.removeItem(object)
    }
}
