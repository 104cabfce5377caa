import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15

// The text of a button, menu entry or list row, shown as it is: names from devices, files and
// the operator may look like markup, which the controls' own labels would read and whose
// pictures they would load. The control that holds it as its content item is `control`.
Label {
    required property Item control

    text: control.text
    textFormat: Text.PlainText
    font: control.font
    color: control.enabled ? control.Material.foreground : control.Material.hintTextColor
    elide: Text.ElideRight
    verticalAlignment: Text.AlignVCenter
}
