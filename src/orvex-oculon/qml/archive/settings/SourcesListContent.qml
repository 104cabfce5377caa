import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Oculon.Types 1.0
import Defaults.Color 1.0
import Defaults.Fonts 1.0
import Defaults.Icon 1.0
import Settings.Layout 1.0
import "../../controls"
import "qrc:/Converters.js" as Converter
import "qrc:/Dialogs.js" as Dialogs

// The archive's data sources: removed by their rows' bins, added by the row below.
ContentTemplate {
    id: page
    readonly property var connection: typeof archivePlayer !== "undefined" && archivePlayer ? archivePlayer.connection : null
    readonly property color stateColor: Converter.connectionStateColor(connection ? connection.connectionState
                                                                                  : ConnectionState.DISCONNECTED)
    implicitHeight: column.implicitHeight

    function removeSource(id) {
        var dialog = Dialogs.createDialog(page, "qrc:///controls/ConfirmationDialog.qml", {
            "question": qsTr("Do you want to remove source?"),
            "questionFont": DefaultsFont.dialogText
        })
        dialog.accepted.connect(function() { archiveSourceManager.removeSource(id) })
        dialog.open()
        return dialog
    }

    function addSource() {
        var dialog = Dialogs.createDialog(page, "qrc:///archive/settings/AddSourceDialog.qml",
                                          {"dialogTitle": qsTr("New source")})
        dialog.accepted.connect(function() {
            var auth = dialog.getAuth()
            archiveSourceManager.addSource("", dialog.getArchiveHost(), auth.login, auth.password)
        })
        dialog.open()
        return dialog
    }

    ColumnLayout {
        id: column
        width: page.width
        spacing: 0

        ListView {
            id: list
            objectName: "sourcesList"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.max(200, (page.maxAllowedHeight > 0 ? page.maxAllowedHeight : 400)
                                             - addRow.height - footer.height)
            clip: true
            model: typeof archiveSourceModel !== "undefined" ? archiveSourceModel : null
            ScrollIndicator.vertical: ScrollIndicator {}
            delegate: AbstractButton {
                id: row
                objectName: "source_" + model.id
                width: list.width
                height: SettingsLayout.navigationHeight
                hoverEnabled: true
                background: Rectangle { color: DefaultsColor.clickableBackground(row.pressed, row.hovered) }
                contentItem: RowLayout {
                    spacing: 0
                    ColoredIcon {
                        objectName: "sourceIcon"
                        Layout.preferredWidth: DefaultsIcon.large
                        Layout.preferredHeight: DefaultsIcon.large
                        Layout.leftMargin: SettingsLayout.sideMargin
                        sourceSize: DefaultsIcon.largeSize
                        source: "qrc:///icons/radar.svg"
                        color: page.stateColor
                    }
                    ColumnLayout {
                        spacing: 0
                        Layout.fillWidth: true
                        Label {
                            Layout.fillWidth: true
                            Layout.leftMargin: 10
                            textFormat: Text.PlainText
                            text: model.name
                            font.pixelSize: 16
                            elide: Text.ElideRight
                        }
                        Label {
                            Layout.leftMargin: 10
                            textFormat: Text.PlainText
                            text: model.host
                            font.pixelSize: 14
                        }
                    }
                    FlatIconButton {
                        objectName: "removeSourceButton"
                        Layout.rightMargin: SettingsLayout.sideMargin
                        icon.source: "qrc:///icons/trash_bin.svg"
                        toolTipText: qsTr("Remove source")
                        onClicked: page.removeSource(model.id)
                    }
                }
            }
        }

        Delimiter {
            id: footer
            Layout.fillWidth: true
        }

        NavigationItem {
            id: addRow
            Layout.fillWidth: true
            key: "addSource"
            onClicked: page.addSource()
        }
    }
}
