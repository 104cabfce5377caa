import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Defaults.Fonts 1.0
import "../controls"

// The map plug-in for the next start. Accepting records the choice as "next" when it differs
// from the running plug-in, and drops "next" when it does not.
Dialog {
    id: dialog
    property var plugin: ({})
    property string selection: ""
    readonly property string current: plugin && plugin["current"] !== undefined ? plugin["current"] : ""
    readonly property bool hasNext: plugin && plugin["next"] !== undefined

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 450
    height: 240
    modal: true
    footer: DialogFooter { buttons: Dialog.Ok | Dialog.Cancel }

    function refresh() {
        footer.disabledButtons = hasNext || selection !== current ? Dialog.NoButton : Dialog.Ok
    }

    onSelectionChanged: refresh()
    onAboutToShow: refresh()
    Component.onCompleted: {
        selection = hasNext ? plugin["next"] : current
        refresh()
    }

    onAccepted: {
        var edited = {}
        for (var key in plugin)
            edited[key] = plugin[key]
        if (selection !== current)
            edited["next"] = selection
        else
            delete edited["next"]
        plugin = edited
    }

    ColumnLayout {
        anchors.fill: parent
        Label {
            text: qsTr("Select plugin")
            font: DefaultsFont.dialogHeader
        }
        ColumnLayout {
            ButtonGroup { id: group }
            Repeater {
                model: ["mapboxgl", "osm"]
                PlainRadioButton {
                    objectName: "plugin_" + modelData
                    text: modelData
                    ButtonGroup.group: group
                    checked: dialog.selection === modelData
                    onClicked: dialog.selection = modelData
                }
            }
        }
        Item { Layout.fillHeight: true }
        Label {
            objectName: "restartWarning"
            Layout.fillWidth: true
            text: qsTr("Changes you made will be applied after application restart")
            color: "red"
            font: DefaultsFont.dialogText
            wrapMode: Text.Wrap
            visible: dialog.selection !== dialog.current
        }
    }
}
