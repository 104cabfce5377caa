import QtQuick 2.15
import QtQuick.Controls.Material 2.15
import Settings.Layout 1.0

// The saved-view menu: save a new view, replace one, or rename and delete views.
Rectangle {
    id: menu
    signal saveRequest()
    signal changeRequest()
    signal editRequest()

    property bool hasViews: mapDisplaySettingsModel.rowCount() > 0

    width: SettingsLayout.displaySettingsMenuWidth
    height: column.height
    z: 2
    visible: false
    color: Material.backgroundColor

    Connections {
        target: mapDisplaySettingsModel
        function onModelChanged() {
            menu.hasViews = mapDisplaySettingsModel.rowCount() > 0
        }
    }

    Column {
        id: column
        MapDisplaySettingsMenuEntry {
            objectName: "saveNewViewEntry"
            text: qsTr("Save new view")
            onClicked: menu.saveRequest()
        }
        MapDisplaySettingsMenuEntry {
            objectName: "replaceViewEntry"
            text: qsTr("Replace existing view")
            visible: menu.hasViews
            onClicked: menu.changeRequest()
        }
        MapDisplaySettingsMenuEntry {
            objectName: "editViewsEntry"
            text: qsTr("Rename/delete view")
            visible: menu.hasViews
            onClicked: menu.editRequest()
        }
    }
}
