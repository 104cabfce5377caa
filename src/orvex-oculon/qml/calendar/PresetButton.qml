import QtQuick 2.15
import "../controls"

// A preset button of the range dialog; its text is the translated preset name.
FlatTextButton {
    property string preset
    objectName: "preset " + preset
    implicitWidth: 150
    implicitHeight: 36
    text: qsTranslate("DateRangeDialog", preset)
}
