import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Oculon.Types 1.0
import Defaults.String 1.0
import Settings.Layout 1.0
import Settings.Font 1.0
import "../controls"
import "qrc:/Dialogs.js" as Dialog
import "qrc:/Converters.js" as Converter

// A probe setting picked from a list: its entries are filled once, its current entry follows
// the probe's value, and a pick is written to the probe.
SettingsComboBox {
    id: box
    property var probe: null
    property string setting: ""
    property var items: []
    property var textOf: function(item) { return String(item) }
    readonly property var probeValue: probe ? probe[setting] : undefined
    readonly property var pickedValue: currentIndex >= 0 && currentIndex < count ? model.get(currentIndex).value
                                                                                     : undefined
    function indexOfValue() {
        if (probeValue === undefined)
            return -1
        for (var i = 0; i < items.length; ++i) {
            if (Number(items[i]) === Number(probeValue))
                return i
        }
        return -1
    }
    Layout.fillWidth: true
    model: ListModel {}
    currentIndex: indexOfValue()
    Component.onCompleted: {
        for (var i = 0; i < items.length; ++i)
            model.append({ "name": textOf(items[i]), "value": Number(items[i]) })
        currentIndex = Qt.binding(indexOfValue)
    }
    onActivated: {
        if (probe)
            probe[setting] = items[index]
        // A refused value comes back through the probe: the box follows it again.
        currentIndex = Qt.binding(indexOfValue)
    }
}
