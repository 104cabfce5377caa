import QtQuick 2.15
import QtQuick.Controls 2.15
import Settings.Font 1.0

// A combo box that shows a prefix and a postfix around each entry's name.
ComboBox {
    id: box
    property string prefix: ""
    property string postfix: ""
    // What the closed box shows.
    readonly property string shownText: currentIndex < 0 ? "undefined" : prefix + displayText + postfix

    font: SettingsFont.parameterValue

    delegate: ItemDelegate {
        width: box.width
        highlighted: box.highlightedIndex === index
        contentItem: Text {
            textFormat: Text.PlainText
            text: box.prefix + (modelData && modelData.name !== undefined ? modelData.name : "") + box.postfix
            font: box.font
            opacity: 0.6
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
    }

    contentItem: Text {
        objectName: "shownText"
        textFormat: Text.PlainText
        text: box.shownText
        font: box.font
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Item {}
}
