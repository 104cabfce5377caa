import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtPositioning 5.15
import "../controls"

// Places a radar on the map and sets the direction it faces, in one step. Nothing reaches the
// radar before Save, which writes coordinate and whole-degree azimuth in one call.
Dialog {
    id: wizard
    objectName: "positionWizard"
    property string deviceUid: ""
    property var radarPosition: null
    property real radarRange: 0
    readonly property var page: pageLoader.item

    // The current position; the azimuth in whole degrees.
    property var coordinate: QtPositioning.coordinate()
    property int azimuth: 0
    // The start came from the main map, which then follows the saved coordinate.
    property bool fromMainMap: false

    readonly property rect windowRect: typeof mainWindowHelper !== "undefined" && mainWindowHelper
                                       ? mainWindowHelper.rect : Qt.rect(0, 0, parent ? parent.width : 0,
                                                                         parent ? parent.height : 0)

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: windowRect.width * 0.9
    height: windowRect.height * 0.9
    modal: true
    padding: 0
    margins: 0

    function isZero(coord) {
        return coord.latitude === 0 && coord.longitude === 0 && (coord.altitude === 0 || isNaN(coord.altitude))
    }
    function differsFromZero(coord) {
        return coord !== undefined && coord !== null && coord.isValid && !isZero(coord)
    }

    // A coordinate read from an object refers to that object's property; this one stands alone.
    function copied(coord) {
        return QtPositioning.coordinate(coord.latitude, coord.longitude, coord.altitude)
    }

    // The radar's own position, else the first other radar that has one, else the main map.
    function findStart() {
        if (radarPosition && differsFromZero(radarPosition.coord))
            return { "coord": copied(radarPosition.coord), "azimuth": radarPosition.azimuth, "fromMainMap": false }
        var devices = typeof deviceModel !== "undefined" ? deviceModel : null
        for (var row = 0; devices && row < devices.rowCount(); ++row) {
            var radar = devices.makeRadarAdapter(row)
            if (radar && differsFromZero(radar.position.coord))
                return { "coord": copied(radar.position.coord), "azimuth": radar.position.azimuth, "fromMainMap": false }
        }
        var controls = typeof mainMapControls !== "undefined" ? mainMapControls : null
        return { "coord": controls ? copied(controls.coordinate) : QtPositioning.coordinate(0, 0, 0),
                 "azimuth": controls ? controls.bearing : 0, "fromMainMap": true }
    }

    // Nothing is saved while an editor holds no coordinate or orientation: Save is disabled then,
    // and what the map still shows is not what the editor does.
    function save() {
        if (page) {
            page.panel.validate()
            if (!page.panel.acceptable)
                return
            coordinate = page.coord
            azimuth = Math.trunc(page.azimuth)
        }
        if (fromMainMap && typeof mainMapControls !== "undefined" && mainMapControls)
            mainMapControls.coordinate = coordinate
        if (radarPosition)
            radarPosition.setPosition(coordinate, azimuth)
        if (typeof mainTracksModels !== "undefined" && mainTracksModels)
            mainTracksModels.reset()
        close()
    }

    Component.onCompleted: {
        var start = findStart()
        coordinate = start.coord
        azimuth = Math.trunc(start.azimuth)
        fromMainMap = start.fromMainMap
    }

    contentItem: ColumnLayout {
        spacing: 0
        // The map joins a window only once the wizard shows.
        Loader {
            id: pageLoader
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 10
            Layout.rightMargin: 10
            Layout.bottomMargin: 10
            active: wizard.visible
            sourceComponent: PositionPage {
                objectName: "positionPage"
                coord: wizard.coordinate
                azimuth: wizard.azimuth
                deviceUid: wizard.deviceUid
                radarRange: wizard.radarRange
                onInputFocusAcquired: {
                    buttons.stepForwardEnabled = !focusAcquired
                    buttons.stepBackEnabled = !focusAcquired
                }
            }
        }
        HorizontalSeparator { Layout.fillWidth: true }
        WizardButtonBox {
            id: buttons
            objectName: "wizardButtons"
            dialog: wizard
            Layout.alignment: Qt.AlignRight
            steps: 1
            blocked: !!wizard.page && !wizard.page.panel.acceptable
            onAccepted: wizard.save()
            onRejected: wizard.close()
        }
    }
}
