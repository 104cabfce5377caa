import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15

// A combo box whose entries show their texts as they are: entries named by devices, files and the
// operator may look like markup, which the style's entries would read. The chosen entry shows in
// the style's text field, which reads no markup.
ComboBox {
    id: box

    // The style's entry with a label of its own.
    delegate: MenuItem {
        id: entry
        width: ListView.view.width
        text: box.textRole ? (Array.isArray(box.model) ? modelData[box.textRole] : model[box.textRole]) : modelData
        Material.foreground: box.currentIndex === index ? ListView.view.contentItem.Material.accent
                                                        : ListView.view.contentItem.Material.foreground
        // The box goes first when both go while the list is open.
        highlighted: box !== null && box.highlightedIndex === index
        hoverEnabled: box.hoverEnabled
        contentItem: ControlText { control: entry }
    }
}
