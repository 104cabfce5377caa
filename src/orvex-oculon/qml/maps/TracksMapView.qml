import QtQuick 2.15
import QtLocation 5.15

// The targets, tracks and information hints of one set of track models.
MapItemGroup {
    id: tracks
    property var targetModel: null
    property var trackModel: null
    property var infoModel: null
    property var targetParamsVisibility: null
    property real zPosition: 10

    signal targetClicked(var id)
    signal targetDoubleClicked(var id)

    TrackView {
        objectName: "trackView"
        z: tracks.zPosition
        model: tracks.trackModel
    }
    TargetsView {
        objectName: "targetsView"
        z: tracks.zPosition
        model: tracks.targetModel
        onTargetClicked: tracks.targetClicked(id)
        onTargetDoubleClicked: tracks.targetDoubleClicked(id)
    }
    TargetInfoView {
        objectName: "targetInfoView"
        z: tracks.zPosition
        model: tracks.infoModel
        targetParamsVisibility: tracks.targetParamsVisibility
    }
}
