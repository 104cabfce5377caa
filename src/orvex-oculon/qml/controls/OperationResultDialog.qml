import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.impl 2.15
import QtQuick.Layouts 1.15
import Oculon.Types 1.0
import Defaults.Color 1.0
import Defaults.Fonts 1.0
import Defaults.Icon 1.0
import Settings.Layout 1.0

// Tells the operator that a device refused an operation for want of a login or a right.
Dialog {
    id: dialog
    property var deviceUid: undefined
    property int resultCode: OperationResult.UNKNOWN
    readonly property bool hasDevice: deviceUid !== undefined && deviceUid !== null && deviceUid !== ""

    // One row per reported result: icon, colour, message.
    readonly property var presentation: {
        switch (resultCode) {
        case OperationResult.UNAUTHORIZED:
            return { "icon": "qrc:///icons/account.svg", "color": DefaultsColor.criticalColor,
                     "message": qsTr("Authentication failed during operation.") }
        case OperationResult.NOT_PERMITTED:
            return { "icon": "qrc:///icons/permissions.svg", "color": DefaultsColor.criticalColor,
                     "message": qsTr("No permission to perform the operation.") }
        case OperationResult.SUCCESS:
            return { "icon": "", "color": DefaultsColor.normalColor, "message": "" }
        }
        return { "icon": "", "color": DefaultsColor.inactiveColor, "message": "" }
    }

    // Fading out after the operator closed it: the dialog still shows, but no longer tells.
    property bool closing: false
    // The first refusal that came while it faded out, shown once it has gone.
    property var pending: null

    // Opens for a refusal that a login or a right would cure; a second result while open is dropped.
    function reportResult(uid, code) {
        if (code !== OperationResult.UNAUTHORIZED && code !== OperationResult.NOT_PERMITTED)
            return
        if (visible) {
            if (closing && pending === null)
                pending = { "uid": uid, "code": code }
            return
        }
        deviceUid = uid
        resultCode = code
        open()
    }

    onAboutToHide: closing = true
    onClosed: {
        closing = false
        if (pending === null)
            return
        var next = pending
        pending = null
        reportResult(next.uid, next.code)
    }

    parent: Overlay.overlay
    width: parent ? Math.min(parent.width - 2 * SettingsLayout.sideMargin, 400) : 400
    modal: true
    closePolicy: Popup.CloseOnEscape
    title: hasDevice && typeof deviceHelper !== "undefined" && deviceHelper ? deviceHelper.name(deviceUid)
                                                                             : (hasDevice ? String(deviceUid) : "")
    // The title is the device's name, shown as it is; the style's title label would read markup.
    header: Label {
        objectName: "titleLabel"
        text: dialog.title
        textFormat: Text.PlainText
        visible: dialog.title !== ""
        elide: Text.ElideRight
        padding: 24
        bottomPadding: 0
        font.bold: true
        font.pixelSize: 16
    }

    onAboutToShow: {
        closing = false
        if (parent) {
            x = (parent.width - width) / 2
            y = (parent.height - height) / 2
        }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 10
        IconImage {
            objectName: "resultIcon"
            Layout.preferredWidth: DefaultsIcon.large
            Layout.preferredHeight: DefaultsIcon.large
            sourceSize: Qt.size(DefaultsIcon.large, DefaultsIcon.large)
            source: dialog.presentation.icon
            color: dialog.presentation.color
        }
        Label {
            objectName: "resultMessage"
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: dialog.presentation.message
            font: DefaultsFont.dialogText
            wrapMode: Text.Wrap
        }
    }

    footer: DialogFooter {
        id: buttons
        buttons: Dialog.Ok
        Button {
            objectName: "logInButton"
            text: qsTr("Log In...")
            flat: true
            visible: dialog.hasDevice
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            onClicked: {
                var uid = dialog.deviceUid
                dialog.close()
                if (typeof mainWindow !== "undefined" && mainWindow)
                    mainWindow.openDeviceConnection(uid)
            }
        }
    }
}
