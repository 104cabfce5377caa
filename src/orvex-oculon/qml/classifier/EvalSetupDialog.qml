import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Defaults.Color 1.0
import Defaults.Icon 1.0
import Oculon.Types 1.0
import "../controls"
import "../controller"
import "qrc:/Dialogs.js" as DialogScript
import "Evaluation.js" as Eval

// A radar's classifier parameters: the evaluation units of each object class, the name of the
// set, files, and OK (or Return, only with rights) to submit them to the radar.
Dialog {
    id: dialog
    objectName: "evalSetupDialog"
    property string deviceUid: ""
    property bool isDeviceModifiable: false
    // The last file error shown, for whoever looks.
    property string lastError: ""

    parent: Overlay.overlay
    anchors.centerIn: parent
    padding: 0
    modal: true
    footer: DialogFooter {
        buttons: Dialog.Ok | Dialog.Cancel
        // While a unit dialog or a question is open, Return belongs to it.
        returnSubmits: !priv.unitDialogOpen && !priv.questionOpen
    }

    QtObject {
        id: priv
        readonly property int sideMargin: 10
        // Held here for the dialog's life; none for a device the registry lacks.
        property var model: null
        // While a unit dialog is open, Return belongs to it.
        property bool unitDialogOpen: false
        property bool questionOpen: false
    }

    readonly property var model: priv.model

    function okButton() { return footer.button(Dialog.Ok) }
    function submit() {
        if (priv.model)
            classifierHelper.submit(priv.model)
    }

    // What the file dialog does on acceptance; a failure is shown, the model stays.
    function saveFile(fileUrl) { return applyFile(classifierHelper.saveToFile, fileUrl) }
    function loadFile(fileUrl) { return applyFile(classifierHelper.loadFromFile, fileUrl) }
    function applyFile(helperCall, fileUrl) {
        var result = helperCall(priv.model, fileUrl)
        if (!result.ok) {
            lastError = result.error
            errorComponent.createObject(dialog.contentItem, { "text": result.error }).open()
        }
        return result.ok
    }

    function openUnitDialog(unit, accepted) {
        var owner = typeof mainWindow !== "undefined" && mainWindow ? mainWindow : dialog.contentItem
        var unitDialog = DialogScript.createDialog(owner, "qrc:///classifier/EvalUnitDialog.qml",
                                                   { "isDeviceModifiable": dialog.isDeviceModifiable,
                                                     "implicitHeight": dialog.height,
                                                     "implicitWidth": dialog.width })
        if (unit)
            unitDialog.setData(unit)
        unitDialog.accepted.connect(function() { accepted(unitDialog.getData()) })
        priv.unitDialogOpen = true
        unitDialog.closed.connect(function() {
            if (priv)
                priv.unitDialogOpen = false
        })
        unitDialog.open()
        return unitDialog
    }
    function addUnit() {
        return openUnitDialog(null, function(unit) { if (priv.model) priv.model.appendUnit(unit) })
    }

    Component.onCompleted: {
        priv.model = classifierHelper.model(deviceUid)
        if (priv.model)
            priv.model.selectClass(ObjectClass.DRONE)
    }
    onAccepted: submit()
    function updateOk() {
        footer.disabledButtons = isDeviceModifiable && priv.model !== null ? Dialog.NoButton : Dialog.Ok
    }
    // Also while the dialog is taken down, when its scope may be gone.
    onVisibleChanged: if (dialog) dialog.updateOk()

    // Return and Enter are the footer's; Forward confirms as they do.
    Shortcut {
        sequences: [StandardKey.Forward]
        autoRepeat: false
        enabled: dialog.opened && !priv.unitDialogOpen && !priv.questionOpen
        onActivated: dialog.footer.acceptAsOk()
        onActivatedAmbiguously: dialog.footer.acceptAsOk()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 10

        RowLayout {
            Layout.leftMargin: priv.sideMargin
            Layout.rightMargin: priv.sideMargin
            Layout.topMargin: priv.sideMargin
            spacing: 16
            Row {
                spacing: 0
                FlatIconButton {
                    objectName: "saveButton"
                    width: 40
                    height: 40
                    enabled: dialog.isDeviceModifiable && priv.model !== null
                    icon.source: "qrc:///icons/save.svg"
                    toolTipText: qsTr("Save classifier parameters")
                    onClicked: fileDialog.createObject(dialog.contentItem, { "saving": true }).open()
                }
                FlatIconButton {
                    objectName: "loadButton"
                    width: 40
                    height: 40
                    enabled: dialog.isDeviceModifiable && priv.model !== null
                    icon.source: "qrc:///icons/load.svg"
                    toolTipText: qsTr("Load classifier parameters")
                    onClicked: fileDialog.createObject(dialog.contentItem, { "saving": false }).open()
                }
            }
            TextField {
                id: nameField
                objectName: "nameField"
                Layout.fillWidth: true
                maximumLength: 16
                enabled: dialog.isDeviceModifiable && priv.model !== null
                text: priv.model ? priv.model.name : ""
                // An emptied name is not taken: the model keeps the one it had.
                onEditingFinished: if (priv.model) priv.model.name = text
            }
        }

        RowLayout {
            Layout.leftMargin: priv.sideMargin
            Layout.rightMargin: priv.sideMargin
            spacing: 0
            FlatIconButton {
                objectName: "addButton"
                implicitWidth: DefaultsIcon.large
                implicitHeight: DefaultsIcon.large
                padding: 0
                enabled: dialog.isDeviceModifiable && priv.model !== null
                icon.source: "qrc:///icons/add.svg"
                onClicked: dialog.addUnit()
            }
            PlainComboBox {
                id: classCombo
                objectName: "classCombo"
                Layout.fillWidth: true
                Layout.leftMargin: 10
                Layout.alignment: Qt.AlignRight
                font.pixelSize: 18
                textRole: "text"
                model: [ObjectClass.DRONE, ObjectClass.CAR, ObjectClass.TRUCK, ObjectClass.HUMAN,
                        ObjectClass.FALSE_ALARM].map(function(item) {
                            return { "text": objectClass.toDisplayString(item), "key": objectClass.toQString(item) }
                        })
                currentIndex: 0
                onActivated: if (priv.model) priv.model.selectClass(objectClass.fromString(model[index].key))
            }
        }

        ListView {
            id: unitsList
            objectName: "unitsList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 240
            Layout.preferredHeight: 340
            Layout.leftMargin: priv.sideMargin
            Layout.rightMargin: priv.sideMargin
            spacing: 4
            clip: true
            model: priv.model
            ScrollBar.vertical: ScrollBar { id: unitsScroll; policy: ScrollBar.AlwaysOn }

            delegate: Rectangle {
                id: unitRow
                objectName: "unitRow" + index
                readonly property var unit: model.data
                readonly property bool linear: unit.type === "linear_weight"
                readonly property int min: linear ? unit.mean - unit.range : 0
                readonly property int max: linear ? unit.mean + unit.range : 0
                property bool marked: false
                width: unitsList.width - unitsScroll.width
                height: 80
                color: marked ? DefaultsColor.styleGray1 : (rowArea.containsMouse ? DefaultsColor.styleGray4
                                                                                  : "transparent")

                MouseArea {
                    id: rowArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: unitRow.marked = !unitRow.marked
                    onDoubleClicked: dialog.editUnit(unitRow, index)
                }
                Image {
                    anchors.left: parent.left
                    anchors.top: parent.top
                    anchors.margins: 6
                    width: DefaultsIcon.small
                    height: DefaultsIcon.small
                    sourceSize: DefaultsIcon.smallSize
                    source: unitRow.linear ? "qrc:///icons/line.svg" : "qrc:///icons/zig.svg"
                }
                Row {
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 6
                    FlatIconButton {
                        objectName: "editButton"
                        implicitWidth: DefaultsIcon.small
                        implicitHeight: DefaultsIcon.small
                        padding: 0
                        icon.source: "qrc:///icons/settings.svg"
                        onClicked: dialog.editUnit(unitRow, index)
                    }
                    FlatIconButton {
                        objectName: "removeButton"
                        implicitWidth: DefaultsIcon.small
                        implicitHeight: DefaultsIcon.small
                        padding: 0
                        enabled: dialog.isDeviceModifiable
                        icon.source: "qrc:///icons/close.svg"
                        onClicked: dialog.askRemove(index)
                    }
                }
                // A unit's values are shown as they are: the device service and files carry them
                // as they were read, an unknown operation's key included.
                Column {
                    anchors.left: parent.left
                    anchors.leftMargin: 6
                    anchors.top: parent.top
                    anchors.topMargin: 18
                    Label {
                        objectName: "parameterText"
                        textFormat: Text.PlainText
                        text: Eval.displayName(Eval.params, unitRow.unit.parameter)
                        font.pixelSize: 18
                        font.bold: true
                        color: DefaultsColor.styleGray2
                    }
                    Label {
                        objectName: "detailText"
                        leftPadding: 10
                        bottomPadding: 6
                        font.pixelSize: 14
                        font.bold: true
                        color: DefaultsColor.styleGray2
                        textFormat: Text.PlainText
                        text: unitRow.linear ? qsTr("in range") + " [" + unitRow.min + ", " + unitRow.max + "]"
                                             : Eval.displayName(Eval.operations, unitRow.unit.compare) + " "
                                               + unitRow.unit.threshold
                    }
                }
                Label {
                    objectName: "resultText"
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    font.pixelSize: 18
                    font.bold: true
                    color: DefaultsColor.styleGray2
                    textFormat: Text.PlainText
                    text: unitRow.linear ? unitRow.unit.coeff : unitRow.unit.result
                }
            }
        }
    }

    function editUnit(row, index) {
        var unitDialog = openUnitDialog(row.unit, function(unit) {
            priv.model.setData(priv.model.index(index, 0), unit, 257)
        })
        return unitDialog
    }

    // Over this dialog, as the unit dialog: Yes removes the row.
    function askRemove(row) {
        var question = DialogScript.createDialog(dialog.contentItem, "qrc:///controls/ConfirmationDialog.qml", {
            "objectName": "removeQuestion", "title": qsTr("Remove"), "question": qsTr("Remove this item?")
        })
        question.accepted.connect(function() {
            if (priv.model)
                priv.model.removeUnit(row)
        })
        question.closed.connect(function() { priv.questionOpen = false })
        priv.questionOpen = true
        question.open()
        return question
    }

    // A popup above this one: a dialog beside it would take no press, and the first press on it
    // would close this dialog.
    Component {
        id: fileDialog
        FileChooserDialog {
            id: files
            objectName: "fileDialog"
            property bool saving: true
            title: saving ? qsTr("Select file to save classifier parameters")
                          : qsTr("Select file to load classifier parameters")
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
