import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

TextField {
    Layout.preferredWidth: 80
    selectByMouse: true
    validator: DoubleValidator {
        bottom: dialog.min
        top: dialog.max
        decimals: 2
        notation: DoubleValidator.StandardNotation
        locale: dialog.locale.name
    }
}
