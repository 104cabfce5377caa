import QtQuick 2.15

// Step 1 of the physical zone wizard: the sector fans on the map and the sector layout panel.
Item {
    id: page
    property var sectorModel: null
    property var zoneModel: null
    property var position: null
    property int deviceModel: 0
    readonly property alias map: map
    readonly property alias panel: panel
    signal saveRequest()
    signal loadRequest()

    PhyzoneSectorsMap {
        id: map
        objectName: "phyzoneSectorsMap"
        anchors.fill: parent
        sectorModel: page.sectorModel
        position: page.position
    }

    PhyzoneSectorsPanel {
        id: panel
        objectName: "phyzoneSectorsPanel"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: parent.width * 0.3
        sectorModel: page.sectorModel
        zoneModel: page.zoneModel
        deviceModel: page.deviceModel
        onSaveRequest: page.saveRequest()
        onLoadRequest: page.loadRequest()
    }
}
