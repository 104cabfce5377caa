pragma Singleton
import QtQuick 2.15
import QtQuick.Controls.Material 2.15
import Oculon.Types 1.0

// The colour of each kind of recorded segment, on the timeline and in the calendars.
QtObject {
    function segmentColor(segmentType) {
        switch (segmentType) {
        case TypeQt.TRACKS:
        case TypeQt.BROADCAST:
            return Material.color(Material.Blue)
        case TypeQt.VIDEO:
            return Material.color(Material.Green)
        default:
            return undefined
        }
    }
}
