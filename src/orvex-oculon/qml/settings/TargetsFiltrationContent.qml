import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Oculon.Models 1.0
import Oculon.Types 1.0
import Defaults.Color 1.0
import Settings.Font 1.0
import Settings.Layout 1.0
import "../controls"
import "../js/LocaleNumbers.js" as LocaleNumbers

// The target filtration settings: the minimal number of measures, the position checks of each
// logical zone type and the object classes that pass. Every edit of the operator goes to all
// devices at once; opening the page sends nothing.
ContentTemplate {
    id: page
    // As tall as its content: the settings window sizes itself to it.
    implicitHeight: column.implicitHeight
    // Held here, so that the collector leaves the snapshot alone while the page lives.
    readonly property var classesModel: filterHelper.model()

    ColumnLayout {
        id: column
        anchors.fill: parent
        spacing: 0

        Label {
            Layout.leftMargin: SettingsLayout.sideMargin
            Layout.rightMargin: SettingsLayout.sideMargin
            Layout.topMargin: SettingsLayout.topMargin
            Layout.bottomMargin: SettingsLayout.sectionMargin
            font: SettingsFont.sectionName
            text: qsTr("Measures count")
        }
        RowLayout {
            Layout.leftMargin: SettingsLayout.sideMargin
            Layout.rightMargin: SettingsLayout.sideMargin
            spacing: 20
            Label {
                font: SettingsFont.parameterName
                text: qsTr("Minimal measures")
            }
            TextField {
                id: measuresField
                objectName: "measuresField"
                Layout.fillWidth: true
                implicitWidth: 120
                padding: 0
                selectByMouse: true
                focus: true
                enabled: page.isDeviceModifiable
                validator: IntValidator { bottom: 0; top: 30 }
                Component.onCompleted: text = filterHelper.minMeasuresCount
                // Only the operator's edits send; an empty field counts as 0. The text is read in
                // the locale its validator takes it by, where Number() made NaN of a grouped
                // "1,5" that the validator took as 15; a text that locale reads as no count in
                // bounds sends nothing.
                onTextEdited: {
                    var count = text === "" ? 0 : LocaleNumbers.readWhole(Qt.locale(), text, 0, 30)
                    if (!isNaN(count))
                        filterHelper.minMeasuresCount = count
                }
            }
        }
        Delimiter { Layout.fillWidth: true; Layout.topMargin: SettingsLayout.delimiterMargin }

        Label {
            Layout.leftMargin: SettingsLayout.sideMargin
            Layout.rightMargin: SettingsLayout.sideMargin
            Layout.topMargin: SettingsLayout.topMargin
            Layout.bottomMargin: SettingsLayout.sectionMargin
            font: SettingsFont.sectionName
            text: qsTr("Zones types")
        }
        ColumnLayout {
            Layout.preferredHeight: 120
            Layout.fillWidth: true
            Layout.leftMargin: SettingsLayout.sideMargin
            Layout.rightMargin: SettingsLayout.sideMargin
            spacing: 0
            ZonesListView {
                id: zonesList
                objectName: "zonesList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                interactive: true
                clip: true
                isDeviceModifiable: page.isDeviceModifiable
                ScrollIndicator.vertical: ScrollIndicator { }
                Component.onCompleted: {
                    logicalZonesHelper.init()
                    model = logicalZonesHelper.typesModel()
                }
            }
            Label {
                objectName: "noZonesLabel"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: zonesList.count === 0
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: DefaultsColor.textTitleColor
                text: qsTr("No logical zones")
            }
        }
        Delimiter { Layout.fillWidth: true; Layout.topMargin: SettingsLayout.delimiterMargin }

        Label {
            Layout.leftMargin: SettingsLayout.sideMargin
            Layout.rightMargin: SettingsLayout.sideMargin
            Layout.topMargin: SettingsLayout.topMargin
            Layout.bottomMargin: SettingsLayout.sectionMargin
            font: SettingsFont.sectionName
            text: qsTr("Objects classes")
        }
        GridLayout {
            objectName: "classesGrid"
            Layout.fillWidth: true
            Layout.leftMargin: SettingsLayout.sideMargin
            Layout.rightMargin: SettingsLayout.sideMargin
            Layout.bottomMargin: SettingsLayout.bottomMargin
            columns: 2
            Repeater {
                id: classes
                model: page.classesModel
                ContentSettingsCheckbox {
                    objectName: "classBox" + index
                    Layout.row: Math.floor(index / 2)
                    Layout.column: index % 2
                    Layout.fillWidth: true
                    text: model.name
                    enabled: page.isDeviceModifiable
                    // The stored switch, taken without sending.
                    Component.onCompleted: checked = model.checked
                    onClicked: {
                        model.checked = checked
                        filterHelper.submit(page.classesModel)
                    }
                }
            }
        }
        Item { Layout.fillHeight: true }
    }

    OperationResultDialog { id: operationResult }

    Connections {
        target: deviceHelper
        function onOperationResultReceived(uid, operation, code) { operationResult.reportResult(uid, code) }
    }
}
