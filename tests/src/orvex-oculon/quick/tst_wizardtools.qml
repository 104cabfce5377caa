import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import "../../../../src/orvex-oculon/qml/calibration"

// The calibration directory's path tools, settings button, blank zone colour dialog and copy panel.
Item {
    id: root
    width: 600
    height: 400

    PathToolsWidget { id: pathTools }
    SettingsToolButton {
        id: settingsButton
        y: 50
        imageSource: "qrc:///icons/settings.svg"
    }
    PhyzoneCopyPanel {
        id: copyPanel
        y: 120
        postfix: "sector 3"
    }
    BlankzoneColorDialog { id: colorDialog }

    SignalSpy { id: spy }
    SignalSpy { id: closedSpy; target: colorDialog; signalName: "closed" }

    TestCase {
        name: "WizardTools"
        when: windowShown

        function test_clickEmits_data() {
            return [
                { tag: "finish", owner: pathTools, button: "finishButton", signal: "finish", size: 24 },
                { tag: "deleteLast", owner: pathTools, button: "deleteLastButton", signal: "deleteLast", size: 24 },
                { tag: "close", owner: pathTools, button: "closeButton", signal: "close", size: 24 },
                { tag: "copy", owner: copyPanel, button: "copyButton", signal: "copy", size: 40,
                  toolTip: "Copy data from sector 3" },
                { tag: "paste", owner: copyPanel, button: "pasteButton", signal: "paste", size: 40,
                  toolTip: "Paste data to sector 3" },
                { tag: "apply", owner: copyPanel, button: "applyButton", signal: "apply", size: 40,
                  toolTip: "Apply data to all sector 3" },
                { tag: "settings", owner: settingsButton, button: "", signal: "clicked", size: 46 }
            ]
        }

        function test_clickEmits(data) {
            var button = data.button === "" ? data.owner : findChild(data.owner, data.button)
            verify(button, data.button)
            compare(button.width, data.size)
            compare(button.height, data.size)
            if (data.toolTip !== undefined)
                compare(button.toolTipText, data.toolTip)
            spy.clear()
            spy.target = null
            spy.signalName = data.signal
            spy.target = data.owner
            mouseClick(button)
            compare(spy.count, 1)
        }

        function test_pathToolsBar() {
            var bar = pathTools.children[0]
            compare(bar.color, "#ffffff")
            compare(bar.opacity, 0.6)
            compare(bar.radius, 4)
            compare(bar.width, 3 * 24)
            compare(findChild(pathTools, "finishButton").icon.source, "qrc:///icons/finish.svg")
        }

        function test_copyPanelFollowsPostfix() {
            copyPanel.postfix = "the work zone"
            compare(findChild(copyPanel, "pasteButton").toolTipText, "Paste data to the work zone")
            copyPanel.postfix = "sector 3"
        }

        function test_settingsButtonDimsWhilePressed() {
            var image = settingsButton.contentItem
            compare(image.x, 5)
            compare(image.width, 46 - 2 * 5)
            compare(settingsButton.opacity, 1.0)
            mousePress(settingsButton)
            compare(settingsButton.opacity, 0.5)
            mouseRelease(settingsButton)
            compare(settingsButton.opacity, 1.0)
        }

        function test_colorDialogClosesOnHide() {
            compare(colorDialog.title, "Choose blank zone color")
            compare(colorDialog.modality, Qt.WindowModal)
            closedSpy.clear()
            colorDialog.open()
            verify(colorDialog.visible)
            compare(closedSpy.count, 0)
            colorDialog.close()
            compare(closedSpy.count, 1, "one hiding, one closed()")
            colorDialog.open()
            colorDialog.close()
            compare(closedSpy.count, 2)
        }
    }
}
