import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Validators 1.0
import "../js/LocaleNumbers.js" as LocaleNumbers

// A bound of the range dialog, typed in the dialog's locale.
TextField {
    // The number the text is in the dialog's locale, or NaN for a text that locale does not read as
    // a number from the dialog's min to its max.
    function typedValue() {
        return LocaleNumbers.readWithin(dialog.locale, text, dialog.min, dialog.max)
    }
    // Whether the text is a bound the dialog takes as shown.
    readonly property bool typedAcceptable: acceptableInput && !isNaN(typedValue())

    Layout.preferredWidth: 80
    selectByMouse: true
    // The field accepts a text by the dialog's own locale, the one that shows and reads it.
    validator: LocaleDoubleValidator {
        bottom: dialog.min
        top: dialog.max
        decimals: 2
        notation: DoubleValidator.StandardNotation
        locale: dialog.locale
    }
}
