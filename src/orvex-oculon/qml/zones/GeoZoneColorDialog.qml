import QtQuick 2.15
import QtQuick.Dialogs 1.3

// The zone colour chooser; closed once hidden, so that the dialog factory destroys it.
ColorDialog {
    id: dialog
    signal closed()
    title: qsTr("Choose zone color")
    modality: Qt.WindowModal
    onVisibleChanged: {
        if (!visible)
            closed()
    }
}
