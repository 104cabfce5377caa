import QtQuick 2.15
import QtPositioning 5.15
import "../maps"

// The zone map with the zone panel over its left side. Acceptable from the editor model's first
// edit on.
Item {
    id: page
    property var geoZoneModel: null
    property var initialMapCenter: typeof mainMapControls !== "undefined" && mainMapControls
                                   ? mainMapControls.coordinate : QtPositioning.coordinate()
    property bool acceptable: false
    property int minPanelWidth: 0
    property bool panelEnabled: true
    property alias delegateContent: panel.delegateContent
    property alias button1: panel.button1
    property alias button2: panel.button2
    property alias button2prop: panel.button2prop
    property alias name: panel.name
    property alias hintText: panel.hintText
    property bool isLogicalZone: false
    property bool mapEnabled: true
    property bool isArchiveGeoZone: false
    readonly property alias map: map
    readonly property alias panel: panel
    signal saveRequest()
    signal loadRequest()
    signal zoneCoordinatesSaved()

    function openSaveAsk() {
        return map.openSaveAsk()
    }
    function openCancelAsk() {
        return map.openCancelAsk()
    }

    Connections {
        target: page.geoZoneModel
        ignoreUnknownSignals: true
        function onEdited() {
            page.acceptable = true
        }
    }

    GeoZoneMap {
        id: map
        objectName: "geoZoneMap"
        anchors.fill: parent
        geoZoneModel: page.geoZoneModel
        initialMapCenter: page.initialMapCenter
        bearing: typeof mainMapControls !== "undefined" && mainMapControls ? mainMapControls.bearing : 0
        drawingEnabled: page.mapEnabled
        minPanelWidth: page.minPanelWidth
        isArchiveGeoZone: page.isArchiveGeoZone
        onZoneCoordinatesSaved: page.zoneCoordinatesSaved()

        RadarView {
            objectName: "zoneRadarView"
            model: typeof deviceModel !== "undefined" ? deviceModel : null
            radarLayers: typeof geoZoneRadarLayersObj !== "undefined" ? geoZoneRadarLayersObj : null
            interactive: false
            bearing: map.bearing
        }
    }

    GeoZonePanel {
        id: panel
        objectName: "geoZonePanel"
        visible: page.panelEnabled
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        pageWidth: page.width
        minPanelWidth: page.minPanelWidth
        geoZoneModel: page.geoZoneModel
        isLogicalZone: page.isLogicalZone
        onGeoZoneSelected: map.selectedGeoZone = index
        onSaveRequest: page.saveRequest()
        onLoadRequest: page.loadRequest()
    }
}
