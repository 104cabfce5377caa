import QtQuick 2.15
import QtQuick.Controls 2.15
import Settings.Layout 1.0

// Stands in for the controller administration page until that page is supplied.
ContentTemplate {
    implicitHeight: 120
    Label {
        objectName: "controllerTitle"
        anchors.fill: parent
        anchors.margins: SettingsLayout.sideMargin
        text: qsTr("Controller")
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
