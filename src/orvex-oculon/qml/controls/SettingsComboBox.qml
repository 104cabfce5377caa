import QtQuick 2.15
import QtQuick.Controls 2.15
import Defaults.Color 1.0
import Settings.Font 1.0

// The flat combo box of the settings pages, over a list model with the roles `name` and `value`.
ComboBox {
    id: box
    property real itemListWidth: width

    // Selects the first entry whose value equals the given one loosely (back-end enumerations
    // arrive as numbers), or entry 0.
    function setValue(value) {
        for (var i = 0; i < count; ++i) {
            if (model.get(i).value == value) {
                currentIndex = i
                return
            }
        }
        currentIndex = 0
    }

    // Selects the first entry whose role `key` is strictly equal to value, or entry 0.
    function setItem(key, value) {
        for (var i = 0; i < count; ++i) {
            if (model.get(i)[key] === value) {
                currentIndex = i
                return
            }
        }
        currentIndex = 0
    }

    textRole: "name"
    flat: true
    hoverEnabled: true
    font: SettingsFont.parameterValue

    contentItem: Text {
        leftPadding: 2
        textFormat: Text.PlainText
        text: box.displayText
        font: box.font
        color: DefaultsColor.textColor
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        clip: true
    }

    background: Rectangle {
        implicitWidth: 120
        implicitHeight: 18
        radius: 2
        color: DefaultsColor.clickableBackground(box.pressed, box.hovered)
    }

    delegate: ItemDelegate {
        id: entry
        width: box.itemListWidth
        height: 30
        hoverEnabled: true
        highlighted: box.highlightedIndex === index
        text: model.name
        font: box.font
        contentItem: ControlText { control: entry }
        background: Rectangle {
            color: DefaultsColor.clickableBackground(parent.pressed, parent.hovered || parent.highlighted)
        }
    }

    popup: Popup {
        y: box.height - 1
        width: box.itemListWidth
        implicitHeight: contentItem.implicitHeight
        padding: 0
        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: box.popup.visible ? box.delegateModel : null
            currentIndex: box.highlightedIndex
            ScrollIndicator.vertical: ScrollIndicator {}
        }
    }
}
