import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Settings.Font 1.0
import Settings.Layout 1.0
import "../controls"
import "qrc:/Dialogs.js" as Dialog

// One stream of the selected device's camera: its name and its two addresses, passwords masked,
// and its removal while the camera has another stream.
ContentTemplate {
    id: page
    implicitHeight: column.implicitHeight + column.anchors.topMargin
    readonly property var camera: getCurrentCamera()
    readonly property int streamIndex: deviceValue !== undefined && deviceValue !== null ? Number(deviceValue) : -1
    readonly property var stream: camera && streamIndex >= 0 && streamIndex < camera.streams.length
                                  ? camera.streams[streamIndex] : null
    // The edit or delete dialog while it is open.
    property QtObject dialog: null

    function owner() {
        return typeof mainWindow !== "undefined" && mainWindow ? mainWindow : page
    }

    // The dialog edits the shown text; \a apply gets the accepted one. An address dialog is given
    // the stream's \a edit of that address, which tells the field whether its text can be stored
    // and stores the accepted text in that address alone.
    function openEditor(name, shown, apply, edit) {
        var editor = Dialog.createDialog(owner(), "qrc:///settings/StringEditDialog.qml",
                                         { "text": shown, "name": name, "edit": edit || null })
        editor.accepted.connect(function() {
            if (page.stream)
                apply(page.stream, editor.text)
        })
        dialog = editor
        editor.open()
        return editor
    }

    function editName() {
        return openEditor(qsTr("Name"), stream ? stream.name : "",
                          function(target, text) { target.name = text })
    }

    // The address dialogs start from the masked address.
    function editAddress(name, edit) {
        return openEditor(name, edit ? edit.text : "", function(target, text) { if (edit) edit.store(text) }, edit)
    }

    function editFullSizeUrl() {
        return editAddress(qsTr("Full size URL"), stream ? stream.fullSizeUrlEdit() : null)
    }

    function editPreviewUrl() {
        return editAddress(qsTr("Preview URL"), stream ? stream.previewUrlEdit() : null)
    }

    function confirmDelete() {
        var confirmation = Dialog.createDialog(owner(), "qrc:///controls/ConfirmationDialog.qml", {
            "question": qsTr("Are you sure to delete camera stream '%1'?").arg(stream ? stream.name : "")
        })
        var position = streamIndex
        confirmation.accepted.connect(function() {
            if (page.camera)
                page.camera.removeStream(position)
            page.back()
        })
        dialog = confirmation
        confirmation.open()
        return confirmation
    }

    function addressText(address) {
        return address !== "" ? address : qsTr("Not set")
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: SettingsLayout.topMargin
        spacing: 0

        Label {
            text: qsTr("Video")
            font: SettingsFont.sectionName
            Layout.leftMargin: SettingsLayout.sideMargin
            Layout.rightMargin: SettingsLayout.sideMargin
            Layout.bottomMargin: SettingsLayout.delimiterMargin
        }

        ParameterLabel { text: qsTr("Name:") }
        ValueButton {
            objectName: "nameButton"
            text: page.stream ? page.stream.name : ""
            onClicked: page.editName()
        }

        ParameterLabel { text: qsTr("Full size:") }
        ValueButton {
            objectName: "fullSizeButton"
            text: page.stream ? page.addressText(page.stream.fullSizeUrlHided) : ""
            onClicked: page.editFullSizeUrl()
        }

        ParameterLabel { text: qsTr("Preview:") }
        ValueButton {
            objectName: "previewButton"
            Layout.bottomMargin: SettingsLayout.delimiterMargin
            text: page.stream ? page.addressText(page.stream.previewUrlHided) : ""
            onClicked: page.editPreviewUrl()
        }

        Delimiter { Layout.fillWidth: true }
        NavigationItem {
            Layout.fillWidth: true
            key: "deleteStream"
            enabled: page.camera ? page.camera.streams.length > 1 : false
            onClicked: page.confirmDelete()
        }
    }
}
