import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import "../zones"
import "../calibration"
import "../controls"

// The search area of the archive: the operator draws one zone on a map; accepting submits it to
// the archive zone storage.
Dialog {
    id: wizard
    objectName: "archiveGeoZoneWizard"
    property var geoZoneHelper: archiveGeoZoneHelper
    property var zoneModel: null
    property bool acceptable: false
    readonly property var page: pageLoader.item
    readonly property alias clearButton: clearButton

    function zoneCount() {
        return zoneModel ? zoneModel.rowCount() : 0
    }

    function updateClearButton() {
        clearButton.enabled = zoneCount() === 1
    }

    function submitAndClose() {
        geoZoneHelper.submit()
        accept()
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 1024
    height: 680
    modal: true
    closePolicy: Popup.NoAutoClose
    padding: 0
    margins: 0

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
            sourceComponent: GeoZonePage {
                id: zonePage
                objectName: "archiveGeoZonePage"
                geoZoneModel: wizard.zoneModel
                isLogicalZone: false
                isArchiveGeoZone: true
                panelEnabled: false
                initialMapCenter: archiveMapControls.coordinate
                signal zoneEdited()
                onZoneEdited: wizard.updateClearButton()
                onAcceptableChanged: wizard.acceptable = wizard.acceptable || acceptable
                onZoneCoordinatesSaved: {
                    wizard.geoZoneHelper.submit()
                    wizard.close()
                }
            }
        }
        HorizontalSeparator {
            Layout.fillWidth: true
            Layout.leftMargin: 10
            Layout.rightMargin: 10
            Layout.bottomMargin: 5
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Layout.rightMargin: 10
            Layout.bottomMargin: 5
            Button {
                id: clearButton
                objectName: "clearAreaButton"
                text: qsTr("Clear area")
                flat: true
                enabled: false
                onClicked: {
                    if (wizard.zoneCount() === 1)
                        wizard.zoneModel.removeZone(0)
                    wizard.updateClearButton()
                }
            }
            WizardButtonBox {
                id: buttons
                objectName: "wizardButtons"
                dialog: wizard
                steps: 1
                blocked: wizard.page !== null && wizard.page.visible && !wizard.acceptable
                onAccepted: {
                    if (wizard.page && wizard.page.openSaveAsk())
                        return
                    wizard.submitAndClose()
                }
                onRejected: {
                    if (wizard.page && wizard.page.openCancelAsk())
                        return
                    wizard.reject()
                }
            }
        }
    }

    Connections {
        target: wizard.zoneModel
        ignoreUnknownSignals: true
        function onEdited() {
            if (wizard.page)
                wizard.page.zoneEdited()
            else
                wizard.updateClearButton()
        }
    }

    Component.onCompleted: {
        geoZoneHelper.init()
        zoneModel = geoZoneHelper.zoneModel()
        updateClearButton()
    }
}
