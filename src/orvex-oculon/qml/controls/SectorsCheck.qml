import QtQuick 2.15

// Six radar sectors that the operator switches on and off by mouse, or by Tab and Space.
Item {
    id: control
    property real diameter: 100
    readonly property int sectorCount: 6
    readonly property var sectors: {
        var list = []
        for (var i = 0; i < repeater.count; ++i)
            list.push(repeater.itemAt(i))
        return list
    }

    // The sector whose picture holds the point (in this item's coordinates), or -1. Sector s
    // covers the directions from 60·s − 30 to 60·s + 30 degrees clockwise from straight up.
    function sectorFromPoint(point) {
        var delta = 2 * Math.PI / sectorCount
        var cross = function(v, w) { return v.x * w.y - v.y * w.x }
        for (var s = 0; s < sectorCount; ++s) {
            var item = repeater.itemAt(s)
            if (!item)
                continue
            var p = { "x": point.x - (item.x + item.width / 2), "y": (item.y + item.height / 2) - point.y }
            if (Math.sqrt(p.x * p.x + p.y * p.y) > item.width / 2)
                continue
            var a = { "x": Math.sin(-delta / 2 + delta * s), "y": Math.cos(-delta / 2 + delta * s) }
            var b = { "x": Math.sin(-delta / 2 + delta * (s + 1)), "y": Math.cos(-delta / 2 + delta * (s + 1)) }
            if (cross(a, p) < 0 && cross(b, p) > 0)
                return s
        }
        return -1
    }

    width: diameter
    height: diameter
    implicitWidth: diameter
    implicitHeight: diameter

    Repeater {
        id: repeater
        model: control.sectorCount
        Image {
            property bool sectorEnabled: true
            readonly property int sectorIndex: index
            objectName: "sector" + index
            width: control.diameter
            height: control.diameter
            sourceSize: Qt.size(control.diameter, control.diameter)
            activeFocusOnTab: true
            source: "image://radarSectors/" + index + "/" + (sectorEnabled ? "on" : "off") + "/"
                    + (activeFocus ? "on" : "off")
            Keys.onSpacePressed: sectorEnabled = !sectorEnabled
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: {
            var s = control.sectorFromPoint(Qt.point(mouse.x, mouse.y))
            if (s >= 0)
                repeater.itemAt(s).sectorEnabled = !repeater.itemAt(s).sectorEnabled
        }
    }
}
