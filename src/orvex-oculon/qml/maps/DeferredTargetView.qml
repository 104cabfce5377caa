import QtQuick 2.15
import QtLocation 5.15
import Oculon.Maps 1.0
import "elements"

// Cached tracks: their alarm markers, a grey track line and the target marker. The lines of all
// rows are drawn by one item below the markers.
MapItemView {
    id: view
    property color trackColor: "gray"

    signal targetClicked(var id)
    signal targetDoubleClicked(var id)

    incubateDelegates: false

    TrackLinesItem {
        objectName: "cachedTrackLines"
        model: view.model
        color: view.trackColor
        lineWidth: 3
    }

    delegate: MapItemGroup {
        id: cached
        property var item: model.item
        property var alarms: model.alarm

        MapItemView {
            model: cached.alarms ? cached.alarms : []
            incubateDelegates: false
            delegate: AlarmMarker {
                coordinate: modelData.coord
                level: modelData.level
            }
        }
        TargetMarker {
            coordinate: model.position
            objectClass: cached.item ? cached.item.objectClass : 255
            alarmLevel: cached.item ? cached.item.alarmLevel : 0
            onClicked: view.targetClicked(cached.item.id)
            onDoubleClicked: view.targetDoubleClicked(cached.item.id)
        }
    }
}
