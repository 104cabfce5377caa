import QtQuick 2.15

// Six radar sectors with an item of the caller's component placed on the circle at each.
Item {
    id: control
    property real diameter: 100
    property Component userItemComponent: null
    readonly property int sectorCount: 6
    property real extraShiftYFactor: 0.5
    readonly property var images: collect(imageRepeater)
    readonly property var sectors: collect(sectorRepeater)

    function collect(repeater) {
        var list = []
        for (var i = 0; i < repeater.count; ++i)
            list.push(repeater.itemAt(i))
        return list
    }

    width: diameter
    height: diameter
    implicitWidth: diameter
    implicitHeight: diameter

    Repeater {
        id: imageRepeater
        model: control.sectorCount
        Image {
            anchors.centerIn: parent
            width: Math.min(control.width, control.height)
            height: width
            sourceSize: Qt.size(width, height)
            opacity: 0.66
            source: "image://radarSectors/" + index + "/off/off"
        }
    }

    Repeater {
        id: sectorRepeater
        model: control.sectorCount
        Item {
            id: sector
            readonly property int sectorIndex: index
            property Item userItem: null
            width: control.diameter
            height: control.diameter

            function r() { return width / 2 }
            function itemWidth() { return userItem ? userItem.width : 0 }
            function itemHeight() { return userItem ? userItem.height : 0 }

            function extraShiftY(s) {
                return control.extraShiftYFactor * itemHeight()
            }

            function calcCoordY(s) {
                var r = sector.r(), h = itemHeight(), e = extraShiftY(s)
                if (s === 1 || s === 5)
                    return r - h - e
                if (s === 2 || s === 4)
                    return r + e
                var d = r - calcCoordX(s)
                var y = r - Math.sqrt(r * r - d * d)
                return s === 3 ? 2 * r - y - h : y
            }

            function calcCoordX(s) {
                var r = sector.r(), w = itemWidth(), h = itemHeight()
                if (s === 0 || s === 3)
                    return r - w / 2
                var t = r - calcCoordY(s)
                if (s === 2 || s === 4)
                    t = -t + h
                var x = r - Math.sqrt(r * r - t * t)
                return (s === 1 || s === 2) ? 2 * r - w - x : x
            }

            Component.onCompleted: {
                if (control.userItemComponent)
                    userItem = control.userItemComponent.createObject(sector)
            }
        }
    }
}
