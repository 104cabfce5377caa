import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import Oculon.Types 1.0
import "qrc:/actions"
import "../../../support/qml/WindowLayout.js" as WindowLayout

// The fast action panel over the main window's fast actions helper and track display settings.
Rectangle {
    id: root
    color: "#9e9e9e"
    width: 360
    height: 80

    FastActionPanel {
        id: panel
        x: 10
        y: 10
    }

    TestCase {
        id: testCase
        name: "FastActionPanel"
        when: windowShown

        readonly property var actions: ["filter.drone", "filter.car", "filter.human", "filter.truck",
                                        "filter.false_alarm", "filter.undefined"]

        function button(name) {
            var item = findChild(panel, name)
            verify(item, name)
            return item
        }

        // The panel as the operator sees it once its row has placed what a change showed or hid:
        // the chevron moves with the buttons before it.
        function waitForLayout() {
            WindowLayout.waitForLayout(testCase, root)
        }

        function shown() {
            return actions.filter(function(name) { return button(name).visible })
        }

        // The screen as the operator sees it, open dialogs included.
        function grab(name) {
            verify(screenShots.grab(name), name)
        }

        function test_1_allOffShowsTheChevronOnly() {
            var expand = button("expandButton")
            verify(expand.visible)
            compare(String(expand.icon.source), "qrc:///icons/chevron_left.svg")
            compare(shown(), [])
            mouseClick(expand)
            compare(String(expand.icon.source), "qrc:///icons/chevron_right.svg")
            compare(shown(), [])
            grab("fast_actions_all_off")
        }

        // Switched on while the panel is open: the buttons appear at once, in their fixed order.
        function test_2_switchedOnActionsAppear() {
            mainFastActionsHelper.setActionVisible("filter.truck", true)
            compare(shown(), ["filter.truck"])
            mainFastActionsHelper.setActionVisible("filter.drone", true)
            compare(shown(), ["filter.drone", "filter.truck"])
            // The row places its buttons when the next frame is prepared.
            tryVerify(function() { return button("filter.drone").x < button("filter.truck").x }, 5000)
            grab("fast_actions_two_on")
            // Closing hides them without touching any setting.
            mouseClick(button("expandButton"))
            compare(shown(), [])
            verify(mainFastActionsHelper.actionVisible("filter.drone"))
            waitForLayout()
            mouseClick(button("expandButton"))
            compare(shown(), ["filter.drone", "filter.truck"])
        }

        function test_3_aClickHidesTheClass() {
            verify(mainTracksDisplaySettings.visibleForObjectClass(ObjectClass.DRONE))
            var drone = button("filter.drone")
            verify(!drone.checked)
            waitForLayout()
            mouseClick(drone)
            verify(drone.checked)
            verify(!mainTracksDisplaySettings.visibleForObjectClass(ObjectClass.DRONE))
            verify(mainTracksDisplaySettings.visibleForObjectClass(ObjectClass.TRUCK))
            grab("fast_actions_drone_hidden")
            mouseClick(drone)
            verify(!drone.checked)
            verify(mainTracksDisplaySettings.visibleForObjectClass(ObjectClass.DRONE))
        }
    }
}
