import QtQuick 2.15
import QtQuick.Controls 2.15

// A combo box over a list model whose entries carry a `value`.
ComboBox {
    id: box
    textRole: "text"

    // Selects the first entry whose value equals the given one (loosely), or entry 0.
    function setValue(value) {
        for (var i = 0; i < count; ++i) {
            if (model.get(i).value == value) {
                currentIndex = i
                return
            }
        }
        currentIndex = 0
    }
}
