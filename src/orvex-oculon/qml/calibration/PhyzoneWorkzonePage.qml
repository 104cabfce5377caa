import QtQuick 2.15

// Step 2 of the physical zone wizard: the zones of the enabled sectors on the map and the zone
// panel; acceptable while every number of the panel is.
Item {
    id: page
    property var zoneModel: null
    property var sectorModel: null
    property int deviceModel: 0
    property var position: null
    readonly property bool acceptable: panel.acceptable
    readonly property alias map: map
    readonly property alias panel: panel
    signal saveRequest()
    signal loadRequest()
    signal inputFocusAcquired(bool focusAcquired)

    function init() {
        panel.init()
    }

    PhyzoneWorkzoneMap {
        id: map
        objectName: "phyzoneWorkzoneMap"
        anchors.fill: parent
        zoneModel: page.zoneModel
        position: page.position
    }

    PhyzoneWorkzonePanel {
        id: panel
        objectName: "phyzoneWorkzonePanel"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: parent.width * 0.3
        zoneModel: page.zoneModel
        sectorModel: page.sectorModel
        deviceModel: page.deviceModel
        onSaveRequest: page.saveRequest()
        onLoadRequest: page.loadRequest()
        onHasInputFocusChanged: page.inputFocusAcquired(hasInputFocus)
    }
}
