import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Defaults.Fonts 1.0
import Settings.Font 1.0
import Settings.Layout 1.0
import "qrc:/Dialogs.js" as Dialog

// The agent's release type and development switches, for service mode.
ControllerTab {
    id: tab
    name: "development"
    implicitHeight: column.implicitHeight
    property bool videoSettingsVisible: true
    property bool releaseTypeChangedOnController: true
    property bool stopUpdateReleaseType: false
    property bool stopUpdateVideoRecord: false
    readonly property var releaseTypes: ["stable", "unstable", "develop"]
    readonly property var switches: [vpnSwitch, sshSwitch, sambaSwitch, webSwitch, videoSwitch, portSwitch]
    // The confirmation while it is open.
    property QtObject confirmation: null

    function setButtonsEnabled(enabled) {
        releaseBox.enabled = enabled
        for (var i = 0; i < switches.length; ++i)
            switches[i].enabled = enabled
    }

    function startDataRequest() {
        controllersHelper.startDevelopmentDataRequest(currentDevice)
    }

    function refreshReleaseType() {
        var mode = modelHelper.controller["developer_mode"]
        // Nothing to show before the agent first answers.
        if (mode === undefined || mode === "")
            return
        var row = releaseTypes.indexOf(mode)
        if (row < 0) {
            console.error("Unknown 'releaseType' value: " + mode)
            return
        }
        if (row !== releaseBox.currentIndex) {
            releaseTypeChangedOnController = true
            releaseBox.currentIndex = row
        }
    }

    function refresh() {
        if (!stopUpdateReleaseType)
            refreshReleaseType()
        var development = modelHelper.controller["development"] || {}
        vpnSwitch.checked = development["vpn"] === true
        sshSwitch.checked = development["ssh"] === true
        sambaSwitch.checked = development["samba"] === true
        webSwitch.checked = development["camera_web_interface"] === true
        portSwitch.checked = development["port_filtering"] !== true
        if (!stopUpdateVideoRecord)
            videoSwitch.checked = development["video_record"] === true
    }

    function confirm(question, yes, no) {
        var owner = typeof mainWindow !== "undefined" && mainWindow ? mainWindow : tab
        var dialog = Dialog.createDialog(owner, "qrc:///controls/ConfirmationDialog.qml",
                                         { "question": question, "questionFont": DefaultsFont.dialogText })
        dialog.accepted.connect(yes)
        dialog.rejected.connect(no)
        confirmation = dialog
        dialog.open()
    }

    function releaseTypeSelected() {
        if (releaseTypeChangedOnController) {
            releaseTypeChangedOnController = false
            return
        }
        var type = releaseTypes[releaseBox.currentIndex]
        stopUpdateReleaseType = true
        confirm(qsTr("Change the release type to '%1'?").arg(type) + "\n\n" + qsTr("Controller will be upgraded."),
                function() {
                    tab.runCommand(qsTr("Controller mode has been changed. Upgrading controller..."))
                    controllersHelper.setDeveloperMode(tab.currentDevice, type)
                },
                function() {
                    tab.stopUpdateReleaseType = false
                    tab.refreshReleaseType()
                })
    }

    function videoRecordToggled() {
        var on = videoSwitch.checked
        stopUpdateVideoRecord = true
        confirm((on ? qsTr("Turn on") : qsTr("Turn off")) + qsTr(" video record?") + "\n\n"
                + qsTr("zydo-detector will be restarted."),
                function() {
                    tab.runCommand(qsTr("Restarting zydo-detector service..."))
                    controllersHelper.setVideoRecordEnabled(tab.currentDevice, on)
                },
                function() {
                    videoSwitch.checked = !on
                    tab.stopUpdateVideoRecord = false
                })
    }

    Connections {
        target: controllersModel
        // The tab fetches once and then leaves the agent alone; polling goes on only in other tabs.
        function onDataChanged() {
            tab.refresh()
            if (tab.shown)
                controllersHelper.stopDataRequest()
        }
    }

    Connections {
        target: tab.commandStatusDialog
        function onClosed() {
            tab.modelHelper.update()
            tab.stopUpdateReleaseType = false
            tab.stopUpdateVideoRecord = false
        }
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: SettingsLayout.sectionMargin

        SectionLabel { text: qsTr("Release type") }
        ComboBox {
            id: releaseBox
            objectName: "releaseTypeBox"
            model: tab.releaseTypes
            editable: false
            Layout.leftMargin: SettingsLayout.sideMargin
            Layout.preferredWidth: SettingsLayout.parameterValueWidth
            onCurrentIndexChanged: tab.releaseTypeSelected()
        }
        SectionLabel { text: qsTr("Services") }
        GridLayout {
            columns: 3
            columnSpacing: 20
            Layout.leftMargin: SettingsLayout.sideMargin
            Switch {
                id: vpnSwitch
                objectName: "vpnSwitch"
                text: qsTr("VPN")
                onToggled: controllersHelper.setVpnEnabled(tab.currentDevice, checked)
            }
            Switch {
                id: sshSwitch
                objectName: "sshSwitch"
                text: qsTr("SSH")
                onToggled: controllersHelper.setSshEnabled(tab.currentDevice, checked)
            }
            Switch {
                id: sambaSwitch
                objectName: "sambaSwitch"
                text: qsTr("SAMBA")
                onToggled: controllersHelper.setSambaEnabled(tab.currentDevice, checked)
            }
        }
        SectionLabel { text: qsTr("Video"); visible: tab.videoSettingsVisible }
        Switch {
            id: webSwitch
            objectName: "cameraWebSwitch"
            text: qsTr("Camera web interface")
            visible: tab.videoSettingsVisible
            Layout.leftMargin: SettingsLayout.sideMargin
            onToggled: controllersHelper.setCameraWebInterfaceEnabled(tab.currentDevice, checked)
        }
        Switch {
            id: videoSwitch
            objectName: "videoRecordSwitch"
            text: qsTr("Video record")
            visible: tab.videoSettingsVisible
            Layout.leftMargin: SettingsLayout.sideMargin
            onToggled: tab.videoRecordToggled()
        }
        SectionLabel { text: qsTr("Firewall") }
        Switch {
            id: portSwitch
            objectName: "portAccessSwitch"
            text: qsTr("Port access")
            Layout.leftMargin: SettingsLayout.sideMargin
            Layout.bottomMargin: SettingsLayout.bottomMargin
            // Access on means filtering off.
            onToggled: controllersHelper.setPortFilteringEnabled(tab.currentDevice, !checked)
        }
    }

    Component.onCompleted: refresh()
}
