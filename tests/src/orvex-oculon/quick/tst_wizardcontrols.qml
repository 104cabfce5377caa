import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import "../../../../src/orvex-oculon/qml/calibration"

Item {
    id: root
    width: 600
    height: 400

    WizardButtonBox {
        id: box
        steps: 3
        focus: true
    }
    SignalSpy { id: nextSpy; target: box; signalName: "next" }
    SignalSpy { id: previousSpy; target: box; signalName: "previous" }
    SignalSpy { id: acceptedSpy; target: box; signalName: "accepted" }
    SignalSpy { id: rejectedSpy; target: box; signalName: "rejected" }

    WorkzoneParameterInput {
        id: input
        y: 100
        width: 100
        minValue: -30
        maxValue: 30
        decimals: 1
    }
    TextInput { id: elsewhere; y: 200; width: 100 }
    TextInput { id: clipboardSource; y: 230; width: 100 }
    Component {
        id: parameterInput
        WorkzoneParameterInput { y: 300; width: 100 }
    }

    TestCase {
        name: "WizardControls"
        when: windowShown

        function button(name) {
            for (var i = 0; i < box.contentChildren.length; ++i) {
                if (box.contentChildren[i].objectName === name)
                    return box.contentChildren[i]
            }
            return null
        }

        function init() {
            box.pageIndex = 0
            box.steps = 3
            box.blocked = false
            box.stepForwardEnabled = true
            nextSpy.clear(); previousSpy.clear(); acceptedSpy.clear(); rejectedSpy.clear()
        }

        function test_stepsAndEnabling() {
            verify(!button("previousButton").enabled)
            verify(button("nextButton").enabled)
            verify(!button("saveButton").enabled)
            button("nextButton").clicked()
            button("nextButton").clicked()
            compare(box.pageIndex, 2)
            compare(nextSpy.count, 2)
            verify(!button("nextButton").enabled)
            verify(button("saveButton").enabled)
            box.blocked = true
            verify(!button("saveButton").enabled, "blocked disables Save")
            button("previousButton").clicked()
            compare(box.pageIndex, 1)
            compare(previousSpy.count, 1)
            verify(!button("nextButton").enabled, "blocked disables Next")
        }

        function test_singleStep() {
            box.steps = 1
            verify(!button("previousButton").visible)
            verify(!button("nextButton").visible)
            verify(button("saveButton").enabled)
        }

        // The first unacceptable text pasted becomes the nearest acceptable number, written with a
        // point, so that it reads back as the number shown.
        function test_parameterCorrection_data() {
            return [
                { tag: "above the range", min: -30, max: 30, decimals: 1, typed: "45", shown: "30" },
                { tag: "below with a comma", min: -30, max: 30, decimals: 1, typed: "-45,5", shown: "-30" },
                { tag: "altitude limit", min: -9999.99, max: 9999.99, decimals: 2, typed: "99999", shown: "9999.99" },
                { tag: "too many places", min: 0, max: 100, decimals: 1, typed: "12,345", shown: "12.3" },
                { tag: "upper bound with more places", min: 0, max: 12.345, decimals: 2, typed: "50", shown: "12.34" },
                { tag: "lower bound with more places", min: -12.345, max: 0, decimals: 2, typed: "-50", shown: "-12.34" }
            ]
        }
        // What the operator types, key by key, over the field's text.
        function typeInto(field, text) {
            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_Delete)
            for (var i = 0; i < text.length; ++i)
                keyClick(text.charAt(i))
        }
        // What the operator pastes with the keyboard over the field's text, whole.
        function pasteInto(field, text) {
            clipboardSource.text = text
            clipboardSource.selectAll()
            clipboardSource.copy()
            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_V, Qt.ControlModifier)
        }
        function test_parameterCorrection(data) {
            var field = createTemporaryObject(parameterInput, root,
                                              { "minValue": data.min, "maxValue": data.max, "decimals": data.decimals })
            pasteInto(field, data.typed)
            compare(field.text, data.shown)
            compare(field.lastAcceptedValue, data.shown)
            verify(field.acceptable)
            compare(Number(field.text), Number(data.shown), "reads back as shown")
        }

        // A text its owner gives the input, the value a model holds, is shown as given: out of its
        // bounds it is red, never corrected into a number the model does not hold.
        // Typed key by key, a number on its way into the bounds is left to the keys that follow;
        // one that no further digit brings within them is corrected at once.
        function test_typedKeyByKey_data() {
            return [
                { tag: "a maximum over a minimum of 20", min: 20, max: 9999.99, typed: "100", shown: "100" },
                { tag: "a minimum under a maximum of -20", min: -9999.99, max: -20, typed: "-150", shown: "-150" },
                { tag: "beyond the top", min: -30, max: 30, typed: "45", shown: "30" }
            ]
        }
        function test_typedKeyByKey(data) {
            var field = createTemporaryObject(parameterInput, root, { "minValue": data.min, "maxValue": data.max, "decimals": 2 })
            typeInto(field, data.typed)
            compare(field.text, data.shown)
        }

        function test_givenTextIsShownAsGiven() {
            var field = createTemporaryObject(parameterInput, root, { "minValue": -30, "maxValue": 30, "decimals": 1 })
            field.text = "45"
            compare(field.text, "45")
            compare(field.lastAcceptedValue, "")
            verify(!field.acceptable)
        }

        function test_parameterInput() {
            compare(input.maximumLength, 6)
            input.text = "12,5"
            verify(input.acceptable)
            typeInto(input, "45")
            compare(input.text, "30", "the first bad text is clamped once")
            compare(input.lastAcceptedValue, "30")
            input.text = "-99"
            verify(!input.acceptable)
            compare(input.color, "#ff0000")
            input.forceActiveFocus()
            elsewhere.forceActiveFocus()
            compare(input.text, "30", "leaving the input puts the last accepted text back")
            input.forceActiveFocus()
            input.text = "-2,5"
            elsewhere.forceActiveFocus()
            compare(input.lastAcceptedValue, "-2,5")
        }
    }
}
