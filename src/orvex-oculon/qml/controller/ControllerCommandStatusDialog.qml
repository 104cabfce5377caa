import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Defaults.Fonts 1.0
import Defaults.Icon 1.0
import "../controls"

// Progress and outcome of the commands started from one controller tab. Each set function
// replaces the whole visible state; none of them opens the dialog.
Dialog {
    id: dialog
    // How long a success stays shown, and how long after a failure its text appears (tests shorten them).
    property int closeDelay: 2000
    property int errorDelay: 20
    readonly property alias statusText: statusLabel.text
    readonly property alias percentText: percentLabel.text
    readonly property alias progress: bar.value
    readonly property alias errorText: errorArea.text
    property string mode: "running"

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    footer: DialogFooter { id: buttonBox; buttons: Dialog.Cancel }

    function show(kind, status, buttons) {
        closeTimer.stop()
        errorTimer.stop()
        mode = kind
        statusLabel.text = status
        buttonBox.buttons = buttons
        errorScroll.visible = false
    }

    function setRunning(status) {
        show("running", status, Dialog.Cancel)
    }

    function setPercent(status, percent) {
        show("percent", status, Dialog.Cancel)
        percentLabel.text = Number(percent * 100).toLocaleString(Qt.locale(), "f", 2) + "%"
        bar.value = percent
    }

    function setSuccess(status) {
        show("success", status, Dialog.NoButton)
        statusIcon.source = "qrc:///icons/info.svg"
        closeTimer.interval = closeDelay
        closeTimer.start()
    }

    function setFailed(status, errorMessage) {
        show("failed", status, Dialog.Ok)
        statusIcon.source = "qrc:///icons/warning.svg"
        errorArea.text = errorMessage
        errorTimer.interval = errorDelay
        errorTimer.start()
    }

    // Closing after a success is no rejection: nothing is cancelled.
    Timer { id: closeTimer; onTriggered: dialog.close() }
    Timer { id: errorTimer; onTriggered: errorScroll.visible = true }

    ColumnLayout {
        spacing: 10
        RowLayout {
            spacing: 10
            StyledImage {
                id: statusIcon
                objectName: "statusIcon"
                visible: dialog.mode === "success" || dialog.mode === "failed"
                Layout.preferredWidth: DefaultsIcon.medium
                Layout.preferredHeight: DefaultsIcon.medium
            }
            SpinningCircleIcon {
                objectName: "waitIndicator"
                visible: dialog.mode === "running" || dialog.mode === "percent"
                Layout.preferredWidth: DefaultsIcon.medium
                Layout.preferredHeight: DefaultsIcon.medium
            }
            Label {
                id: statusLabel
                objectName: "statusLabel"
                textFormat: Text.PlainText
                font: DefaultsFont.dialogText
                wrapMode: Text.Wrap
                Layout.maximumWidth: 400
            }
            Label {
                textFormat: Text.PlainText
                id: percentLabel
                objectName: "percentLabel"
                visible: dialog.mode === "percent"
                font: DefaultsFont.dialogText
            }
        }
        ProgressBar {
            id: bar
            objectName: "progressBar"
            visible: dialog.mode === "percent"
            from: 0
            to: 1
            Layout.fillWidth: true
        }
        ScrollView {
            id: errorScroll
            objectName: "errorArea"
            visible: false
            Layout.maximumWidth: 400
            Layout.maximumHeight: 500
            Layout.preferredWidth: 400
            contentWidth: 400
            TextArea {
                id: errorArea
                width: 400
                readOnly: true
                selectByMouse: true
                wrapMode: Text.Wrap
            }
        }
    }
}
