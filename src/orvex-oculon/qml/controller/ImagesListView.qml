import QtQuick 2.15
import QtQuick.Controls 2.15
import Defaults.Color 1.0
import "../controls"

// The container images of a controller: one elided name per row, the current row marked.
ListView {
    id: list
    property int modelDataHash: 0

    clip: true
    model: ListModel {}
    ScrollIndicator.vertical: ScrollIndicator {}

    delegate: ItemDelegate {
        id: row
        width: list.width
        height: 30
        background: Rectangle {
            color: row.ListView.isCurrentItem ? DefaultsColor.pressedColor
                                              : DefaultsColor.clickableBackground(row.pressed, row.hovered)
        }
        contentItem: Label {
            id: label
            textFormat: Text.PlainText
            text: model.name
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
        PlainToolTip {
            visible: row.hovered && label.truncated
            delay: 1000
            text: model.name
        }
        onClicked: list.currentIndex = index
    }
}
