import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtTest 1.15
import "../../../support/qml/WindowLayout.js" as WindowLayout

// The QML layout wait ends once the window has laid out what a change asked for, however late
// the window's frame comes (the CTest entry holds each back 300 ms) and whatever left the window
// meanwhile, and not before.
Item {
    id: root
    width: 400
    height: 200

    // A row whose hidden item at its start moves the rest 20 to the right once shown and laid
    // out, and a view's rows of cells.
    RowLayout {
        id: row
        spacing: 0
        Item { id: shifter; visible: false; Layout.preferredWidth: 20; Layout.preferredHeight: 40 }
        Rectangle { id: first; Layout.preferredWidth: 120; Layout.preferredHeight: 40 }
        Repeater {
            id: cells
            model: 3
            ColumnLayout { Label { text: "cell " + index } }
        }
    }

    // A popup with a text in a column, shown without transitions as a tool tip that closes at once.
    Popup {
        id: popup
        y: 60
        enter: null
        exit: null
        ColumnLayout {
            id: popupColumn
            Label { id: popupText; text: "tip" }
        }
    }

    // What happens a while after the change, before the late frame.
    Timer {
        id: meanwhile
        interval: 100
        property var action: null
        onTriggered: action()
    }

    TestCase {
        id: testCase
        name: "WindowLayout"
        when: windowShown

        function window() {
            var top = root
            while (top.parent)
                top = top.parent
            return top
        }

        function pendingUnder(item, found) {
            if (isPolishScheduled(item))
                found.push(String(item))
            for (var i = 0; i < item.children.length; ++i)
                pendingUnder(item.children[i], found)
            return found
        }

        function init() {
            shifter.visible = false
            popupText.text = "tip"
            cells.model = 3
            popup.open()
            tryCompare(popup, "opened", true)
            tryVerify(function() { return pendingUnder(window(), []).length === 0 }, 10000, "laid out as first shown")
            compare(first.x, 0)
        }

        function cleanup() {
            meanwhile.stop()
            popup.close()
        }

        function test_endsOnceTheWindowHasLaidOut_data() {
            return [
                { tag: "the row moves its items", change: function() {}, leftMarked: null },
                // A tool tip's timeout that closes it while the frame that would lay out its text is
                // late: its column leaves the window still marked to be laid out, and never is.
                { tag: "a popup closes before the window lays out its new text",
                  change: function() {
                      popupText.text = "a longer tip than before"
                      meanwhile.action = function() { popup.close() }
                      meanwhile.start()
                  },
                  leftMarked: popupColumn },
                // A view's rows that it makes anew while the frame is late.
                { tag: "a view remakes its rows before the window lays them out",
                  change: function() {
                      cells.model = 2
                      meanwhile.action = function() { cells.model = 4 }
                      meanwhile.start()
                  },
                  leftMarked: null },
            ]
        }

        function test_endsOnceTheWindowHasLaidOut(data) {
            shifter.visible = true
            data.change()
            verify(isPolishScheduled(row), "the row's layout is pending")

            WindowLayout.waitForLayout(testCase, root)
            compare(first.x, 20, "the row has moved its items")
            compare(pendingUnder(window(), []), [], "left to lay out in the window")
            if (data.leftMarked) {
                var top = window()
                var inWindow = false
                for (var above = data.leftMarked; above; above = above.parent)
                    inWindow = inWindow || above === top
                verify(!inWindow && isPolishScheduled(data.leftMarked),
                       "it left the window still marked to be laid out, as the case is to show (frames held back by ZELT_LATE_LAYOUT_MS)")
            }
        }
    }
}
