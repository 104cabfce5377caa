import QtQuick 2.15
import "../maps"

// Copy, paste and apply-to-all buttons for one kind of physical zone data; `postfix` names it in
// the tooltips.
Row {
    id: panel
    property string postfix: ""
    signal copy()
    signal paste()
    signal apply()

    MapButton {
        objectName: "copyButton"
        icon.source: "qrc:///icons/copy.svg"
        toolTipText: qsTr("Copy data from ") + panel.postfix
        onClicked: panel.copy()
    }
    MapButton {
        objectName: "pasteButton"
        icon.source: "qrc:///icons/paste.svg"
        toolTipText: qsTr("Paste data to ") + panel.postfix
        onClicked: panel.paste()
    }
    MapButton {
        objectName: "applyButton"
        icon.source: "qrc:///icons/apply.svg"
        toolTipText: qsTr("Apply data to all ") + panel.postfix
        onClicked: panel.apply()
    }
}
