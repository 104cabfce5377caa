import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import "../calibration"
import "../controller"
import "../controls"

// The zone wizard: the zone page over an edit copy of the zones, saving and loading zone files,
// and Save (submit the copy) or Cancel (drop it).
Dialog {
    id: wizard
    objectName: "geoZoneWizard"
    property var geoZoneHelper: null
    property var geoZoneModel: null
    property bool acceptable: false
    // Whether the zones as edited may be saved at all: Save stays blocked while they may not.
    property bool zonesSavable: true
    property string delegateContent: ""
    property Component button1: null
    property Component button2: null
    property var button2prop: null
    property string name: ""
    property string hintText: ""
    property bool mapEnabled: true
    property bool isLogicalZone: false
    property int minPanelWidth: 0
    property bool isDeviceModifiable: true
    readonly property var page: pageLoader.item

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: parent ? parent.width * 0.9 : 800
    height: parent ? parent.height * 0.9 : 600
    modal: true
    closePolicy: Popup.NoAutoClose
    padding: 0

    function save() {
        if (page && page.openSaveAsk())
            return
        submitAndClose()
    }
    function cancel() {
        if (page && page.openCancelAsk())
            return
        close()
    }
    function submitAndClose() {
        geoZoneHelper.submit()
        close()
    }
    // The result of a file operation; a failure is shown to the operator.
    function report(result) {
        if (result && !result.ok) {
            errorDialog.text = result.error
            errorDialog.open()
        }
        return result
    }
    function saveTo(fileUrl) {
        return report(geoZoneHelper.saveToFile(fileUrl))
    }
    function loadFrom(fileUrl) {
        return report(geoZoneHelper.loadFromFile(fileUrl))
    }

    contentItem: ColumnLayout {
        spacing: 0
        // The map joins a window only once the wizard shows.
        Loader {
            id: pageLoader
            Layout.fillWidth: true
            Layout.fillHeight: true
            active: wizard.visible
            sourceComponent: GeoZonePage {
                enabled: wizard.isDeviceModifiable
                geoZoneModel: wizard.geoZoneModel
                delegateContent: wizard.delegateContent
                button1: wizard.button1
                button2: wizard.button2
                button2prop: wizard.button2prop
                name: wizard.name
                hintText: wizard.hintText
                mapEnabled: wizard.mapEnabled
                isLogicalZone: wizard.isLogicalZone
                minPanelWidth: wizard.minPanelWidth
                onSaveRequest: wizard.askFile(true)
                onLoadRequest: wizard.askFile(false)
                onZoneCoordinatesSaved: wizard.submitAndClose()
                onAcceptableChanged: wizard.acceptable = wizard.acceptable || acceptable
            }
        }
        WizardButtonBox {
            id: buttons
            objectName: "wizardButtons"
            dialog: wizard
            Layout.fillWidth: true
            steps: 1
            blocked: !wizard.acceptable || !wizard.zonesSavable
            onAccepted: wizard.save()
            onRejected: wizard.cancel()
        }
    }

    // Made when asked for, as a popup above the wizard: a dialog beside the modal wizard would
    // take no press.
    Component {
        id: fileDialogComponent
        FileChooserDialog {
            id: fileDialog
            objectName: "fileDialog"
            property bool saving: false
            folder: typeof cacheFolder !== "undefined" ? cacheFolder : ""
            selectExisting: !saving
            title: saving ? qsTr("Save zones to file") : qsTr("Load zones from file")
            onAccepted: saving ? wizard.saveTo(fileUrl) : wizard.loadFrom(fileUrl)
            onClosed: destroy()
        }
    }
    function askFile(saving) {
        fileDialogComponent.createObject(wizard.contentItem, { "saving": saving }).open()
    }

    Dialog {
        id: errorDialog
        objectName: "errorDialog"
        property alias text: errorText.text
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: qsTr("Error")
        footer: DialogFooter { buttons: Dialog.Ok }
        Label {
            id: errorText
            textFormat: Text.PlainText
            objectName: "errorText"
            wrapMode: Text.Wrap
        }
    }
}
