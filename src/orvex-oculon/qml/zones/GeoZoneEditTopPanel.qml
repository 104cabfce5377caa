import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Layouts 1.15

// The bar over the map while a zone is reshaped: drop or apply the changes.
Pane {
    id: bar
    signal cancel()
    signal apply()
    height: 40
    opacity: 0.8
    padding: 4
    background: Rectangle { radius: 10; color: "white" }

    RowLayout {
        anchors.fill: parent
        GeoZoneEditTopPanelButton {
            objectName: "cancelChangesButton"
            Layout.fillHeight: true
            text: qsTr("Cancel changes")
            materialColor: Material.Red
            onClicked: bar.cancel()
        }
        GeoZoneEditTopPanelButton {
            objectName: "applyChangesButton"
            Layout.fillHeight: true
            text: qsTr("Apply changes")
            materialColor: Material.Green
            onClicked: bar.apply()
        }
    }
}
