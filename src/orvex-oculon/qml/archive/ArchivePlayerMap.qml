import QtQuick 2.15
import "../maps"

// The archive window's map: it starts at the archive's stored view and keeps it up to date.
MapWidget {
    id: map
    property bool viewRestored: false

    mapControls: archiveMapControls

    // The map's own moves go back into the map controls, so the view survives.
    onZoomLevelChanged: if (viewRestored) archiveMapControls.zoom = zoomLevel
    onBearingChanged: if (viewRestored) archiveMapControls.bearing = bearing
    onTiltChanged: if (viewRestored) archiveMapControls.tilt = tilt
    onCenterChanged: if (viewRestored) archiveMapControls.coordinate = center

    Component.onCompleted: {
        zoomLevel = archiveMapControls.zoom
        bearing = archiveMapControls.bearing
        tilt = archiveMapControls.tilt
        center = archiveMapControls.coordinate
        viewRestored = true
    }
}
