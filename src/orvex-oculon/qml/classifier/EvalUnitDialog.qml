import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Layouts 1.15
import Validators 1.0
import "../controls"
import "Evaluation.js" as Eval
import "../js/LocaleNumbers.js" as LocaleNumbers

// One evaluation unit of a classifier: a linear weight over a range or a threshold comparison.
// OK, and Return, only with rights and acceptable input, so no non-number reaches a unit.
Dialog {
    id: dialog
    objectName: "evalUnitDialog"
    property bool isDeviceModifiable: false
    readonly property bool inputAcceptable: validate()
    // Return moves on from these; in the coefficient or result field, or elsewhere, it confirms.
    readonly property bool returnMovesFocus: parameterCombo.activeFocus || typeCombo.activeFocus
                                             || meanField.activeFocus || rangeField.activeFocus
                                             || compareCombo.activeFocus || thresholdField.activeFocus

    parent: Overlay.overlay
    anchors.centerIn: parent
    padding: 0
    modal: true
    footer: DialogFooter {
        buttons: Dialog.Ok | Dialog.Cancel
        returnSubmits: !dialog.returnMovesFocus
    }

    QtObject {
        id: priv
        readonly property int width: 240
        readonly property int sideMargin: 10
        property string evalType: "linear_weight"
        readonly property color errColor: Material.color(Material.Red)
        readonly property color defaultColor: dialog.Material.foreground
    }

    function okButton() { return footer.button(Dialog.Ok) }
    function updateOk() {
        footer.disabledButtons = isDeviceModifiable && inputAcceptable ? Dialog.NoButton : Dialog.Ok
    }

    function validate() {
        if (priv.evalType === "linear_weight")
            return wholeAcceptable(meanField) && wholeAcceptable(rangeField) && coeffField.acceptableInput
        return wholeAcceptable(thresholdField) && resultField.acceptableInput
    }

    // The whole number a field shows in the dialog's locale, "1,500" or "1.500" by the locale's
    // group separator, which the field's validator takes and parseFloat stopped at; NaN for none.
    function whole(field) {
        return LocaleNumbers.readWhole(dialog.locale, field.text, field.validator.bottom, field.validator.top)
    }
    function wholeAcceptable(field) {
        return field.acceptableInput && !isNaN(whole(field))
    }

    // Acceptable input in the foreground colour, other input in red; disabled like the combo boxes.
    function fieldColor(field) {
        if (!field.enabled)
            return parameterCombo.contentItem.color
        return acceptableShown(field) ? priv.defaultColor : priv.errColor
    }
    function acceptableShown(field) {
        return field.validator.decimals === undefined ? wholeAcceptable(field) : field.acceptableInput
    }

    function number(text) { return parseFloat(String(text).replace(",", ".")) }

    // Return in a field moves on to the next. In a combo box whose list is open it is the box's,
    // which chooses the highlighted entry: taken here, the entry was dropped and the old one kept.
    // A key held down moves on once: its repeats are no new press.
    function moveOn(event, field, next) {
        if (field.popup && field.popup.visible) {
            event.accepted = false
            return
        }
        if (!event.isAutoRepeat)
            next.forceActiveFocus()
    }

    function setComboBoxKey(combo, key) {
        var index = 0
        for (var i = 0; i < combo.model.length; ++i) {
            if (combo.model[i].key === key) {
                index = i
                break
            }
        }
        combo.currentIndex = index
    }

    function getData() {
        var unit = { "parameter": parameterCombo.currentValue, "type": typeCombo.currentValue }
        if (unit.type === "linear_weight") {
            unit.mean = whole(meanField)
            unit.range = whole(rangeField)
            unit.coeff = number(coeffField.text)
        } else {
            unit.threshold = whole(thresholdField)
            unit.compare = compareCombo.currentValue
            unit.result = number(resultField.text)
        }
        return unit
    }

    function setData(data) {
        setComboBoxKey(parameterCombo, data.parameter)
        setComboBoxKey(typeCombo, data.type)
        if (data.type === "linear_weight") {
            meanField.text = data.mean
            rangeField.text = data.range
            coeffField.text = data.coeff
        } else {
            setComboBoxKey(compareCombo, data.compare)
            thresholdField.text = data.threshold
            resultField.text = data.result
        }
    }

    onInputAcceptableChanged: updateOk()
    onIsDeviceModifiableChanged: updateOk()
    onOpened: updateOk()
    onVisibleChanged: {
        // Also while the dialog is taken down, when its scope may be gone.
        if (!dialog)
            return
        footer.disabledButtons = isDeviceModifiable ? Dialog.NoButton : Dialog.Ok
        if (visible) {
            updateOk()
            parameterCombo.forceActiveFocus()
        }
    }

    // Return and Enter are the footer's; Forward confirms as they do.
    Shortcut {
        sequences: [StandardKey.Forward]
        autoRepeat: false
        enabled: dialog.visible && !dialog.returnMovesFocus
        onActivated: dialog.footer.acceptAsOk()
        onActivatedAmbiguously: dialog.footer.acceptAsOk()
    }

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 10

        ColumnLayout {
            spacing: 0
            Layout.preferredWidth: priv.width
            Layout.leftMargin: priv.sideMargin
            Layout.rightMargin: priv.sideMargin
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                font.pixelSize: 18
                font.bold: true
                text: qsTr("Parameter")
            }
            PlainComboBox {
                id: parameterCombo
                Layout.fillWidth: true
                font.pixelSize: 18
                textRole: "text"
                valueRole: "key"
                currentIndex: 0
                enabled: dialog.isDeviceModifiable
                objectName: "parameterCombo"
                model: Eval.items(Eval.Params, Eval.params)
                KeyNavigation.tab: typeCombo
                Keys.onReturnPressed: dialog.moveOn(event, parameterCombo, typeCombo)
            }
        }
        ColumnLayout {
            spacing: 0
            Layout.preferredWidth: priv.width
            Layout.leftMargin: priv.sideMargin
            Layout.rightMargin: priv.sideMargin
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                font.pixelSize: 18
                font.bold: true
                text: qsTr("Evaluation type")
            }
            PlainComboBox {
                id: typeCombo
                Layout.fillWidth: true
                font.pixelSize: 18
                textRole: "text"
                valueRole: "key"
                currentIndex: 0
                enabled: dialog.isDeviceModifiable
                objectName: "typeCombo"
                model: Eval.items(Eval.Types, Eval.types)
                KeyNavigation.tab: priv.evalType === "linear_weight" ? meanField : compareCombo
                Keys.onReturnPressed: dialog.moveOn(event, typeCombo, priv.evalType === "linear_weight" ? meanField : compareCombo)
                onCurrentValueChanged: if (currentValue !== undefined) priv.evalType = currentValue
            }
        }
        ColumnLayout {
            spacing: 0
            visible: priv.evalType === "linear_weight"
            Layout.preferredWidth: priv.width
            Layout.leftMargin: priv.sideMargin
            Layout.rightMargin: priv.sideMargin
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                font.pixelSize: 18
                font.bold: true
                text: qsTr("Mean value")
                color: dialog.wholeAcceptable(meanField) ? priv.defaultColor : priv.errColor
            }
            TextField {
                id: meanField
                Layout.fillWidth: true
                font.pixelSize: 18
                leftPadding: 12
                selectByMouse: true
                enabled: dialog.isDeviceModifiable
                color: dialog.fieldColor(this)
                objectName: "meanField"
                validator: LocaleIntValidator { bottom: -99999; top: 99999; locale: dialog.locale }
                KeyNavigation.tab: rangeField
                Keys.onReturnPressed: dialog.moveOn(event, meanField, rangeField)
            }
        }
        ColumnLayout {
            spacing: 0
            visible: priv.evalType === "linear_weight"
            Layout.preferredWidth: priv.width
            Layout.leftMargin: priv.sideMargin
            Layout.rightMargin: priv.sideMargin
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                font.pixelSize: 18
                font.bold: true
                text: qsTr("Range value")
                color: dialog.wholeAcceptable(rangeField) ? priv.defaultColor : priv.errColor
            }
            TextField {
                id: rangeField
                Layout.fillWidth: true
                font.pixelSize: 18
                leftPadding: 12
                selectByMouse: true
                enabled: dialog.isDeviceModifiable
                color: dialog.fieldColor(this)
                objectName: "rangeField"
                validator: LocaleIntValidator { bottom: -99999; top: 99999; locale: dialog.locale }
                KeyNavigation.tab: coeffField
                Keys.onReturnPressed: dialog.moveOn(event, rangeField, coeffField)
            }
        }
        ColumnLayout {
            spacing: 0
            visible: priv.evalType === "threshold"
            Layout.preferredWidth: priv.width
            Layout.leftMargin: priv.sideMargin
            Layout.rightMargin: priv.sideMargin
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                font.pixelSize: 18
                font.bold: true
                text: qsTr("Compare operation")
            }
            PlainComboBox {
                id: compareCombo
                Layout.fillWidth: true
                font.pixelSize: 18
                textRole: "text"
                valueRole: "key"
                currentIndex: 0
                enabled: dialog.isDeviceModifiable
                objectName: "compareCombo"
                model: Eval.items(Eval.Operations, Eval.operations)
                KeyNavigation.tab: thresholdField
                Keys.onReturnPressed: dialog.moveOn(event, compareCombo, thresholdField)
            }
        }
        ColumnLayout {
            spacing: 0
            visible: priv.evalType === "threshold"
            Layout.preferredWidth: priv.width
            Layout.leftMargin: priv.sideMargin
            Layout.rightMargin: priv.sideMargin
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                font.pixelSize: 18
                font.bold: true
                text: qsTr("Threshold")
                color: dialog.wholeAcceptable(thresholdField) ? priv.defaultColor : priv.errColor
            }
            TextField {
                id: thresholdField
                Layout.fillWidth: true
                font.pixelSize: 18
                leftPadding: 12
                selectByMouse: true
                enabled: dialog.isDeviceModifiable
                color: dialog.fieldColor(this)
                objectName: "thresholdField"
                validator: LocaleIntValidator { bottom: -99999; top: 99999; locale: dialog.locale }
                KeyNavigation.tab: resultField
                Keys.onReturnPressed: dialog.moveOn(event, thresholdField, resultField)
            }
        }
        ColumnLayout {
            spacing: 0
            visible: priv.evalType === "linear_weight"
            Layout.preferredWidth: priv.width
            Layout.leftMargin: priv.sideMargin
            Layout.rightMargin: priv.sideMargin
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                font.pixelSize: 18
                font.bold: true
                text: qsTr("Coefficient")
                color: coeffField.acceptableInput ? priv.defaultColor : priv.errColor
            }
            TextField {
                id: coeffField
                Layout.fillWidth: true
                font.pixelSize: 18
                leftPadding: 12
                selectByMouse: true
                enabled: dialog.isDeviceModifiable
                color: dialog.fieldColor(this)
                objectName: "coeffField"
                validator: ValueValidator { bottom: -1; top: 1; decimals: 2 }
                KeyNavigation.tab: parameterCombo
            }
        }
        ColumnLayout {
            spacing: 0
            visible: priv.evalType === "threshold"
            Layout.preferredWidth: priv.width
            Layout.leftMargin: priv.sideMargin
            Layout.rightMargin: priv.sideMargin
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                font.pixelSize: 18
                font.bold: true
                text: qsTr("Result")
                color: resultField.acceptableInput ? priv.defaultColor : priv.errColor
            }
            TextField {
                id: resultField
                Layout.fillWidth: true
                font.pixelSize: 18
                leftPadding: 12
                selectByMouse: true
                enabled: dialog.isDeviceModifiable
                color: dialog.fieldColor(this)
                objectName: "resultField"
                validator: ValueValidator { bottom: -9; top: 9; decimals: 2 }
                KeyNavigation.tab: parameterCombo
            }
        }
    }
}
