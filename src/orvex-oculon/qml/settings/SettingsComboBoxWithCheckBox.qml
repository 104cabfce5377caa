import QtQuick 2.15
import QtQuick.Controls 2.15
import Defaults.Color 1.0
import Defaults.Fonts 1.0
import "../controls"

// A multiple choice over a list model with the roles name, key and ischecked; it shows the
// checked names joined by ", ".
SettingsComboBox {
    id: box
    signal selectionChanged()
    property string selectedText: getSelectedNames(model)

    function getSelectedNames(list) {
        var names = []
        for (var i = 0; list && i < list.count; ++i) {
            if (list.get(i).ischecked)
                names.push(list.get(i).name)
        }
        return names.join(", ")
    }

    function getSelectedKeys() {
        var keys = []
        for (var i = 0; i < model.count; ++i) {
            if (model.get(i).ischecked)
                keys.push(model.get(i).key)
        }
        return keys
    }

    function refresh() {
        selectedText = getSelectedNames(model)
    }

    function selectAll() {
        for (var i = 0; i < model.count; ++i)
            model.setProperty(i, "ischecked", true)
        refresh()
        selectionChanged()
    }

    displayText: selectedText

    delegate: CheckDelegate {
        id: entry
        width: box.itemListWidth
        height: 32
        text: model.name
        font: DefaultsFont.dialogText
        checked: model.ischecked
        contentItem: ControlText {
            control: entry
            leftPadding: entry.mirrored ? entry.indicator.width + entry.spacing : 0
            rightPadding: entry.mirrored ? 0 : entry.indicator.width + entry.spacing
        }
        background: Rectangle {
            color: DefaultsColor.clickableBackground(parent.pressed || model.ischecked,
                                                     parent.hovered || model.ischecked)
        }
        onClicked: {
            box.model.setProperty(index, "ischecked", !model.ischecked)
            box.refresh()
            box.selectionChanged()
        }
    }
}
