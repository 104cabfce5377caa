import QtQuick 2.15
import QtQuick.Layouts 1.15

// The archive settings' main menu.
ContentTemplate {
    id: page
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        width: page.width
        spacing: 0
        Repeater {
            model: ["connection", "sources", "controllerContent"]
            NavigationItem {
                Layout.fillWidth: true
                key: modelData
                onClicked: page.forward(key)
            }
        }
    }
}
