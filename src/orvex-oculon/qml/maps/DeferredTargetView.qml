import QtQuick 2.15
import QtLocation 5.15
import "elements"

// Cached tracks: their alarm markers, a grey track line and the target marker.
MapItemView {
    id: view
    property color trackColor: "gray"

    signal targetClicked(var id)
    signal targetDoubleClicked(var id)

    incubateDelegates: false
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
        TrackLine {
            // Read once: each read of a role goes through the proxies and makes a new script value.
            points: {
                const path = model.trackPath
                return path !== undefined ? path : model.track
            }
            line.color: view.trackColor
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
