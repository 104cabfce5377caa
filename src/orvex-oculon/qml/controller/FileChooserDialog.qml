import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Controls.impl 2.15
import QtQuick.Layouts 1.15
import Qt.labs.folderlistmodel 2.15
import "../controls"

// Picks a local file or folder from inside the settings page. It is a popup above the page: a
// dialog drawn beside the page's modal popup would never get a click, and the first press on it
// would close the page. The path field has the focus, so a path typed and confirmed with Return
// is taken at once; the list below walks the folders.
Dialog {
    id: dialog
    // Folders only: the result is the chosen folder.
    property bool selectFolder: false
    // False for a file to save: its name may be new.
    property bool selectExisting: true
    property var nameFilters: []
    // The folder shown; after a folder was chosen, that folder. Set before it opens, it is the
    // folder it starts in.
    property url folder: folderModel.folder
    // The chosen file or folder.
    property url fileUrl: ""
    readonly property alias pathField: pathField

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(560, parent ? parent.width - 40 : 560)
    height: Math.min(460, parent ? parent.height - 40 : 460)
    modal: true
    // Only its own buttons and Escape end it: a press beside it must not close it unanswered.
    closePolicy: Popup.NoAutoClose
    title: selectFolder ? qsTr("Choose a folder") : qsTr("Choose a file")
    // The style's title, shown as it is: openers name the file it is for, as a device gave it.
    header: Label {
        text: dialog.title
        textFormat: Text.PlainText
        visible: dialog.title
        elide: Label.ElideRight
        padding: 24
        bottomPadding: 0
        font.bold: true
        font.pixelSize: 16
        background: PaddedRectangle {
            radius: 2
            color: dialog.Material.dialogColor
            bottomPadding: -2
            clip: true
        }
    }

    // Shows another folder, and keeps the folder it was given pointing there.
    function show(url) {
        folderModel.folder = url
        if (String(folder) !== String(folderModel.folder))
            folder = folderModel.folder
    }

    function toUrl(path) {
        if (path.indexOf("file:") === 0)
            return path
        return "file://" + encodeURI(path)
    }

    function toPath(url) {
        var text = decodeURIComponent(String(url))
        return text.indexOf("file://") === 0 ? text.substring(7) : text
    }

    // Once for an opening: a second Return or a click while the dialog closes chooses nothing more.
    function choose() {
        var path = pathField.text.trim()
        if (!opened || path === "")
            return
        // A folder path may end with a "/", which names the same folder.
        while (path.length > 1 && path.charAt(path.length - 1) === "/")
            path = path.substring(0, path.length - 1)
        fileUrl = toUrl(path)
        if (selectFolder)
            folder = fileUrl
        accept()
    }

    onAboutToShow: {
        if (String(folder) !== "" && String(folder) !== String(folderModel.folder))
            folderModel.folder = folder
    }
    onOpened: {
        pathField.text = toPath(folderModel.folder)
        pathField.forceActiveFocus()
        if (selectExisting || selectFolder) {
            pathField.selectAll()
        } else {
            // A file to save is named in the folder shown: the name typed goes after it.
            if (pathField.text.charAt(pathField.text.length - 1) !== "/")
                pathField.text += "/"
            pathField.cursorPosition = pathField.text.length
        }
    }

    FolderListModel {
        id: folderModel
        showDirsFirst: true
        showDotAndDotDot: true
        showFiles: !dialog.selectFolder
        nameFilters: dialog.nameFilters.length > 0 && !dialog.selectFolder ? dialog.nameFilters : []
    }

    footer: DialogButtonBox {
        Button {
            objectName: "chooseButton"
            text: dialog.selectFolder ? qsTr("Choose") : dialog.selectExisting ? qsTr("Open") : qsTr("Save")
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.ActionRole
            onClicked: dialog.choose()
        }
        Button {
            text: qsTr("Cancel")
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8
        // Escape rejects, as Cancel does.
        Keys.onEscapePressed: dialog.reject()

        TextField {
            id: pathField
            objectName: "pathField"
            Layout.fillWidth: true
            selectByMouse: true
            placeholderText: qsTr("Path")
            onAccepted: dialog.choose()
            Keys.onEscapePressed: dialog.reject()
            // Return and Escape belong to the field, not to the shortcuts of the page below.
            Keys.onShortcutOverride: event.accepted = event.key === Qt.Key_Return || event.key === Qt.Key_Enter
                                                      || event.key === Qt.Key_Escape
        }
        ListView {
            id: entries
            objectName: "entries"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: folderModel
            ScrollIndicator.vertical: ScrollIndicator {}
            delegate: ItemDelegate {
                id: entry
                // ".." leads up; "." would lead nowhere.
                visible: fileName !== "."
                width: entries.width
                height: visible ? 32 : 0
                text: (fileIsDir ? "\u25B8 " : "") + fileName
                contentItem: ControlText { control: entry }
                // A folder opens; a file goes into the path field, a second click takes it.
                onClicked: {
                    if (fileIsDir) {
                        dialog.show(fileName === ".." ? folderModel.parentFolder : fileURL)
                        pathField.text = dialog.toPath(folderModel.folder)
                    } else if (pathField.text === dialog.toPath(fileURL)) {
                        dialog.choose()
                    } else {
                        pathField.text = dialog.toPath(fileURL)
                    }
                }
            }
        }
    }
}
