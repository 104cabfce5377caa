import QtQuick 2.15
import QtQuick.Controls.Material 2.15
import Oculon.Models 1.0
import Settings.Layout 1.0

// The saved views: a click restores one (RESTORE) or overwrites it with the map's view (SAVE).
Rectangle {
    id: list
    enum DisplaySettingsAction {
        RESTORE,
        SAVE
    }
    property int currentAction: MapDisplaySettingsList.DisplaySettingsAction.RESTORE
    property int count: mapDisplaySettingsModel.rowCount()

    // Emitted with the view's map ("name", "zoom", "bearing", ...) on a click.
    signal restoreRequest(var view)
    signal saveRequest(string name)

    width: SettingsLayout.displaySettingsMenuWidth
    height: SettingsLayout.displaySettingsMenuItemHeight * count
    z: 2
    visible: false
    color: Material.backgroundColor

    Connections {
        target: mapDisplaySettingsModel
        function onModelChanged() {
            list.count = mapDisplaySettingsModel.rowCount()
        }
    }

    ListView {
        objectName: "viewList"
        anchors.fill: parent
        interactive: false
        model: mapDisplaySettingsModel
        delegate: MapDisplaySettingsMenuEntry {
            // Empty while a removed row's delegate goes.
            readonly property var view: model.view ? model.view : ({ "name": "" })
            text: view.name
            onClicked: {
                if (list.currentAction === MapDisplaySettingsList.DisplaySettingsAction.SAVE)
                    list.saveRequest(view.name)
                else
                    list.restoreRequest(view)
            }
        }
    }
}
