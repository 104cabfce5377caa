import QtQuick 2.15
import QtPositioning 5.15

// The position wizard's page: the map's centre is the radar's location and its bearing the
// radar's azimuth; the panel's editors and the map keep each other in step.
Item {
    id: page
    property var coord: QtPositioning.coordinate()
    property real azimuth: 0
    property string deviceUid: ""
    property real radarRange: 0
    readonly property alias map: map
    readonly property alias panel: panel
    signal inputFocusAcquired(bool focusAcquired)

    // Set while the page itself moves the map or fills the editors, so that neither echoes back.
    property bool syncing: false

    function degreesText(value) {
        return String(Number(value.toFixed(6)))
    }
    // Whole tenths at most, cut rather than rounded, so the text never names the next degree.
    function azimuthText(value) {
        return String(Math.floor(value * 10) / 10)
    }

    function showCoordinate() {
        syncing = true
        panel.latitude = degreesText(coord.latitude)
        panel.longitude = degreesText(coord.longitude)
        syncing = false
    }

    function moveTo(latitude, longitude) {
        coord = QtPositioning.coordinate(latitude, longitude, coord.isValid ? coord.altitude : 0)
        syncing = true
        map.center = coord
        syncing = false
    }

    onCoordChanged: {
        if (syncing)
            return
        syncing = true
        map.center = coord
        syncing = false
    }

    // The map spans the whole page, its centre the page's, but shows only beside the panel: what it
    // draws (track traces grown huge far north, say) never lies under the editors and the hint, nor
    // beyond the page.
    Item {
        id: mapArea
        objectName: "positionMapArea"
        anchors.left: panel.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        clip: true

        PositionMap {
            id: map
            objectName: "positionMap"
            x: -mapArea.x
            width: page.width
            height: page.height
            deviceUid: page.deviceUid
            radarRange: page.radarRange
            onCenterChanged: {
                if (page.syncing || !center.isValid)
                    return
                page.coord = center
                page.showCoordinate()
            }
            onBearingChanged: {
                page.azimuth = bearing
                // The map still turning to the last orientation left does not write over the one
                // being typed: "59.5" typed as it turned was shown "0.55".
                if (page.syncing || page.panel.azimuthHasFocus)
                    return
                page.syncing = true
                page.panel.azimuth = page.azimuthText(bearing)
                page.syncing = false
            }
        }
    }

    PositionPanel {
        id: panel
        objectName: "positionPanel"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: parent.width * 0.3
        onLatitudeChanged: {
            if (page.syncing)
                return
            var read = readLatitude()
            if (read.isValid)
                page.moveTo(read.value, page.coord.longitude)
        }
        onLongitudeChanged: {
            if (page.syncing)
                return
            var read = readLongitude()
            if (read.isValid)
                page.moveTo(page.coord.latitude, read.value)
        }
        onAzimuthChanged: {
            if (page.syncing)
                return
            var value = Number(azimuth)
            if (azimuth !== "" && !isNaN(value)) {
                page.azimuth = value
                page.syncing = true
                map.bearing = value
                page.syncing = false
            }
        }
        onAzimuthSet: map.setAzimuth(azimuth)
        onAzimuthSetComplete: map.setAzimuthComplete()
        onHasInputFocusChanged: page.inputFocusAcquired(hasInputFocus)
    }

    Component.onCompleted: {
        syncing = true
        map.center = coord
        map.bearing = azimuth
        map.initialAzimuth = azimuth
        panel.azimuth = azimuthText(azimuth)
        syncing = false
        showCoordinate()
    }
}
