import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Settings.Layout 1.0

// Latitude, longitude and orientation of the position wizard, with the hint. A latitude or
// longitude is read by the coordinate converter when the program offers one, else as decimal
// degrees; an orientation is degrees clockwise from north.
Pane {
    id: panel
    property alias latitude: latitudeInput.text
    property alias longitude: longitudeInput.text
    property alias azimuth: orientationInput.text
    readonly property bool hasInputFocus: latitudeInput.hasFocus || longitudeInput.hasFocus || orientationInput.hasFocus
    readonly property bool azimuthHasFocus: orientationInput.hasFocus
    signal azimuthSet(real azimuth)
    signal azimuthSetComplete()

    // The converter's kinds of coordinate: latitude and longitude.
    readonly property int latitudeType: 0
    readonly property int longitudeType: 1
    readonly property var converter: typeof coordinateConverter !== "undefined" && coordinateConverter
                                     ? coordinateConverter : null
    readonly property var coordinatePattern: converter ? converter.commonRegExp : /[-+]?[0-9]{0,3}(\.[0-9]*)?/

    opacity: 0.6

    // {"isValid", "value"} of a typed coordinate; an unreadable text is -1 and not valid.
    function convert(text, type) {
        if (converter)
            return converter.fromStringToCoordinate(text, type)
        var value = /^[-+]?([0-9]+(\.[0-9]*)?|\.[0-9]+)$/.test(text) ? Number(text) : NaN
        if (isNaN(value))
            return { "isValid": false, "value": -1.0 }
        var limit = type === latitudeType ? 90 : 180
        return { "isValid": value >= -limit && value <= limit, "value": value }
    }
    function readLatitude() {
        return convert(latitude, latitudeType)
    }
    function readLongitude() {
        return convert(longitude, longitudeType)
    }

    // Whether each editor holds what Save takes: a coordinate, an orientation from 0 to 360. Save
    // takes nothing while one does not; the map keeps the last place and bearing typed.
    readonly property bool latitudeValid: readLatitude().isValid
    readonly property bool longitudeValid: readLongitude().isValid
    readonly property bool azimuthValid: {
        var value = Number(azimuth)
        return azimuth.trim() !== "" && isFinite(value) && value >= 0 && value <= 360
    }
    readonly property bool acceptable: latitudeValid && longitudeValid && azimuthValid

    // A readable coordinate is shown as it is read; any other text stays as typed, in red: the
    // converter's -1 for it is no coordinate, and written into the editor it became one.
    function validateInput(input, type) {
        var result = convert(input.text, type)
        input.successful = result.isValid
        if (result.isValid)
            input.text = String(result.value)
    }
    function applyOrientation() {
        orientationInput.successful = azimuthValid
        if (azimuthValid)
            azimuthSet(Number(azimuth))
    }

    // Called on Save: both coordinates read, the map at its final bearing at once.
    function validate() {
        validateInput(latitudeInput, latitudeType)
        validateInput(longitudeInput, longitudeType)
        azimuthSetComplete()
        applyOrientation()
        azimuthSetComplete()
    }

    function setFocusOnPanel() {
        latitudeInput.forceActiveFocus()
    }

    // Takes the keyboard when the editors give it up, so that Return is the wizard's again.
    Item {
        id: focusSink
    }

    ColumnLayout {
        anchors.fill: parent

        CoordinateInputWidget {
            id: latitudeInput
            objectName: "latitudeInput"
            Layout.fillWidth: true
            Layout.leftMargin: SettingsLayout.sideMargin
            Layout.rightMargin: SettingsLayout.sideMargin
            name: qsTr("Latitude:")
            bottomValue: -90
            topValue: 90
            validator: RegularExpressionValidator { regularExpression: panel.coordinatePattern }
            onEditingFinished: panel.validateInput(latitudeInput, panel.latitudeType)
            KeyNavigation.tab: longitudeInput
            KeyNavigation.down: longitudeInput
            Keys.onReturnPressed: longitudeInput.forceActiveFocus()
            Keys.onEnterPressed: longitudeInput.forceActiveFocus()
        }
        CoordinateInputWidget {
            id: longitudeInput
            objectName: "longitudeInput"
            Layout.fillWidth: true
            Layout.leftMargin: SettingsLayout.sideMargin
            Layout.rightMargin: SettingsLayout.sideMargin
            name: qsTr("Longitude:")
            bottomValue: -180
            topValue: 180
            validator: RegularExpressionValidator { regularExpression: panel.coordinatePattern }
            onEditingFinished: panel.validateInput(longitudeInput, panel.longitudeType)
            KeyNavigation.tab: orientationInput
            KeyNavigation.down: orientationInput
            KeyNavigation.up: latitudeInput
            Keys.onReturnPressed: orientationInput.forceActiveFocus()
            Keys.onEnterPressed: orientationInput.forceActiveFocus()
        }
        CoordinateInputWidget {
            id: orientationInput
            objectName: "orientationInput"
            Layout.fillWidth: true
            Layout.leftMargin: SettingsLayout.sideMargin
            Layout.rightMargin: SettingsLayout.sideMargin
            name: qsTr("Orientation:")
            maximumLength: 6
            bottomValue: 0
            topValue: 360
            validator: RegularExpressionValidator { regularExpression: /[0-9]*(\.[0-9]*)?/ }
            onEditingFinished: panel.applyOrientation()
            KeyNavigation.tab: latitudeInput
            KeyNavigation.up: longitudeInput
            // Return leaves the editors, so that the next Return saves.
            Keys.onReturnPressed: focusSink.forceActiveFocus()
            Keys.onEnterPressed: focusSink.forceActiveFocus()
        }

        // The empty middle hands the keyboard to the first editor.
        MouseArea {
            objectName: "panelSpace"
            Layout.fillWidth: true
            Layout.fillHeight: true
            onClicked: panel.setFocusOnPanel()
        }

        WizardPanelHint {
            objectName: "positionHint"
            Layout.fillWidth: true
            onClicked: panel.setFocusOnPanel()
            text: qsTr("On this screen you can set location and azimuth of your radar device.") + "\n"
                  + qsTr("To set the location, you can move radar label on to the map or input radar device location coordinates into editors.") + "\n"
                  + qsTr("To set the azimuth, you can click anywhere on the map or input radar device azimuth into the editor.") + "\n"
                  + qsTr("When editing of location and azimuth is finished, click the \"Save\" button.") + "\n"
        }
    }
}
