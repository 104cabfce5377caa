import QtQuick 2.15
import QtLocation 5.15
import QtPositioning 5.15
import Oculon.Types 1.0
import Defaults.Color 1.0
import "elements"
import "primitives"
import "qrc:/Converters.js" as Converter

// Every drawing of one radar of the device model: range rings, bearing lines, zones, camera
// sector, coverage, sectors with their numbers, blank and logical zones, the balloon, the icon
// and the track traces. Context objects that are not there yet (null or absent) draw nothing.
MapItemGroup {
    id: radar

    property var map: null
    property int row: -1
    property string uid
    property string radarName
    // Sectors on and every other layer off when no switches are given.
    property var radarLayers: null
    property var camera: (typeof camerasHelper !== "undefined" && camerasHelper) ? camerasHelper.getCamera(uid) : null
    property real bearing: 0
    property int deviceConnectionState: DeviceConnectionState.DISCONNECTED
    property int deviceAuthState: DeviceAuthenticationState.UNDEFINED
    property var radarAdapter: (row >= 0 && typeof deviceModel !== "undefined" && deviceModel)
                               ? deviceModel.makeRadarAdapter(row) : null
    readonly property var radarWorkzone: radarAdapter ? radarAdapter.workzone : null
    readonly property var telemetry: radarAdapter ? radarAdapter.telemetry : null
    readonly property int radarStatus: radarAdapter ? Converter.radarStatus(radarAdapter, deviceConnectionState)
                                                    : RadarStatus.UNAVAILABLE
    readonly property var coordinate: (radarAdapter && radarAdapter.position) ? radarAdapter.position.coord
                                                                               : QtPositioning.coordinate()
    readonly property real azimuth: (radarAdapter && radarAdapter.position) ? radarAdapter.position.azimuth : 0
    readonly property int range: radarWorkzone ? radarWorkzone.range : 0
    readonly property var sectorModel: radarWorkzone ? radarWorkzone.sectorModel : null
    readonly property var zoneModel: radarWorkzone ? radarWorkzone.zoneModel : null
    property bool balloonEnabled: true
    property bool tracesEnabled: true
    property bool interactive: true

    // The larger of the zones' reach and the work zone while the zone layer is on; the rings
    // go to the next multiple of 100 m.
    property real mixedRange: 0
    property real ringRange: 0
    // Hidden while this radar's records play.
    property bool playbackHidden: false

    readonly property var colors: DefaultsColor.radarColors[mainMapControls.radarTheme]
    readonly property string transparent: "#00000000"
    readonly property real opacity1: 0.1
    readonly property real opacity2: 0.3
    // Relative bearing, line opacity, shown without the sector layer.
    readonly property var bearingLines: [
        { "degree": 0, "opacity": 0.1, "always": true },
        { "degree": 30, "opacity": 0.3, "always": false },
        { "degree": 90, "opacity": 0.3, "always": true },
        { "degree": 150, "opacity": 0.3, "always": false },
        { "degree": 180, "opacity": 0.1, "always": true },
        { "degree": 210, "opacity": 0.3, "always": false },
        { "degree": 270, "opacity": 0.3, "always": true },
        { "degree": 330, "opacity": 0.3, "always": false }
    ]

    readonly property bool sectorLayer: radarLayers ? radarLayers.sectorModel === true : true
    readonly property bool zoneLayer: radarLayers ? radarLayers.zoneModel === true : false
    readonly property bool blankZoneLayer: radarLayers ? radarLayers.blankZoneModel === true : false
    readonly property bool logicalZoneLayer: radarLayers ? radarLayers.logicalZoneModel === true : false
    readonly property bool gridLayer: radarLayers ? radarLayers.grid === true : false
    readonly property bool sectorNumbersLayer: radarLayers ? radarLayers.sectorNumbers === true : false
    readonly property bool cameraSectorLayer: radarLayers ? radarLayers.cameraSector === true : false

    signal clicked()

    function updateRange() {
        var zoneRange = (zoneLayer && zoneModel) ? zoneModel.maximalRange() : 0
        mixedRange = zoneLayer ? Math.max(zoneRange, range) : range
        ringRange = Math.ceil(mixedRange / 100) * 100
    }

    function updateDeviceStates() {
        if (typeof deviceHelper === "undefined" || !deviceHelper)
            return
        deviceConnectionState = deviceHelper.connectionState(uid)
        deviceAuthState = deviceHelper.authenticationState(uid)
    }

    function pixelRadius() {
        if (!map || !coordinate.isValid || mixedRange <= 0)
            return 0
        // Read so that the radius follows the map.
        var unused = [map.zoomLevel, map.center, map.width, map.height, map.tilt]
        var centre = map.fromCoordinate(coordinate, false)
        var edge = map.fromCoordinate(coordinate.atDistanceAndAzimuth(mixedRange, 90), false)
        return Math.sqrt(Math.pow(edge.x - centre.x, 2) + Math.pow(edge.y - centre.y, 2))
    }

    onRangeChanged: updateRange()
    onZoneLayerChanged: updateRange()
    Component.onCompleted: {
        updateRange()
        updateDeviceStates()
    }

    Connections {
        target: radar.zoneModel
        function onDataChanged() { radar.updateRange() }
    }

    Connections {
        target: (typeof deviceHelper !== "undefined") ? deviceHelper : null
        function onConnectionStateChanged(uid, state) {
            if (uid === radar.uid)
                radar.updateDeviceStates()
        }
        function onAuthenticationStateChanged(uid, state) {
            if (uid === radar.uid)
                radar.updateDeviceStates()
        }
    }

    Connections {
        target: (typeof recordsPlayerController !== "undefined") ? recordsPlayerController : null
        function onPlaying() {
            if (typeof recordsPlayerModel !== "undefined" && recordsPlayerModel
                    && recordsPlayerModel.isPlayerEnabled(radar.uid))
                radar.playbackHidden = true
        }
        function onStopped() {
            radar.playbackHidden = false
        }
    }

    // 1. Range rings.
    MapItemView {
        objectName: "rangeRings"
        model: radar.gridLayer ? Math.ceil(radar.mixedRange / 100) : 0
        incubateDelegates: false
        delegate: MetersItem {
            center: radar.coordinate
            radius: (index + 1) * 100
            azimuth: radar.azimuth
        }
    }

    // 2. Bearing lines.
    MapItemView {
        objectName: "bearingLines"
        model: radar.ringRange > 0 ? radar.bearingLines : []
        incubateDelegates: false
        delegate: DegreesItem {
            center: radar.coordinate
            baseAzimuth: radar.azimuth
            azimuth: modelData.degree
            radius: radar.ringRange
            lineOpacity: modelData.opacity
            lineColor: radar.colors.line2
            textColor: radar.colors.text
            layerVisible: radar.sectorLayer
            lineVisible: modelData.always
        }
    }

    // 3. Zones, four per sector of 60 degrees.
    MapItemView {
        objectName: "zones"
        model: radar.zoneLayer ? radar.zoneModel : null
        incubateDelegates: false
        delegate: AnnulusPolygon {
            readonly property int sector: Math.floor(index / 4)
            visible: model.inEnabledSector && !radar.playbackHidden
            center: radar.coordinate
            radiusMin: model.minRadius
            radiusMax: model.maxRadius
            azimuthLeft: sector * 60 + model.minAzimuth + radar.azimuth
            azimuthRight: sector * 60 + model.maxAzimuth + radar.azimuth
            color: radar.colors.field
            opacity: radar.opacity2
            border.width: 1
            border.color: radar.colors.line
        }
    }

    // 4. Camera sector.
    CameraSector {
        objectName: "cameraSector"
        visible: radar.cameraSectorLayer
        center: radar.coordinate
        radiusMax: radar.mixedRange
        baseAzimuth: radar.azimuth
        cameraAzimuth: (radar.camera && radar.camera.control && radar.camera.control.orientation)
                       ? radar.camera.control.orientation.azimuth : 0
        cameraZoom: (radar.camera && radar.camera.control && radar.camera.control.orientation)
                    ? radar.camera.control.orientation.zoom : 0
    }

    // 5. Coverage circle, when nothing else marks the range.
    CirclePolygon {
        objectName: "coverageCircle"
        visible: !radar.sectorLayer && !radar.zoneLayer && !radar.gridLayer
        center: radar.coordinate
        radius: radar.mixedRange
        line.width: 1
        line.color: radar.colors.line2
        opacity: radar.opacity1
    }

    // 6. Sectors.
    MapItemView {
        objectName: "sectors"
        model: (radar.sectorLayer && !radar.playbackHidden) ? radar.sectorModel : null
        incubateDelegates: false
        delegate: SectorPolygon {
            center: radar.coordinate
            radius: radar.range
            azimuthLeft: index * 60 - 30 + radar.azimuth
            azimuthRight: index * 60 + 30 + radar.azimuth
            color: model.sectorSelected ? radar.colors.field : radar.transparent
            border.width: 2
            border.color: radar.colors.line
            opacity: radar.opacity2
        }
    }

    // 7. Sector numbers.
    MapItemView {
        objectName: "sectorNumbers"
        model: (radar.sectorNumbersLayer && radar.range > 0) ? radar.sectorModel : null
        incubateDelegates: false
        delegate: RadarNumberLabel {
            visible: radar.radarWorkzone !== null && model.sectorNumber < radar.radarWorkzone.sectorsCount
            center: radar.coordinate
            radius: radar.range
            azimuth: index * 60 - 30 + radar.azimuth
            baseAzimuth: radar.azimuth
            number: model.sectorNumber
            opacity: radar.opacity2
            fillColor: radar.colors.field
            lineColor: radar.colors.label
        }
    }

    // 8. Blank and logical zones.
    GeoZoneView {
        objectName: "blankZones"
        zoneModel: (radar.blankZoneLayer && typeof blankZoneModel !== "undefined") ? blankZoneModel : null
    }
    GeoZoneView {
        objectName: "logicalZones"
        zoneModel: (radar.logicalZoneLayer && typeof logicalZoneModel !== "undefined") ? logicalZoneModel : null
    }

    // 9. Information balloon.
    RadarInfoHint {
        id: balloon
        objectName: "radarBalloon"
        visible: false
        coordinate: radar.coordinate
        uid: radar.uid
        telemetry: radar.telemetry
        radarName: radar.radarName
        camera: radar.camera
        radarStatus: radar.radarStatus
        deviceAuthState: radar.deviceAuthState
        deviceConnectionState: radar.deviceConnectionState
    }

    // 10. Radar icon.
    MapImage {
        objectName: "radarIcon"
        coordinate: radar.coordinate
        source: "qrc:/icons/location.svg"
        color: Converter.radarStatusColor(radar.radarStatus)
        MouseArea {
            anchors.fill: parent
            enabled: radar.interactive
            onClicked: {
                if (!radar.balloonEnabled)
                    return
                balloon.visible = !balloon.visible
                radar.clicked()
            }
        }
    }

    // 11. Track traces.
    RadarTracksTraces {
        objectName: "radarTraces"
        visible: radar.tracesEnabled
        coordinate: radar.coordinate
        deviceId: radar.uid
        rangeInPixels: radar.pixelRadius()
        rangeInMeters: radar.mixedRange
        maxTracesCount: (typeof tracksTracesHelper !== "undefined" && tracksTracesHelper) ? tracksTracesHelper.maxCount : 0
        bearing: -radar.bearing
    }
}
