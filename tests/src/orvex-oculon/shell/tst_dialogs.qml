import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import "qrc:/Dialogs.js" as Dialogs
import "../../../support/qml/WindowLayout.js" as WindowLayout

Item {
    id: root
    width: 800
    height: 600

    property QtObject dialog: null
    property real openerValue: 7

    TestCase {
        id: testCase
        name: "SettingsDialogs"
        when: windowShown

        // The dialog once open and laid out: `opened` comes at the end of the enter transition,
        // and the footer puts its buttons in their places only when the window next lays out.
        function make(source, properties) {
            root.dialog = Dialogs.createDialog(root, source, properties)
            root.dialog.open()
            tryCompare(root.dialog, "opened", true, 5000)
            WindowLayout.waitForLayout(testCase, root)
            return root.dialog
        }

        function cleanup() {
            if (root.dialog)
                root.dialog.close()
            tryVerify(function() { return root.dialog === null }, 5000)
        }

        function field(name) {
            return findChild(root.dialog.contentItem, name)
        }

        // The locale a dialog is given: a name, "" for none (the dialog keeps the program's), or "*" for
        // the locale named like the program's. With LANG and LC_NUMERIC apart the last two differ: the
        // program's locale has its name from LANG but its number symbols from LC_NUMERIC.
        function namedLocale(name) {
            return name === "" ? Qt.locale() : Qt.locale(name === "*" ? Qt.locale().name : name)
        }
        function localeLabel(name) {
            return name === "" ? "program's locale" : name === "*" ? "program's locale name" : name
        }

        function test_floatDialogInLocales_data() {
            var rows = [
                { tag: "English", locale: "en_US", shown: "2.50", typed: "3.75" },
                { tag: "decimal comma", locale: "de_DE", shown: "2,50", typed: "3,75" },
            ]
            for (var name of ["", "*"]) {
                var mark = namedLocale(name).decimalPoint
                rows.push({ tag: localeLabel(name), locale: name, shown: "2" + mark + "50", typed: "3" + mark + "75" })
            }
            return rows
        }

        function test_floatDialogInLocales(data) {
            var properties = { "value": 2.5, "max": 10 }
            if (data.locale !== "")
                properties.locale = namedLocale(data.locale)
            var dialog = make("qrc:///settings/FloatDialog.qml", properties)
            var input = field("valueField")
            compare(input.text, data.shown)
            verify(input.acceptableInput)
            input.forceActiveFocus()
            input.selectAll()
            keyClick(Qt.Key_Delete)
            input.insert(0, data.typed)
            verify(input.acceptableInput)
            keyClick(Qt.Key_Return)
            compare(dialog.value, 3.75, "read back in the dialog's locale")
        }

        function test_integerDialog() {
            var dialog = make("qrc:///settings/IntegerDialog.qml", { "value": 120, "max": 5000, "text": "Extrapolation" })
            compare(field("valueField").text, "120")
            compare(field("slider").value, 120)
            compare(field("caption").text, "Extrapolation")
            var slider = field("slider")
            mouseClick(slider, slider.width - 2, slider.height / 2)
            compare(dialog.value, 5000)
            compare(field("valueField").text, "5000")
        }

        // OK is disabled while the field holds a text out of range, so OK takes only what is shown.
        function test_numberDialogsTakeOnlyAnAcceptableText_data() {
            return [
                { tag: "whole number", source: "qrc:///settings/IntegerDialog.qml", properties: { "value": 120, "max": 5000 },
                  bad: "9999", good: "4321", value: 4321 },
                { tag: "decimal", source: "qrc:///settings/FloatDialog.qml",
                  properties: { "locale": Qt.locale("en_US"), "value": 2.5, "max": 10 }, bad: "12.5", good: "7.25", value: 7.25 }
            ]
        }
        function test_numberDialogsTakeOnlyAnAcceptableText(data) {
            var dialog = make(data.source, data.properties)
            var accepted = []
            dialog.accepted.connect(function() { accepted.push(dialog.value) })
            var input = field("valueField")
            var ok = dialog.footer.button(Dialog.Ok)
            verify(ok.enabled)
            input.forceActiveFocus()
            input.selectAll()
            for (var i = 0; i < data.bad.length; ++i)
                keyClick(data.bad.charAt(i))
            compare(input.text, data.bad)
            mouseClick(ok)
            verify(!ok.enabled)
            verify(dialog.opened)
            compare(accepted.length, 0)

            input.forceActiveFocus()
            input.selectAll()
            for (var j = 0; j < data.good.length; ++j)
                keyClick(data.good.charAt(j))
            verify(ok.enabled)
            mouseClick(ok)
            compare(accepted, [data.value])
        }

        // A thousand typed with a grouping character, in locales with and without that character as
        // their group separator: the field either refuses the text or takes it for the thousand it
        // shows; Return and OK never make it the 1 in front of the separator. Plain digits are a
        // thousand in every locale.
        function test_numberDialogsReadGroupedNumbers_data() {
            var rows = []
            var dialogs = [
                { name: "whole number", source: "qrc:///settings/IntegerDialog.qml" },
                { name: "decimal", source: "qrc:///settings/FloatDialog.qml" }
            ]
            // Where the character is the locale's decimal mark, the text is not a thousand at all.
            for (var dialog of dialogs) {
                for (var locale of ["", "*", "C", "en_US", "de_DE", "ru_RU"]) {
                    var decimalMark = namedLocale(locale).decimalPoint
                    for (var grouping of ["", ",", " ", "."]) {
                        if (dialog.name === "decimal" && grouping === decimalMark)
                            continue
                        rows.push({ tag: dialog.name + ", " + localeLabel(locale) + ", \"1" + grouping + "000\"",
                                    source: dialog.source, locale: locale, typed: "1" + grouping + "000" })
                    }
                }
            }
            return rows
        }
        function test_numberDialogsReadGroupedNumbers(data) {
            var properties = { "value": 7, "max": 5000 }
            if (data.locale !== "")
                properties.locale = namedLocale(data.locale)
            var dialog = make(data.source, properties)
            var accepted = []
            dialog.accepted.connect(function() { accepted.push(dialog.value) })
            var input = field("valueField")
            var ok = dialog.footer.button(Dialog.Ok)
            input.forceActiveFocus()
            input.selectAll()
            for (var i = 0; i < data.typed.length; ++i)
                keyClick(data.typed.charAt(i))
            if (!ok.enabled) {
                verify(data.typed !== "1000", "plain digits are refused")
                keyClick(Qt.Key_Return)
                mouseClick(ok)
                compare(dialog.value, 7, "an unacceptable text " + input.text + " is not read")
                verify(dialog.opened)
                compare(accepted, [])
                return
            }
            var shown = input.text
            keyClick(Qt.Key_Return)
            compare(dialog.value, 1000, "Return reads " + shown)
            compare(field("slider").value, 1000)
            mouseClick(ok)
            compare(accepted, [1000], "OK takes " + shown)
        }

        function test_cancelLeavesTheOpenerAlone() {
            root.openerValue = 7
            var dialog = make("qrc:///settings/IntegerDialog.qml", { "value": root.openerValue, "max": 100 })
            dialog.accepted.connect(function() { root.openerValue = dialog.value })
            var slider = field("slider")
            mouseClick(slider, slider.width - 2, slider.height / 2)
            compare(dialog.value, 100)
            dialog.reject()
            compare(root.openerValue, 7)
        }

        function test_authDialogAcceptsOnlyWithBothFields() {
            var dialog = make("qrc:///settings/AuthDialog.qml", {})
            var accepted = 0
            dialog.accepted.connect(function() { ++accepted })
            var ok = dialog.footer.button(Dialog.Ok)
            verify(!ok.enabled)
            dialog.login = "operator"
            dialog.password = "   "
            verify(!ok.enabled, "blanks count as nothing")
            keyClick(Qt.Key_Return)
            compare(accepted, 0, "Return does nothing while OK is disabled")
            verify(dialog.visible)
            dialog.password = "secret"
            verify(ok.enabled)
            keyClick(Qt.Key_Enter)
            compare(accepted, 1)
        }

        function test_valueEditDialogAcceptsOnReturn() {
            var dialog = make("qrc:///settings/ValueEditDialog.qml",
                              { "name": "Editor", "text": "12.5", "minValue": 0, "maxValue": 1000, "decimals": 1 })
            var accepted = 0
            dialog.accepted.connect(function() { ++accepted })
            compare(dialog.text, "12.5")
            keyClick(Qt.Key_Return)
            compare(accepted, 1)
        }

        function test_rangeAndTextDialogs() {
            var dialog = make("qrc:///settings/FloatRangeDialog.qml",
                              { "locale": Qt.locale("de_DE"), "first": 1.5, "second": 99.9, "max": 999.9 })
            compare(field("firstField").text, "1,50")
            compare(field("secondField").text, "99,90")
            dialog.close()
            tryVerify(function() { return root.dialog === null }, 5000)
            dialog = make("qrc:///settings/NetworkAddressDialog.qml", { "host": "10.0.0.5", "port": "8080" })
            compare(dialog.address, "10.0.0.5:8080")
        }
    }
}
