import QtQuick 2.15
import QtLocation 5.15

// One radar drawing per row of a device model.
MapItemView {
    id: view
    property bool interactive: true
    property var radarLayers: null
    property real bearing: 0
    property bool forceDisableTraces: false
    // The map the radars are drawn on, for their on-screen sizes.
    property var map: parent

    incubateDelegates: false
    delegate: RadarItem {
        map: view.map
        row: index
        uid: model.uid
        radarName: model.name
        interactive: view.interactive
        radarLayers: view.radarLayers
        bearing: view.bearing
        tracesEnabled: view.forceDisableTraces ? false
                       : ((typeof tracksTracesHelper !== "undefined" && tracksTracesHelper) ? tracksTracesHelper.visible : false)
    }
}
