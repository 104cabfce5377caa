import QtQuick 2.15
import QtLocation 5.15

// A plain red track line. No view of the client places it.
MapPolyline {
    property int index: 0
    line.color: "red"
    line.width: 3
    opacity: 1.0
}
