import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtTest 1.15
import Oculon.Types 1.0
import Defaults.Color 1.0
import Defaults.String 1.0
import Validators 1.0
import "qrc:/controls"

Item {
    id: root
    width: 800
    height: 600

    ExplicitMouseArea {
        id: clickArea
        width: 100
        height: 100
    }
    SignalSpy { id: singleSpy; target: clickArea; signalName: "explicitClicked" }
    SignalSpy { id: doubleSpy; target: clickArea; signalName: "explicitDoubleClicked" }

    OperationResultDialog { id: resultDialog }

    SyncStateIndicator { id: indicator; x: 120; iconVisible: true }

    FloatInput { id: floatInput; x: 200; width: 120 }
    TextField { id: elsewhere; x: 200; y: 60; width: 100 }

    FloatSpinBox { id: spin; x: 200; y: 120; realStep: 0.1 }

    SettingsComboBox {
        id: combo
        x: 400
        model: ListModel {
            ListElement { name: "one"; value: 1 }
            ListElement { name: "two"; value: 2 }
            ListElement { name: "three"; value: 3 }
        }
    }

    SectorsCheck { id: sectors; x: 400; y: 100; diameter: 100 }

    TabbedItem { id: tabs; x: 0; y: 300; width: 400 }

    DeviceStateDetector { id: detector }

    ButtonBackground { id: background; width: 10; height: 10; hovered: true; pressed: true }
    Delimiter { id: delimiter; vertical: true; thickness: 7 }
    IpAddressInput { id: ipInput; x: 600; width: 150 }
    IpAddressInput { id: typedInput; x: 600; y: 60; width: 150 }
    IpAddressInput { id: optionalInput; x: 600; y: 120; width: 150; emptyAllowed: true; text: "8.8.8.8" }
    IpAddressInput { id: serversInput; x: 600; y: 180; width: 150; emptyAllowed: true; maxAddresses: 2 }
    IpAddressInput { id: givenInput; x: 600; y: 240; width: 150; text: "1.2.3" }

    TestCase {
        name: "Controls"
        when: windowShown

        function test_explicitMouseAreaTiming() {
            singleSpy.clear()
            doubleSpy.clear()
            mouseClick(clickArea, 50, 50)
            compare(singleSpy.count, 0, "not at once")
            tryCompare(singleSpy, "count", 1, 3000)
            compare(singleSpy.signalArguments[0][0].x, 50)
            compare(clickArea.currentMouseEvent.y, 50)

            singleSpy.clear()
            mouseDoubleClickSequence(clickArea, 30, 30)
            compare(doubleSpy.count, 1)
            wait(700)
            compare(singleSpy.count, 0, "the first click of a double click is not reported")
        }

        function test_operationResultDialog_data() {
            return [
                { tag: "success", code: OperationResult.SUCCESS, opens: false },
                { tag: "unknown", code: OperationResult.UNKNOWN, opens: false },
                { tag: "unauthorized", code: OperationResult.UNAUTHORIZED, opens: true,
                  icon: "qrc:///icons/account.svg", message: "Authentication failed during operation." },
                { tag: "not permitted", code: OperationResult.NOT_PERMITTED, opens: true,
                  icon: "qrc:///icons/permissions.svg", message: "No permission to perform the operation." },
            ]
        }

        function test_operationResultDialog(data) {
            resultDialog.reportResult("uid-1", data.code)
            compare(resultDialog.visible, data.opens)
            if (!data.opens)
                return
            tryCompare(resultDialog, "opened", true, 5000)
            compare(resultDialog.title, "Radar-North-1", "the device's name")
            compare(findChild(resultDialog.contentItem, "resultMessage").text, data.message)
            compare(String(findChild(resultDialog.contentItem, "resultIcon").source), data.icon)
            compare(findChild(resultDialog.contentItem, "resultIcon").color, DefaultsColor.criticalColor)
            verify(findChild(resultDialog.footer, "logInButton").visible)
            // A second result while it is open changes nothing.
            resultDialog.reportResult("uid-2", data.code === OperationResult.UNAUTHORIZED ? OperationResult.NOT_PERMITTED
                                                                                        : OperationResult.UNAUTHORIZED)
            compare(resultDialog.deviceUid, "uid-1")
            compare(resultDialog.resultCode, data.code)
            resultDialog.close()
            tryCompare(resultDialog, "visible", false, 5000)
        }

        // A refusal that comes while the operator's close fades the dialog out is not dropped as
        // one that comes while it is open: it shows once the first has gone.
        function test_operationResultDialogRefusalWhileClosing() {
            resultDialog.reportResult("uid-1", OperationResult.NOT_PERMITTED)
            tryCompare(resultDialog, "opened", true, 5000)
            resultDialog.close()
            verify(resultDialog.visible, "fading out")
            resultDialog.reportResult("uid-2", OperationResult.UNAUTHORIZED)
            tryCompare(resultDialog, "deviceUid", "uid-2", 5000)
            tryCompare(resultDialog, "opened", true, 5000)
            compare(resultDialog.resultCode, OperationResult.UNAUTHORIZED)
            compare(findChild(resultDialog.contentItem, "resultMessage").text, "Authentication failed during operation.")
            resultDialog.close()
            tryCompare(resultDialog, "visible", false, 5000)
        }

        function test_operationResultDialogWithoutDevice() {
            resultDialog.deviceUid = undefined
            resultDialog.resultCode = OperationResult.UNKNOWN
            compare(resultDialog.title, "")
            verify(!findChild(resultDialog.footer, "logInButton").visible)
        }

        function test_syncStateIndicator_data() {
            return [
                { tag: "synchronized", state: SynchronizationState.SYNCHRONIZED, shown: false, text: "Synchronized" },
                { tag: "wait", state: SynchronizationState.WAIT_CONFIRM, shown: true, text: "Synchronization with the radar...",
                  icon: "qrc:///icons/radar_circular.svg" },
                { tag: "confirmed", state: SynchronizationState.CONFIRMED, shown: true, text: "Synchronized with the radar",
                  icon: "qrc:///icons/radar_circular.svg", color: Material.color(Material.Green) },
                { tag: "different", state: SynchronizationState.DIFFERENT, shown: true, text: "Different from the radar",
                  icon: "qrc:///icons/radar_circular.svg", color: Material.color(Material.Red) },
                { tag: "not permitted", state: SynchronizationState.NOT_PERMITTED, shown: true,
                  text: "Modification is not permitted", icon: "qrc:///icons/account.svg", color: Material.color(Material.Red) },
                { tag: "unknown", state: SynchronizationState.UNKNOWN, shown: false, text: DefaultsString.unknown },
            ]
        }

        function test_syncStateIndicator(data) {
            indicator.syncState = data.state
            var icon = findChild(indicator, "syncIcon")
            compare(icon.visible, data.shown)
            compare(findChild(indicator, "placeholder").visible, !data.shown, "the placeholder stands in")
            compare(icon.ToolTip.text, data.text)
            if (data.icon)
                compare(String(icon.source), data.icon)
            if (data.color)
                compare(icon.color, data.color)
            indicator.iconVisible = false
            verify(!icon.visible)
            indicator.iconVisible = true
        }

        function test_syncStateIndicatorBlinkStopsWithTheState() {
            indicator.syncState = SynchronizationState.WAIT_CONFIRM
            var icon = findChild(indicator, "syncIcon")
            tryVerify(function() { return icon.color !== Material.color(Material.Blue) }, 3000, "it blinks")
            indicator.syncState = SynchronizationState.DIFFERENT
            compare(icon.color, Material.color(Material.Red))
        }

        function test_floatInput() {
            floatInput.locale = Qt.locale("en_US")
            floatInput.digits = 2
            floatInput.value = 3.14159
            compare(floatInput.text, "3.14")
            floatInput.format = 7
            floatInput.value = 2.5
            compare(floatInput.text, "3.14", "an unknown format leaves the text")
            floatInput.format = 0
            floatInput.value = 1
            compare(floatInput.text, "1.00")
        }

        function test_floatInputClampsAFirstCommaText() {
            floatInput.lastAcceptedValue = ""
            floatInput.minValue = 0
            floatInput.maxValue = 10
            // 12.5 with the point of the field's locale, the one it reads the text by.
            floatInput.text = "12" + floatInput.locale.decimalPoint + "5"
            compare(floatInput.text, "10")
            compare(floatInput.lastAcceptedValue, "10")
            verify(floatInput.acceptableInput)

            // Leaving it with an unacceptable text brings the last accepted one back.
            floatInput.forceActiveFocus()
            floatInput.text = "99"
            verify(!floatInput.acceptableInput)
            elsewhere.forceActiveFocus()
            compare(floatInput.text, "10")
            floatInput.minValue = -1073741824
            floatInput.maxValue = 1073741824
        }

        // Keys typed into a field with no accepted text yet that leave it out of its bounds: the
        // text is corrected to the bound, written in the field's locale, so that it reads as the
        // number it is, and Return stores that number.
        function test_floatInputCorrectsInItsLocale_data() {
            return [
                {tag: "below a fractional bottom, en_US", locale: "en_US", min: -0.5, max: 10, keys: "-3"},
                {tag: "above a fractional top, en_US", locale: "en_US", min: 0, max: 2.5, keys: "3"},
                {tag: "above a fractional top, de_DE", locale: "de_DE", min: 0, max: 2.5, keys: "3"},
                {tag: "above a whole top, en_US", locale: "en_US", min: 0, max: 10, keys: "12"},
            ]
        }
        function test_floatInputCorrectsInItsLocale(data) {
            floatInput.locale = Qt.locale(data.locale)
            floatInput.minValue = data.min
            floatInput.maxValue = data.max
            floatInput.value = 1
            floatInput.lastAcceptedValue = ""
            floatInput.forceActiveFocus()
            floatInput.selectAll()
            keyClick(Qt.Key_Delete)
            for (var i = 0; i < data.keys.length; ++i)
                keyClick(data.keys[i])
            var shown = floatInput.text
            var number = NaN
            try { number = Number.fromLocaleString(floatInput.locale, shown) } catch (error) { }
            verify(number >= data.min && number <= data.max, "shows " + shown + ", read as " + number)
            keyClick(Qt.Key_Return)
            compare(floatInput.value, number, "stores what " + shown + " shows")
            elsewhere.forceActiveFocus()
            floatInput.minValue = -1073741824
            floatInput.maxValue = 1073741824
            floatInput.locale = Qt.locale("en_US")
        }

        function test_floatSpinBox() {
            compare(spin.digitsForRounding(), 1)
            spin.setRealValue(0.3)
            compare(spin.value, 3)
            compare(spin.realValue, 0.3)
            compare(spin.displayText, Number(0.3).toLocaleString(spin.locale, "f", 1))
            spin.increase()
            compare(spin.value, 4)
            compare(spin.displayText, Number(0.4).toLocaleString(spin.locale, "f", 1), "a step after it shows the step")
            fuzzyCompare(spin.realValue, 0.4, 1e-9)
            spin.setRealValue(0.42)
            compare(spin.value, 4, "the same step")
            compare(spin.realValue, 0.4, "rounded to one decimal")
            spin.increase()
            compare(spin.displayText, Number(0.5).toLocaleString(spin.locale, "f", 1))
            spin.setBorders(5, -2)
            compare(spin.from, -20)
            compare(spin.to, 50)
            spin.decimalPlace = 3
            compare(spin.digitsForRounding(), 3)
            spin.decimalPlace = 0
        }

        function test_settingsComboBox() {
            combo.setValue(3)
            compare(combo.currentIndex, 2)
            compare(combo.currentText, "three")
            combo.setValue("2")
            compare(combo.currentIndex, 1, "loose equality")
            combo.setValue(42)
            compare(combo.currentIndex, 0, "absent: the first entry")
            combo.setItem("name", "three")
            compare(combo.currentIndex, 2)
            combo.setItem("value", "3")
            compare(combo.currentIndex, 0, "setItem compares strictly")
        }

        function test_sectorFromPoint_data() {
            return [
                { tag: "straight up", x: 50, y: 10, sector: 0 },
                { tag: "straight down", x: 50, y: 90, sector: 3 },
                { tag: "upper right", x: 85, y: 30, sector: 1 },
                { tag: "lower left", x: 15, y: 70, sector: 4 },
                { tag: "outside the circle", x: 2, y: 2, sector: -1 },
                { tag: "beyond the picture", x: 50, y: -20, sector: -1 },
            ]
        }

        function test_sectorFromPoint(data) {
            compare(sectors.sectorFromPoint(Qt.point(data.x, data.y)), data.sector)
        }

        function test_sectorClickToggles() {
            var up = sectors.sectors[0]
            verify(up.sectorEnabled)
            compare(String(up.source), "image://radarsectors/0/on/off", "image URLs come back with a lower-case provider name")
            mouseClick(sectors, 50, 10)
            verify(!up.sectorEnabled)
            compare(String(up.source), "image://radarsectors/0/off/off")
            mouseClick(sectors, 50, 10)
            verify(up.sectorEnabled)
        }

        function test_tabbedItem() {
            var missing = Qt.resolvedUrl("NoSuchPage.qml")
            tabs.addItem(missing, {}, "Missing", "qrc:///icons/info.svg")
            compare(tabs.itemCount, 0, "a missing file adds no tab")

            tabs.addItem(Qt.resolvedUrl("TabPage.qml"), { "label": "first" }, "First", "qrc:///icons/info.svg")
            tabs.addItem(Qt.resolvedUrl("TabPage.qml"), { "label": "second" }, "Second", "qrc:///icons/list.svg")
            compare(tabs.itemCount, 2)
            var second = tabs.itemAt(1).page
            compare(second.label, "second")
            compare(second.tabIndex, 1)
            verify(second.bar !== undefined)

            verify(tabs.headerAreaHeight > 0)
            compare(tabs.clipHeight(300), 300, "no limit")
            tabs.maxAllowedHeight = tabs.headerAreaHeight + 100
            compare(tabs.clipHeight(300), 100)
            compare(tabs.itemAt(0).height, 100)
            tabs.maxAllowedHeight = tabs.headerAreaHeight - 1
            compare(tabs.clipHeight(300), 0, "less room than the header")
            compare(tabs.itemAt(0).height, 0)
            tabs.maxAllowedHeight = -1
            compare(tabs.itemAt(0).height, 300)

            tabs.setCurrentIndex(1)
            tabs.setTabBarItemEnabled(0, false)
            tabs.tabMinMaxWidthRatio = 2
            verify(tabs.children.length > 0)
        }

        function test_deviceStateDetectorWithoutDevice() {
            detector.updateDeviceConnectionState()
            detector.updateDeviceAuthenticationState()
            compare(detector.deviceConnectState, DeviceConnectionState.DISCONNECTED)
            compare(detector.deviceAuthState, DeviceAuthenticationState.UNDEFINED)
            verify(!detector.isConnected)
            verify(!detector.isAuth)
            verify(!detector.isConnectedAndAuth)
        }

        function test_decorations() {
            tryCompare(background.children[0], "color", Qt.rgba(0, 0, 0, 0x20 / 255), 3000)
            compare(delimiter.implicitWidth, 7)
            compare(delimiter.implicitHeight, 0)
        }

        function test_ipAddressInput() {
            ipInput.text = "192.168.0.1"
            verify(ipInput.acceptableInput)
            compare(ipInput.lastAcceptedValue, "192.168.0.1", "the first text is taken")
            ipInput.forceActiveFocus()
            ipInput.text = "192.168."
            verify(!ipInput.acceptableInput)
            elsewhere.forceActiveFocus()
            compare(ipInput.text, "192.168.0.1")
            ipInput.type = IpAddressValidator.IPv4Mask
            verify(!ipInput.acceptableInput)
            ipInput.text = "255.255.255.0"
            verify(ipInput.acceptableInput)
        }

        // What the operator types counts only once it is a whole address and the field is left.
        function test_ipAddressInputTakesOnlyWholeTexts() {
            typedInput.forceActiveFocus()
            keyClick("3")
            keyClick("0")
            keyClick("0")
            compare(typedInput.lastAcceptedValue, "", "a keystroke is not an accepted text")
            elsewhere.forceActiveFocus()
            compare(typedInput.text, "", "an unfinished text gives way to the last accepted one")
            typedInput.forceActiveFocus()
            for (var i = 0; i < "10.0.0.1".length; ++i)
                keyClick("10.0.0.1"[i])
            compare(typedInput.lastAcceptedValue, "", "not before the field is left")
            elsewhere.forceActiveFocus()
            compare(typedInput.lastAcceptedValue, "10.0.0.1")
            typedInput.forceActiveFocus()
            keyClick(Qt.Key_Backspace)
            elsewhere.forceActiveFocus()
            compare(typedInput.text, "10.0.0.1")

            // Where empty is allowed, emptied is a value of its own and stays.
            verify(optionalInput.acceptable)
            compare(optionalInput.lastAcceptedValue, "8.8.8.8", "the text it was made with")
            optionalInput.forceActiveFocus()
            keyClick(Qt.Key_A, Qt.ControlModifier)
            keyClick(Qt.Key_Delete)
            verify(optionalInput.acceptable)
            verify(!optionalInput.acceptableInput)
            elsewhere.forceActiveFocus()
            compare(optionalInput.text, "")
            compare(optionalInput.lastAcceptedValue, "")
        }

        // A field of name servers takes one or two whole addresses, a blank between them.
        function test_ipAddressInputOfSeveral_data() {
            return [
                { tag: "two", text: "8.8.8.8 8.8.4.4", value: true },
                { tag: "one", text: "8.8.8.8", value: true },
                { tag: "none", text: "", value: true },
                { tag: "second unfinished", text: "8.8.8.8 8.8.", value: false },
                { tag: "second out of range", text: "8.8.8.8 256.1.1.1", value: false },
                { tag: "three", text: "1.1.1.1 2.2.2.2 3.3.3.3", value: false },
                { tag: "two blanks", text: "8.8.8.8  8.8.4.4", value: false },
                { tag: "blank after", text: "8.8.8.8 ", value: false },
                { tag: "blank before", text: " 8.8.8.8", value: false },
                { tag: "comma", text: "8.8.8.8,8.8.4.4", value: false },
            ]
        }

        function test_ipAddressInputOfSeveral(data) {
            elsewhere.forceActiveFocus()
            serversInput.text = "9.9.9.9"
            compare(serversInput.lastAcceptedValue, "9.9.9.9")
            serversInput.text = data.text
            compare(serversInput.acceptable, data.value)
            compare(serversInput.lastAcceptedValue, data.value ? data.text : "9.9.9.9", "set from outside")

            // Typed, and the field left.
            serversInput.text = "9.9.9.9"
            serversInput.forceActiveFocus()
            keyClick(Qt.Key_A, Qt.ControlModifier)
            keyClick(Qt.Key_Delete)
            for (var i = 0; i < data.text.length; ++i)
                keyClick(data.text[i] === " " ? Qt.Key_Space : data.text[i])
            compare(serversInput.text, data.text)
            compare(serversInput.acceptable, data.value)
            elsewhere.forceActiveFocus()
            compare(serversInput.text, data.value ? data.text : "9.9.9.9")
            compare(serversInput.lastAcceptedValue, serversInput.text)

            // Visited only: whatever it shows stays.
            serversInput.forceActiveFocus()
            elsewhere.forceActiveFocus()
            compare(serversInput.text, data.value ? data.text : "9.9.9.9")
        }

        // A text given that the field cannot take is shown as it is: a visit keeps it, and an
        // unfinished edit gives way to it, as the field never took a value.
        function test_ipAddressInputKeepsWhatItWasGiven() {
            verify(!givenInput.acceptable)
            givenInput.forceActiveFocus()
            elsewhere.forceActiveFocus()
            compare(givenInput.text, "1.2.3", "visited")
            givenInput.forceActiveFocus()
            keyClick(Qt.Key_Backspace)
            elsewhere.forceActiveFocus()
            compare(givenInput.text, "1.2.3", "edited unfinished")
            compare(givenInput.lastAcceptedValue, "")
        }
    }
}
