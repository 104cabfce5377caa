import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtQuick.Window 2.15
import Defaults.Color 1.0

import "../controls"

// The X and Y offsets of each of the six sectors, around a picture of the sectors.
CameraSettingsAdvPage {
    id: page

    function updateControls() {
        for (var s = 0; s < circle.sectors.length; ++s) {
            var item = circle.sectors[s].userItem
            if (!item)
                continue
            item.xInput.input.value = number("filters.offsetsX" + s)
            item.yInput.input.value = number("filters.offsetsY" + s)
        }
    }

    // Clicks on the page's empty parts end an edit in a sector field.
    MouseArea {
        z: -1
        anchors.fill: parent
        onPressed: {
            var item = page.Window.activeFocusItem
            if (item && item.clickedOutside !== undefined)
                item.clickedOutside++
            mouse.accepted = false
        }
    }

    ColumnLayout {
        anchors.horizontalCenter: parent.horizontalCenter
        Label {
            text: qsTr("OFFSETS IN SECTORS")
            color: DefaultsColor.textTitleColor
        }
        SectorsWithItems {
            id: circle
            objectName: "offsetSectors"
            Layout.alignment: Qt.AlignHCenter
            diameter: 400
            userItemComponent: SectorPlacedItem {
                id: placed
                property alias xInput: xInput
                property alias yInput: yInput
                Column {
                    SectorOffsetInput {
                        id: xInput
                        objectName: "offsetX" + placed.sectorIndex
                        label: qsTr("X:")
                        enabled: page.modifiable
                        input.onValueChanged: page.write("filters.offsetsX" + placed.sectorIndex, xInput.input.value)
                    }
                    SectorOffsetInput {
                        id: yInput
                        objectName: "offsetY" + placed.sectorIndex
                        label: qsTr("Y:")
                        enabled: page.modifiable
                        input.onValueChanged: page.write("filters.offsetsY" + placed.sectorIndex, yInput.input.value)
                    }
                }
            }
        }
    }
}
