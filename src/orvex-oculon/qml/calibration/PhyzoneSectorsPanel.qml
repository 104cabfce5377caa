import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Oculon.Types 1.0
import Settings.Font 1.0
import Settings.Layout 1.0

// The sector layout: the device type (how many sectors are in use) and the start sector, with
// the save and load buttons and the hint.
Pane {
    id: panel
    property var sectorModel: null
    property var zoneModel: null
    property int deviceModel: 0
    signal saveRequest()
    signal loadRequest()

    readonly property var deviceTypes: [DeviceType.SECTORS_360, DeviceType.SECTORS_180, DeviceType.SECTORS_120,
        DeviceType.SECTORS_60]
    readonly property var sectors: [Sector.SECTOR_0, Sector.SECTOR_1, Sector.SECTOR_2, Sector.SECTOR_3,
        Sector.SECTOR_4, Sector.SECTOR_5]

    opacity: 0.6

    function entries(items, textOf) {
        var list = []
        for (var i = 0; i < items.length; ++i)
            list.push({ "name": textOf(items[i]), "value": Number(items[i]) })
        return list
    }
    function indexIn(items, value) {
        for (var i = 0; i < items.length; ++i) {
            if (Number(items[i]) === Number(value))
                return i
        }
        return -1
    }

    // The boxes show the model's values; also after a reset, as after loading a file.
    function refresh() {
        if (!sectorModel)
            return
        deviceTypeBox.currentIndex = indexIn(deviceTypes, sectorModel.deviceType)
        startSectorBox.currentIndex = indexIn(sectors, sectorModel.startSector)
    }

    // A new device type gives every sector the radar model's default zones for it.
    function chooseDeviceType(index) {
        if (!sectorModel || index < 0)
            return
        var changed = Number(sectorModel.deviceType) !== Number(deviceTypes[index])
        sectorModel.deviceType = deviceTypes[index]
        if (changed && zoneModel)
            zoneModel.setDefaultZones(deviceModel)
    }
    function chooseStartSector(index) {
        if (sectorModel && index >= 0)
            sectorModel.startSector = sectors[index]
    }

    Connections {
        target: panel.sectorModel
        function onModelReset() { panel.refresh() }
    }
    Component.onCompleted: refresh()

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
        }

        GridLayout {
            columns: 2
            columnSpacing: 80
            Layout.leftMargin: SettingsLayout.sideMargin
            Layout.rightMargin: SettingsLayout.sideMargin

            Label { text: qsTr("Device type"); font: SettingsFont.parameterName }
            RadarComboBox {
                id: deviceTypeBox
                objectName: "deviceTypeBox"
                Layout.fillWidth: true
                textRole: "name"
                postfix: "°"
                model: panel.entries(panel.deviceTypes, function(item) { return propertiesHelper.deviceTypeToString(item) })
                onActivated: panel.chooseDeviceType(index)
            }

            Label { text: qsTr("Start sector"); font: SettingsFont.parameterName }
            RadarComboBox {
                id: startSectorBox
                objectName: "startSectorBox"
                Layout.fillWidth: true
                textRole: "name"
                prefix: qsTr("Sector") + " "
                model: panel.entries(panel.sectors, function(item) { return propertiesHelper.sectorToString(item) })
                onActivated: panel.chooseStartSector(index)
            }
        }

        MouseArea {
            Layout.fillWidth: true
            Layout.fillHeight: true
            onClicked: deviceTypeBox.forceActiveFocus()
        }

        WizardPanelHint {
            objectName: "sectorsHint"
            Layout.fillWidth: true
            onClicked: deviceTypeBox.forceActiveFocus()
            text: qsTr("On this screen, you can select radar mode and zero sector.Targets which are located into the disabled sectors will be ignored by the radar and you will never receive an alarm for these targets.")
        }
    }
}
