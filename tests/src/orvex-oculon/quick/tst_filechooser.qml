import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import "../../../../src/orvex-oculon/qml/controller"

Item {
    id: root
    width: 800
    height: 600

    // A page as the settings show it: a modal popup that closes on a press outside it.
    Popup {
        id: page
        x: 600
        width: 200
        height: 200
        modal: true
        closePolicy: Popup.CloseOnPressOutside
    }
    FileChooserDialog { id: files }
    FileChooserDialog { id: folders; selectFolder: true }
    FileChooserDialog { id: saver; selectExisting: false }
    // The Return of a page below, as the settings dialogs and wizards have.
    Shortcut {
        id: pageReturn
        property int count: 0
        sequences: ["Return", "Escape"]
        onActivated: ++count
    }
    SignalSpy { id: filesAccepted; target: files; signalName: "accepted" }
    SignalSpy { id: filesRejected; target: files; signalName: "rejected" }
    SignalSpy { id: foldersAccepted; target: folders; signalName: "accepted" }

    TestCase {
        name: "FileChooserDialog"
        when: windowShown

        // This test's own file and folder, as local paths.
        readonly property string thisFile: decodeURIComponent(String(Qt.resolvedUrl("tst_filechooser.qml"))).substring(7)
        readonly property string thisFolder: thisFile.substring(0, thisFile.lastIndexOf("/"))

        function init() {
            filesAccepted.clear()
            filesRejected.clear()
            foldersAccepted.clear()
        }

        function typePath(dialog, path) {
            dialog.pathField.selectAll()
            keyClick(Qt.Key_Delete)
            for (var i = 0; i < path.length; ++i)
                keyClick(path.charAt(i))
        }

        // A path typed into the field, which has the focus when the dialog opens, and Return choose it.
        function test_typedPathIsChosenWithReturn() {
            files.open()
            tryVerify(function() { return files.opened && files.pathField.activeFocus })
            typePath(files, thisFile)
            keyClick(Qt.Key_Return)
            compare(filesAccepted.count, 1)
            compare(String(files.fileUrl), String(Qt.resolvedUrl("tst_filechooser.qml")))
            tryVerify(function() { return !files.visible })
        }

        // A folder is the folder's URL, a trailing "/" left off; the shown folder becomes it.
        function test_folderChosenWithTrailingSlash() {
            folders.open()
            tryVerify(function() { return folders.opened })
            typePath(folders, thisFolder + "/")
            keyClick(Qt.Key_Return)
            compare(foldersAccepted.count, 1)
            compare(decodeURIComponent(String(folders.fileUrl)), "file://" + thisFolder)
            compare(String(folders.folder), String(folders.fileUrl))
        }

        // Opened from a modal page, the chooser takes the presses on it and the page stays.
        function test_pressesOnTheChooserLeaveThePageOpen() {
            page.open()
            tryVerify(function() { return page.opened })
            files.open()
            tryVerify(function() { return files.opened })
            mouseClick(files.pathField)
            verify(files.pathField.activeFocus)
            verify(page.visible)
            keyClick(Qt.Key_Escape)
            tryVerify(function() { return !files.visible })
            verify(page.visible)
            page.close()
        }

        // A file to save: it starts in the folder given, the name typed goes after it, and the
        // page's Return and Escape shortcuts stay out of its field.
        function test_saveStartsInTheFolderGivenAndKeepsThePageKeys() {
            pageReturn.count = 0
            saver.folder = "file://" + thisFolder
            saver.open()
            tryVerify(function() { return saver.opened && saver.pathField.activeFocus })
            compare(saver.pathField.text, thisFolder + "/")
            var name = "new.json"
            for (var i = 0; i < name.length; ++i)
                keyClick(name.charAt(i))
            keyClick(Qt.Key_Return)
            tryVerify(function() { return !saver.visible })
            compare(decodeURIComponent(String(saver.fileUrl)), "file://" + thisFolder + "/new.json")
            saver.open()
            tryVerify(function() { return saver.opened && saver.pathField.activeFocus })
            keyClick(Qt.Key_Escape)
            tryVerify(function() { return !saver.visible })
            compare(pageReturn.count, 0)
        }

        // A click on ".." shows the folder above and puts it into the field, which keeps the focus:
        // Return takes that folder, not the page's Return.
        function test_clickedFolderIsTakenWithReturn() {
            pageReturn.count = 0
            folders.folder = "file://" + thisFolder
            folders.open()
            tryVerify(function() { return folders.opened })
            var entries = findChild(folders.contentItem, "entries")
            var up = null
            tryVerify(function() { up = entries.itemAtIndex(1); return up !== null && up.text.indexOf("..") >= 0 })
            mouseClick(up)
            var above = thisFolder.substring(0, thisFolder.lastIndexOf("/"))
            compare(folders.pathField.text, above)
            verify(folders.pathField.activeFocus)
            keyClick(Qt.Key_Return)
            compare(foldersAccepted.count, 1)
            compare(decodeURIComponent(String(folders.fileUrl)), "file://" + above)
            compare(pageReturn.count, 0)
            tryVerify(function() { return !folders.visible })
        }

        // An empty path chooses nothing; Escape rejects.
        function test_emptyPathChoosesNothingAndEscapeRejects() {
            files.open()
            tryVerify(function() { return files.opened })
            typePath(files, "")
            keyClick(Qt.Key_Return)
            compare(filesAccepted.count, 0)
            verify(files.visible)
            keyClick(Qt.Key_Escape)
            compare(filesRejected.count, 1)
            tryVerify(function() { return !files.visible })
        }
    }
}
