import QtQuick 2.15

// The content of one sector of a six-sector circle, standing where the circle puts it, except
// while a field inside has the focus or the pointer: then it stays where it is, so that a field
// that widens for editing does not run away from the pointer.
FocusScope {
    id: placed

    readonly property int sectorIndex: parent && parent.sectorIndex !== undefined ? parent.sectorIndex : 0
    readonly property bool hold: activeFocus || hover.hovered
    property real heldX: 0
    property real heldY: 0

    width: childrenRect.width
    height: childrenRect.height
    x: hold ? heldX : (parent && parent.calcCoordX ? parent.calcCoordX(sectorIndex) : 0)
    y: hold ? heldY : (parent && parent.calcCoordY ? parent.calcCoordY(sectorIndex) : 0)
    onXChanged: if (!hold) heldX = x
    onYChanged: if (!hold) heldY = y

    HoverHandler { id: hover }
}
