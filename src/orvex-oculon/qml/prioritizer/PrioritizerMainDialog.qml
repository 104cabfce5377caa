import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Layouts 1.15
import Defaults.Icon 1.0
import Settings.Font 1.0
import Settings.Layout 1.0
import Oculon.Models 1.0
import Oculon.Types 1.0
import Validators 1.0
import "../controls"
import "../controller"
import "../js/LocaleNumbers.js" as LocaleNumbers

// The prioritizer weights by category: values edited in place, weights added and deleted, saved
// to and loaded from files, and submitted to every device on OK. Cancel drops every edit.
Dialog {
    id: dialog
    objectName: "prioritizerDialog"
    property bool isDeviceModifiable: false
    // Held here, so that the collector leaves it alone while the dialog lives.
    readonly property var weightsModel: prioritizerHelper.model()
    // The last file error shown, for whoever looks.
    property string lastError: ""

    parent: Overlay.overlay
    anchors.centerIn: parent
    padding: 0
    width: SettingsLayout.settingsWidgetWidth
    height: 400
    modal: true
    footer: DialogFooter { buttons: Dialog.Ok | Dialog.Cancel }

    QtObject {
        id: priv
        readonly property var sectionNames: ({ "zones": qsTr("Zone types"), "class": qsTr("Class"),
                                               "radarData": qsTr("Radar data") })
        readonly property real minValue: -1000
        readonly property real maxValue: 1000
    }

    // The weight fields whose text holds no weight: OK submits the model's values, which such a
    // field does not show.
    property int unreadableWeights: 0
    onUnreadableWeightsChanged: updateOk()

    function okButton() { return footer.button(Dialog.Ok) }
    function updateOk() {
        footer.disabledButtons = isDeviceModifiable && unreadableWeights === 0 ? Dialog.NoButton : Dialog.Ok
    }
    function submit() { prioritizerHelper.submit(weightsModel) }

    // What the file dialog does on acceptance; a failure is shown, the rows stay.
    function saveFile(fileUrl) { return applyFile(prioritizerHelper.saveToFile, fileUrl) }
    function loadFile(fileUrl) { return applyFile(prioritizerHelper.loadFromFile, fileUrl) }
    function applyFile(helperCall, fileUrl) {
        var result = helperCall(weightsModel, fileUrl)
        if (!result.ok) {
            lastError = result.error
            errorComponent.createObject(dialog.contentItem, { "text": result.error }).open()
        }
        return result.ok
    }

    onAccepted: submit()
    onAboutToShow: if (dialog) dialog.updateOk()
    onAboutToHide: if (dialog) dialog.updateOk()

    // Return and Enter are the footer's; Forward confirms as they do, only while OK may: without
    // rights nothing is submitted.
    Shortcut {
        sequences: [StandardKey.Forward]
        autoRepeat: false
        enabled: dialog.visible
        onActivated: dialog.footer.acceptAsOk()
        onActivatedAmbiguously: dialog.footer.acceptAsOk()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 10

        RowLayout {
            spacing: 0
            FlatIconButton {
                id: saveButton
                objectName: "saveButton"
                implicitWidth: 40
                implicitHeight: 40
                enabled: dialog.isDeviceModifiable
                icon.source: "qrc:///icons/save.svg"
                toolTipText: qsTr("Save prioritizer parameters")
                onClicked: fileDialog.createObject(dialog.contentItem, { "saving": true }).open()
            }
            FlatIconButton {
                id: loadButton
                objectName: "loadButton"
                implicitWidth: 40
                implicitHeight: 40
                enabled: dialog.isDeviceModifiable
                icon.source: "qrc:///icons/load.svg"
                toolTipText: qsTr("Load prioritizer parameters")
                onClicked: fileDialog.createObject(dialog.contentItem, { "saving": false }).open()
            }
        }

        ListView {
            id: weightsList
            objectName: "weightsList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 15
            Layout.rightMargin: 15
            clip: true
            spacing: 5
            model: dialog.weightsModel
            ScrollBar.vertical: ScrollBar { }

            section.property: "category"
            section.criteria: ViewSection.FullString
            section.delegate: ItemDelegate {
                id: sectionItem
                readonly property string category: section
                readonly property bool extendable: weightsList.model.isExtendable(category)
                objectName: "section_" + category
                width: weightsList.width
                height: extendable ? sectionColumn.implicitHeight : 40
                padding: 0
                hoverEnabled: false
                background: null
                contentItem: Item { }

                ColumnLayout {
                    id: sectionColumn
                    width: parent.width
                    spacing: 2
                    Delimiter { Layout.fillWidth: true; thickness: 3 }
                    Label {
                        id: txt
                        textFormat: Text.PlainText
                        text: priv.sectionNames[sectionItem.category] || ""
                        font: SettingsFont.sectionName
                    }
                    RowLayout {
                        visible: sectionItem.extendable
                        PlainComboBox {
                            id: weightCombo
                            objectName: "weightCombo_" + sectionItem.category
                            Layout.fillWidth: true
                            enabled: dialog.isDeviceModifiable
                            font: SettingsFont.parameterName
                            model: weightsList.model.weightsNameInCat(sectionItem.category)
                            textRole: "text"
                            valueRole: "uid"
                        }
                        FlatIconButton {
                            objectName: "addButton_" + sectionItem.category
                            Layout.alignment: Qt.AlignVCenter
                            implicitWidth: DefaultsIcon.large
                            implicitHeight: DefaultsIcon.large
                            padding: 0
                            enabled: dialog.isDeviceModifiable && weightCombo.currentIndex >= 0
                            icon.source: "qrc:///icons/add.svg"
                            onClicked: weightsList.model.addWeight(sectionItem.category,
                                                                   String(weightCombo.currentValue), 0.0)
                        }
                    }
                }
            }

            delegate: ItemDelegate {
                id: row
                objectName: "weightRow" + index
                width: weightsList.width
                height: 30
                padding: 0
                hoverEnabled: false
                background: null
                contentItem: Item { }

                Label {
                    id: weightName
                    objectName: "weightName"
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - weightValue.width - deleteButton.width - 20
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    text: model.name === undefined ? "" : model.name
                    font: SettingsFont.parameterName
                }
                TextField {
                    id: weightValue
                    objectName: "weightValue"
                    anchors.left: weightName.right
                    anchors.verticalCenter: weightName.verticalCenter
                    width: 50
                    height: 28
                    padding: 0
                    topPadding: 0
                    bottomPadding: 0
                    font: SettingsFont.parameterValue
                    horizontalAlignment: TextInput.AlignRight
                    selectByMouse: true
                    selectionColor: Material.color(Material.Pink)
                    enabled: dialog.isDeviceModifiable
                    maximumLength: Math.max(String(priv.minValue).length, String(priv.maxValue).length) * 1.5
                    // Read and shown in the dialog's locale, the one the validator takes the
                    // text by: a comma read as the point stored 1.2 for "1,2", which en_US
                    // takes as 12.
                    validator: LocaleDoubleValidator { bottom: priv.minValue; top: priv.maxValue; locale: dialog.locale }
                    // Single precision shown without its binary tail: 0.1, not 0.100000001.
                    readonly property string modelText: shown(model.value)
                    function shown(number) {
                        return String(parseFloat(Number(number).toPrecision(7))).replace(".", dialog.locale.decimalPoint)
                    }
                    function typed() {
                        return LocaleNumbers.readWithin(dialog.locale, text, priv.minValue, priv.maxValue)
                    }
                    text: modelText
                    // A weight as the model has it, or one the validator takes and the locale reads.
                    readonly property bool holds: text === modelText || (acceptableInput && !isNaN(typed()))
                    property bool counted: false
                    function count() {
                        if (dialog && counted !== !holds) {
                            counted = !holds
                            dialog.unreadableWeights += counted ? 1 : -1
                        }
                    }
                    onHoldsChanged: count()
                    Component.onCompleted: count()
                    Component.onDestruction: {
                        if (dialog && counted)
                            dialog.unreadableWeights -= 1
                    }
                    onTextChanged: {
                        if (text === "" || acceptableInput)
                            return
                        var number = LocaleNumbers.read(dialog.locale, text)
                        if (isNaN(number))
                            return
                        var clamped = Math.min(priv.maxValue, Math.max(priv.minValue, number))
                        text = shown(clamped)
                        model.value = clamped
                    }
                    onEditingFinished: {
                        var number = typed()
                        if (!isNaN(number))
                            model.value = number
                    }
                }
                FlatIconButton {
                    id: deleteButton
                    objectName: "deleteButton"
                    anchors.left: weightValue.right
                    anchors.leftMargin: 10
                    anchors.verticalCenter: weightName.verticalCenter
                    implicitWidth: DefaultsIcon.medium
                    implicitHeight: DefaultsIcon.medium
                    padding: 0
                    visible: !model.constable
                    enabled: dialog.isDeviceModifiable
                    icon.source: "qrc:///icons/delete.svg"
                    onClicked: weightsList.model.removeWeight(index)
                }
            }
        }
    }

    // A popup above this one: a dialog beside it would take no press, and the first press on it
    // would close this dialog.
    Component {
        id: fileDialog
        FileChooserDialog {
            id: files
            objectName: "fileDialog"
            property bool saving: true
            title: saving ? qsTr("Select file to save prioritizer parameters")
                          : qsTr("Select file to load prioritizer parameters")
            selectExisting: !saving
            folder: typeof cacheFolder !== "undefined" ? cacheFolder : ""
            onAccepted: {
                if (saving)
                    dialog.saveFile(fileUrl)
                else
                    dialog.loadFile(fileUrl)
            }
            onClosed: files.destroy()
        }
    }

    Component {
        id: errorComponent
        MessageBox {
            objectName: "errorMessage"
            title: qsTr("Error")
        }
    }
}
