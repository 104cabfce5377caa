import QtQuick 2.15
import QtQuick.Controls 2.15
import "../controls"

// A combo box of the clock: its entries are the numbers from 0 with two digits.
ComboBox {
    id: box
    implicitWidth: 72
    implicitHeight: 36
    displayText: twoDigits(currentIndex)

    function twoDigits(value) {
        return value < 10 ? "0" + value : String(value)
    }

    delegate: ItemDelegate {
        id: entry
        width: box.width
        height: 36
        text: box.twoDigits(index)
        highlighted: box.highlightedIndex === index
        contentItem: ControlText { control: entry }
    }
}
