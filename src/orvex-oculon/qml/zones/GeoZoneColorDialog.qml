import QtQuick 2.15
import QtQuick.Dialogs 1.3

// The zone colour chooser; closed once hidden, so that the dialog factory destroys it.
ColorDialog {
    id: dialog
    signal closed()
    // The dialog reports each change of its visibility twice; closed() follows the first report only.
    property bool shown: false
    title: qsTr("Choose zone color")
    modality: Qt.WindowModal
    onVisibleChanged: {
        if (visible === shown)
            return
        shown = visible
        if (!visible)
            closed()
    }
}
