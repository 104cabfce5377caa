import QtQuick 2.15
import QtLocation 5.15

// A track line of width 3. Its points come as one geographic path (the "trackPath" role) where
// the model has one: a list of coordinates is read point by point, each point a script value
// to collect, which on a map full of targets costs more than the rest of a move together.
MapPolyline {
    id: trackLine
    // A geographic path, or a list of coordinates.
    property var points: []

    function showPoints() {
        if (points === undefined || points === null)
            path = []
        else if (Array.isArray(points))
            path = points
        else
            setPath(points)
    }

    line.width: 3
    onPointsChanged: showPoints()
    Component.onCompleted: showPoints()
}
