import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import "../controls"
import "../controller"

// Edits a radar's work zone in two steps, the sector layout and then the zones of the enabled
// sectors, over an editing session that copies the radar's work zone. Only Save sends the copy
// to the radar; however the wizard closes, the session ends with it.
Dialog {
    id: wizard
    objectName: "phyzoneWizard"
    property string deviceUid: ""
    property var radarPosition: null

    readonly property var helper: typeof phyzoneHelper !== "undefined" ? phyzoneHelper : null
    property var sectorModel: null
    property var zoneModel: null
    property int deviceModel: 0
    readonly property var sectorsPage: sectorsLoader.item
    readonly property var workzonePage: workzoneLoader.item
    readonly property alias buttons: buttons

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

    Component.onCompleted: {
        if (!helper)
            return
        helper.initSession(deviceUid)
        sectorModel = helper.sectorModel()
        zoneModel = helper.zoneModel()
        if (typeof deviceHelper !== "undefined" && deviceHelper)
            deviceModel = deviceHelper.model(deviceUid)
    }
    Component.onDestruction: {
        if (helper)
            helper.clear()
    }

    function save() {
        if (helper)
            helper.submit()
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
        return report(helper.saveToFile(fileUrl))
    }
    function loadFrom(fileUrl) {
        return report(helper.loadFromFile(fileUrl))
    }

    contentItem: ColumnLayout {
        spacing: 0
        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 10
            Layout.rightMargin: 10
            Layout.bottomMargin: 10
            currentIndex: buttons.pageIndex
            // The maps join a window only once the wizard shows.
            Loader {
                id: sectorsLoader
                active: wizard.visible && wizard.sectorModel !== null
                sourceComponent: PhyzoneSectorsPage {
                    objectName: "phyzoneSectorsPage"
                    sectorModel: wizard.sectorModel
                    zoneModel: wizard.zoneModel
                    position: wizard.radarPosition
                    deviceModel: wizard.deviceModel
                    onSaveRequest: wizard.askFile(true)
                    onLoadRequest: wizard.askFile(false)
                }
            }
            Loader {
                id: workzoneLoader
                active: wizard.visible && wizard.zoneModel !== null
                sourceComponent: PhyzoneWorkzonePage {
                    objectName: "phyzoneWorkzonePage"
                    zoneModel: wizard.zoneModel
                    sectorModel: wizard.sectorModel
                    position: wizard.radarPosition
                    deviceModel: wizard.deviceModel
                    onSaveRequest: wizard.askFile(true)
                    onLoadRequest: wizard.askFile(false)
                    onInputFocusAcquired: {
                        buttons.stepForwardEnabled = !focusAcquired
                        buttons.stepBackEnabled = !focusAcquired
                    }
                    // Each time the page shows, it starts from the enabled sectors.
                    onVisibleChanged: {
                        if (visible)
                            init()
                    }
                }
            }
        }
        HorizontalSeparator { Layout.fillWidth: true }
        WizardButtonBox {
            id: buttons
            objectName: "wizardButtons"
            dialog: wizard
            Layout.alignment: Qt.AlignRight
            steps: 2
            blocked: wizard.workzonePage !== null && wizard.workzonePage.visible && !wizard.workzonePage.acceptable
            onAccepted: wizard.save()
            onRejected: wizard.close()
        }
    }

    // Made when asked for, as a popup above the wizard: a dialog beside it would take no press,
    // and the first press on it would close the wizard.
    Component {
        id: fileDialogComponent
        FileChooserDialog {
            objectName: "fileDialog"
            property bool saving: false
            folder: typeof cacheFolder !== "undefined" ? cacheFolder : ""
            selectExisting: !saving
            title: saving ? qsTr("Save settings to file") : qsTr("Load settings from file")
            onAccepted: saving ? wizard.saveTo(fileUrl) : wizard.loadFrom(fileUrl)
            onClosed: destroy()
        }
    }
    function askFile(saving) {
        var dialog = fileDialogComponent.createObject(wizard.contentItem, { "saving": saving })
        dialog.open()
        return dialog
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
        width: Math.min(wizard.width * 0.6, 600)
        Label {
            id: errorText
            textFormat: Text.PlainText
            objectName: "errorText"
            width: parent.width
            wrapMode: Text.Wrap
        }
    }
}
