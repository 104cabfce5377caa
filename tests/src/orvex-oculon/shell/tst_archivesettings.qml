import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import "../../../support/qml/WindowLayout.js" as WindowLayout

// The archive settings' navigation without an archive: the pages and the header still work.
Item {
    id: root
    width: 800
    height: 700

    Component { id: lowHolder; Item { width: 800; height: 150 } }

    TestCase {
        id: testCase
        name: "ArchiveSettings"
        when: windowShown

        // A click where the operator sees the item: a page, a month or a dialog just shown is
        // placed only when the window next lays out.
        function click(item, x, y) {
            WindowLayout.waitForLayout(testCase, root)
            mouseClick(item, x, y)
        }

        function open() {
            var component = Qt.createComponent("qrc:///archive/settings/SettingsWidget.qml")
            verify(component.status === Component.Ready, component.errorString())
            var widget = createTemporaryObject(component, root)
            widget.open()
            tryCompare(widget, "opened", true)
            return widget
        }

        function test_escAndBack() {
            var widget = open()
            compare(widget.currentKey, "top")
            var header = findChild(widget.contentItem, "archiveSettingsHeader")
            compare(findChild(header, "primaryText").text, "Main menu")
            compare(findChild(header, "backButton").visible, false)
            click(findChild(widget.page, "navigation_connection"))
            compare(widget.currentKey, "connection")
            compare(findChild(header, "secondaryText").text, "Archive server")
            verify(findChild(header, "backButton").visible)
            keyClick(Qt.Key_Escape)
            compare(widget.currentKey, "top")
            verify(widget.opened)
            click(findChild(widget.page, "navigation_sources"))
            compare(widget.currentKey, "sources")
            compare(findChild(header, "primaryText").text, "Data sources")
            click(findChild(header, "backButton"))
            compare(widget.currentKey, "top")
            click(findChild(widget.page, "navigation_controllerContent"))
            compare(findChild(header, "primaryText").text, "Controller")
            verify(findChild(widget.page, "controllerTabs"))
            compare(widget.history, ["top"])
            keyClick(Qt.Key_Escape)
            keyClick(Qt.Key_Escape)
            tryCompare(widget, "visible", false)
        }

        function test_lowParentScrolls() {
            var holder = createTemporaryObject(lowHolder, root)
            var component = Qt.createComponent("qrc:///archive/settings/SettingsWidget.qml")
            var widget = createTemporaryObject(component, holder)
            widget.open()
            tryCompare(widget, "opened", true)
            compare(widget.height, 130)
            verify(findChild(widget.contentItem, "pageScrollBar").visible)
        }

        function test_connectionPageWithoutArchive() {
            var widget = open()
            widget.push("connection")
            var address = findChild(widget.page, "addressField")
            var logIn = findChild(widget.page, "logInButton")
            compare(address.text, "")
            verify(!logIn.enabled)
            address.text = "  "
            verify(!logIn.enabled)
            address.text = " 127.0.0.1 "
            verify(logIn.enabled)
        }
    }
}
