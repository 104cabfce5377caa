import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Oculon.Types 1.0
import Settings.Font 1.0
import Settings.Layout 1.0

// The zones of the enabled sectors: pick a sector and a zone, switch it and edit its azimuths,
// radii and altitude threshold; copy, paste and spread a sector; save and load files.
Pane {
    id: panel
    property var zoneModel: null
    property var sectorModel: null
    property int deviceModel: 0
    property bool acceptable: true
    readonly property bool hasInputFocus: minAzimuthInput.activeFocus || maxAzimuthInput.activeFocus
                                          || minRadiusInput.activeFocus || maxRadiusInput.activeFocus
                                          || altitudeInput.activeFocus
    signal saveRequest()
    signal loadRequest()

    // This radar model has no altitude threshold.
    readonly property bool altitudeShown: deviceModel !== Model.TQ_340
    readonly property int minRange: sectorModel ? sectorModel.minRange : 0
    readonly property int maxRange: sectorModel ? sectorModel.maxRange : 0
    // Filling the editors from the model writes nothing back.
    property bool refreshing: false

    opacity: 0.6

    // Only what the operator can see counts: a hidden altitude text never blocks Save.
    function updateAcceptable() {
        var inputs = [minAzimuthInput, maxAzimuthInput, minRadiusInput, maxRadiusInput]
        if (altitudeShown)
            inputs.push(altitudeInput)
        // Asked of each input's text now: its own flag may not have followed the change yet.
        acceptable = inputs.every(function(input) { return input.isAcceptable(input.text) })
    }
    onAltitudeShownChanged: updateAcceptable()

    function numberText(value) {
        return String(value)
    }
    function readNumber(text) {
        return parseFloat(String(text).replace(",", "."))
    }

    // A stored value is shown as it is, red when out of range, never corrected on the way in.
    function show(input, value) {
        var text = numberText(value)
        input.lastAcceptedValue = text
        input.text = text
        input.lastAcceptedValue = input.acceptable ? text : ""
    }

    function sameSectors(a, b) {
        if (!a || !b || a.length !== b.length)
            return false
        for (var i = 0; i < a.length; ++i) {
            if (Number(a[i]) !== Number(b[i]))
                return false
        }
        return true
    }

    // The editors take the current zone's values, the boxes its sector and zone. A loaded file may
    // bring another sector layout: the sector box then lists the new enabled sectors, and a current
    // sector that the new layout disables gives way to the first enabled one, so that neither a pick
    // from the box nor Save reaches a disabled sector.
    function refresh() {
        if (!zoneModel)
            return
        var sectors = zoneModel.enabledSectors()
        if (!sameSectors(sectors, sectorBox.model))
            sectorBox.model = sectors
        if (sectors.length > 0 && sectors.indexOf(zoneModel.currentSector) < 0) {
            // The change of the current sector refreshes again.
            zoneModel.currentSector = sectors[0]
            return
        }
        refreshing = true
        sectorBox.currentIndex = sectors.indexOf(zoneModel.currentSector)
        zoneBox.currentIndex = zoneModel.currentZone
        enabledBox.checked = zoneModel.enabled
        show(minAzimuthInput, zoneModel.minAzimuth)
        show(maxAzimuthInput, zoneModel.maxAzimuth)
        show(minRadiusInput, zoneModel.minRadius)
        show(maxRadiusInput, zoneModel.maxRadius)
        show(altitudeInput, zoneModel.altitudeThreshold)
        refreshing = false
        updateAcceptable()
    }

    // The enabled sectors, start sector first; the first of them becomes current.
    function init() {
        if (!zoneModel)
            return
        var sectors = zoneModel.enabledSectors()
        sectorBox.model = sectors
        sectorBox.currentIndex = sectors.length > 0 ? 0 : -1
        zoneBox.currentIndex = 0
        if (sectors.length > 0)
            zoneModel.currentSector = sectors[0]
        zoneModel.forcedUpdate()
    }

    function write(property, input) {
        if (zoneModel && input.acceptable)
            zoneModel[property] = readNumber(input.text)
    }

    Connections {
        target: panel.zoneModel
        function onCurrentSectorChanged() { panel.refresh() }
        function onCurrentZoneChanged() { panel.refresh() }
        function onModelReset() { panel.refresh() }
    }

    // Takes the keyboard when the editors give it up, so that Return is the wizard's again.
    Item {
        id: focusSink
    }

    ColumnLayout {
        anchors.fill: parent

        RowLayout {
            PhyzoneToolButton {
                objectName: "saveButton"
                icon.source: "qrc:///icons/save.svg"
                toolTipText: qsTr("Save settings to file")
                onClicked: panel.saveRequest()
            }
            PhyzoneToolButton {
                objectName: "loadButton"
                icon.source: "qrc:///icons/load.svg"
                toolTipText: qsTr("Load settings from file")
                onClicked: panel.loadRequest()
            }
            PhyzoneToolButton {
                objectName: "copySectorButton"
                icon.source: "qrc:///icons/copy.svg"
                toolTipText: qsTr("Copy sector settings")
                onClicked: phyzoneHelper.pushSectorToCache(panel.zoneModel.currentSector)
            }
            PhyzoneToolButton {
                objectName: "pasteSectorButton"
                icon.source: "qrc:///icons/paste.svg"
                toolTipText: qsTr("Paste sector settings")
                onClicked: phyzoneHelper.popSectorFromCache(panel.zoneModel.currentSector)
            }
            PhyzoneToolButton {
                objectName: "applyAllButton"
                icon.source: "qrc:///icons/apply.svg"
                toolTipText: qsTr("Apply to all sectors")
                onClicked: phyzoneHelper.copyToAllSectors(panel.zoneModel.currentSector)
            }
        }

        GridLayout {
            columns: 2
            columnSpacing: 80
            Layout.leftMargin: SettingsLayout.sideMargin
            Layout.rightMargin: SettingsLayout.sideMargin

            WorkzoneParameterLabel { text: qsTr("Sector") }
            RadarComboBox {
                id: sectorBox
                objectName: "sectorBox"
                Layout.fillWidth: true
                model: []
                delegate: ItemDelegate {
                    width: sectorBox.width
                    highlighted: sectorBox.highlightedIndex === index
                    contentItem: Text {
                        textFormat: Text.PlainText
                        text: propertiesHelper.sectorToString(modelData)
                        font: sectorBox.font
                        opacity: 0.6
                        horizontalAlignment: Text.AlignHCenter
                    }
                }
                displayText: currentIndex >= 0 ? propertiesHelper.sectorToString(model[currentIndex]) : ""
                onActivated: panel.zoneModel.currentSector = model[index]
            }

            WorkzoneParameterLabel { text: qsTr("Zone ") }
            RadarComboBox {
                id: zoneBox
                objectName: "zoneBox"
                Layout.fillWidth: true
                textRole: "name"
                model: [{ "name": "0" }, { "name": "1" }, { "name": "2" }, { "name": "3" }]
                onActivated: panel.zoneModel.currentZone = index
            }

            WorkzoneParameterLabel { text: qsTr("Enabled ") }
            CheckBox {
                id: enabledBox
                objectName: "enabledBox"
                onCheckedChanged: {
                    if (!panel.refreshing && panel.zoneModel && panel.zoneModel.enabled !== checked)
                        panel.zoneModel.enabled = checked
                }
            }

            WorkzoneParameterLabel { text: qsTr("Azimuth min:"); acceptable: minAzimuthInput.acceptable }
            WorkzoneParameterInput {
                id: minAzimuthInput
                objectName: "minAzimuthInput"
                Layout.fillWidth: true
                minValue: -30
                maxValue: 30
                onTextChanged: panel.updateAcceptable()
                onEditingFinished: panel.write("minAzimuth", minAzimuthInput)
                Keys.onReturnPressed: maxAzimuthInput.forceActiveFocus()
                Keys.onEnterPressed: maxAzimuthInput.forceActiveFocus()
                KeyNavigation.tab: maxAzimuthInput
                KeyNavigation.down: maxAzimuthInput
            }

            WorkzoneParameterLabel { text: qsTr("Azimuth max:"); acceptable: maxAzimuthInput.acceptable }
            WorkzoneParameterInput {
                id: maxAzimuthInput
                objectName: "maxAzimuthInput"
                Layout.fillWidth: true
                minValue: -30
                maxValue: 30
                onTextChanged: panel.updateAcceptable()
                onEditingFinished: panel.write("maxAzimuth", maxAzimuthInput)
                Keys.onReturnPressed: minRadiusInput.forceActiveFocus()
                Keys.onEnterPressed: minRadiusInput.forceActiveFocus()
                KeyNavigation.tab: minRadiusInput
                KeyNavigation.down: minRadiusInput
            }

            WorkzoneParameterLabel { text: qsTr("Radius min:"); acceptable: minRadiusInput.acceptable }
            WorkzoneParameterInput {
                id: minRadiusInput
                objectName: "minRadiusInput"
                Layout.fillWidth: true
                minValue: panel.minRange
                maxValue: panel.maxRange
                onTextChanged: panel.updateAcceptable()
                onEditingFinished: panel.write("minRadius", minRadiusInput)
                Keys.onReturnPressed: maxRadiusInput.forceActiveFocus()
                Keys.onEnterPressed: maxRadiusInput.forceActiveFocus()
                KeyNavigation.tab: maxRadiusInput
                KeyNavigation.down: maxRadiusInput
            }

            WorkzoneParameterLabel { text: qsTr("Radius max:"); acceptable: maxRadiusInput.acceptable }
            WorkzoneParameterInput {
                id: maxRadiusInput
                objectName: "maxRadiusInput"
                Layout.fillWidth: true
                minValue: panel.minRange
                maxValue: panel.maxRange
                onTextChanged: panel.updateAcceptable()
                onEditingFinished: panel.write("maxRadius", maxRadiusInput)
                Keys.onReturnPressed: panel.altitudeShown ? altitudeInput.forceActiveFocus() : focusSink.forceActiveFocus()
                Keys.onEnterPressed: panel.altitudeShown ? altitudeInput.forceActiveFocus() : focusSink.forceActiveFocus()
                KeyNavigation.tab: panel.altitudeShown ? altitudeInput : minAzimuthInput
                KeyNavigation.down: panel.altitudeShown ? altitudeInput : minAzimuthInput
            }

            WorkzoneParameterLabel {
                objectName: "altitudeLabel"
                text: qsTr("Altitude threshold:")
                acceptable: altitudeInput.acceptable
                visible: panel.altitudeShown
            }
            WorkzoneParameterInput {
                id: altitudeInput
                objectName: "altitudeInput"
                Layout.fillWidth: true
                visible: panel.altitudeShown
                minValue: 0
                maxValue: 800
                onTextChanged: panel.updateAcceptable()
                onEditingFinished: panel.write("altitudeThreshold", altitudeInput)
                // The last editor: Return leaves the editors, so that the next Return saves.
                Keys.onReturnPressed: focusSink.forceActiveFocus()
                Keys.onEnterPressed: focusSink.forceActiveFocus()
                KeyNavigation.tab: minAzimuthInput
                KeyNavigation.down: minAzimuthInput
            }
        }

        MouseArea {
            Layout.fillWidth: true
            Layout.fillHeight: true
            onClicked: minAzimuthInput.forceActiveFocus()
        }

        WizardPanelHint {
            objectName: "workzoneHint"
            Layout.fillWidth: true
            onClicked: minAzimuthInput.forceActiveFocus()
            text: qsTr("On this screen, you can configure zones in enabled sectors.In every zone you can setup min/max azimuths, range and switch altitude or completely disable it")
        }
    }
}
