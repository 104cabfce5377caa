import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Layouts 1.15
import Oculon.Types 1.0
import Defaults.Icon 1.0
import Settings.Font 1.0
import Settings.Layout 1.0
import "../../controls"
import "qrc:/Converters.js" as Converter

// The head of the archive settings: back, title and close; the page's icon and texts; the login
// and connection states of the archive.
Pane {
    id: header
    property string primaryText: ""
    property string secondaryText: ""
    property url iconPath
    property bool topLevel: true
    signal back()
    signal close()

    readonly property var connection: typeof archivePlayer !== "undefined" && archivePlayer ? archivePlayer.connection : null
    readonly property int connectionState: connection ? connection.connectionState : ConnectionState.DISCONNECTED
    readonly property int authenticationState: connection ? connection.authenticationState
                                                          : DeviceAuthenticationState.UNDEFINED

    padding: 0

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            spacing: 0
            ToolButton {
                objectName: "backButton"
                visible: !header.topLevel
                hoverEnabled: true
                Layout.preferredWidth: DefaultsIcon.large
                Layout.preferredHeight: DefaultsIcon.large
                Layout.margins: SettingsLayout.headerMargin
                icon.source: "qrc:///icons/back.svg"
                icon.color: "transparent"
                padding: 0
                onClicked: header.back()
            }
            Label {
                objectName: "titleLabel"
                text: qsTr("Settings")
                font: SettingsFont.headerTitle
                Layout.fillWidth: true
                Layout.margins: SettingsLayout.headerMargin
                Layout.leftMargin: header.topLevel ? DefaultsIcon.large + 3 * SettingsLayout.headerMargin
                                                   : SettingsLayout.headerMargin
            }
            ToolButton {
                objectName: "closeButton"
                Layout.margins: SettingsLayout.headerMargin
                icon.source: "qrc:///icons/close.svg"
                icon.color: "transparent"
                padding: 0
                onClicked: header.close()
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.bottomMargin: 10
            spacing: 0
            Image {
                objectName: "pageIcon"
                Layout.preferredWidth: DefaultsIcon.huge
                Layout.preferredHeight: DefaultsIcon.huge
                Layout.leftMargin: SettingsLayout.sideMargin
                Layout.rightMargin: 10
                sourceSize: DefaultsIcon.hugeSize
                source: header.iconPath
            }
            ColumnLayout {
                spacing: 0
                Label {
                    objectName: "primaryText"
                    textFormat: Text.PlainText
                    text: header.primaryText
                    font: SettingsFont.headerPrimaryText
                }
                Label {
                    objectName: "secondaryText"
                    textFormat: Text.PlainText
                    text: header.secondaryText
                    font: SettingsFont.headerSecondaryText
                    color: Material.color(Material.Grey)
                }
            }
            Item { Layout.fillWidth: true }
            // Side by side: icons this small would hide each other if they overlapped.
            StateIcon {
                objectName: "authenticationIcon"
                Layout.leftMargin: 0
                source: "qrc:///icons/account.svg"
                color: Converter.deviceAuthStateColor(header.authenticationState)
                toolTipText: DeviceAuthenticationState.toDisplayString(header.authenticationState)
            }
            StateIcon {
                objectName: "connectionIcon"
                Layout.leftMargin: 10
                Layout.rightMargin: SettingsLayout.sideMargin
                source: "qrc:///icons/network.svg"
                color: Converter.connectionStateColor(header.connectionState)
                toolTipText: ConnectionState.toDisplayString(header.connectionState)
            }
        }
    }
}
