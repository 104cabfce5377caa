import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Oculon.Types 1.0
import Defaults.String 1.0
import Settings.Layout 1.0
import Settings.Font 1.0
import "../controls"
import "qrc:/Dialogs.js" as Dialog
import "qrc:/Converters.js" as Converter

// The radar of one device: its connection, the probe settings with their synchronisation, and
// the calibration (model, position and physical zone wizards, frequency scan, classifier).
// Everything shown comes from the page's own radar adapter; every edit goes to it at once.
ContentTemplate {
    id: page
    implicitHeight: column.implicitHeight

    // Obtained once: the page owns this adapter. A page without one shows only covers.
    readonly property var radar: getCurrentRadar()
    readonly property var probe: radar ? radar.probe : null
    readonly property var probeSyncState: radar ? radar.probeSyncState : null
    readonly property bool monitoringMode: radar ? radar.general.monitoringMode : false
    readonly property alias enabler: enabler

    readonly property var frequencies: [Frequency.FREQ_5640, Frequency.FREQ_5658, Frequency.FREQ_5676,
        Frequency.FREQ_5694, Frequency.FREQ_5712, Frequency.FREQ_5730, Frequency.FREQ_5748, Frequency.FREQ_5766,
        Frequency.FREQ_5784, Frequency.FREQ_5802, Frequency.FREQ_5820, Frequency.FREQ_5838, Frequency.FREQ_5856,
        Frequency.FREQ_5874, Frequency.FREQ_5892, Frequency.FREQ_5910]
    readonly property var sensitivities: [Sensitivity.LEVEL_0, Sensitivity.LEVEL_1, Sensitivity.LEVEL_2,
        Sensitivity.LEVEL_3, Sensitivity.MANUAL]
    readonly property var thresholdControls: [ThresholdControl.AUTO, ThresholdControl.MANUAL]

    QtObject {
        id: enabler
        property int connectionState: DeviceConnectionState.DISCONNECTED
        property int authenticationState: DeviceAuthenticationState.UNDEFINED

        readonly property bool deviceEnabled: page.radar !== null
                                              && connectionState === DeviceConnectionState.CONNECTED
        readonly property bool deviceAuthenticated: authenticationState === DeviceAuthenticationState.SUCCESS
        readonly property bool deviceModifiable: deviceEnabled && deviceAuthenticated
        readonly property bool radarKnown: page.radar !== null && Number(page.radar.general.model) !== Model.UNKNOWN
        readonly property bool calibrationEnabled: radarKnown && deviceModifiable
        readonly property bool parametersEnabled: !page.monitoringMode && calibrationEnabled
        // No telemetry yet counts as no failure.
        readonly property bool radarEnabled: deviceEnabled && radarKnown
                                             && Number(page.radar.connection.connectionState) === ConnectionState.CONNECTED
                                             && Number(page.radar.telemetry.condition) !== UnitCondition.FAILURE
        readonly property bool serviceModeEnabled: typeof serviceMode !== "undefined" && serviceMode === "enabled"
    }

    function known(state) {
        return state !== undefined && Number(state) !== SynchronizationState.UNKNOWN
    }
    // A control stands in its cell only while its setting is known to be in step.
    function controlShown(state) {
        return enabler.deviceEnabled && known(state)
    }
    function syncState(name) {
        return probeSyncState ? probeSyncState[name] : SynchronizationState.UNKNOWN
    }

    function updateConnectionState() {
        if (radar)
            enabler.connectionState = deviceHelper.connectionState(deviceUid())
    }
    function updateAuthenticationState() {
        if (radar)
            enabler.authenticationState = deviceHelper.authenticationState(deviceUid())
    }

    Component.onCompleted: {
        updateConnectionState()
        updateAuthenticationState()
    }

    // A change of any device makes the page read its own device's state again.
    Connections {
        target: typeof deviceHelper !== "undefined" ? deviceHelper : null
        function onConnectionStateChanged() { page.updateConnectionState() }
        function onAuthenticationStateChanged() { page.updateAuthenticationState() }
        function onOperationResultReceived(uid, operation, code) { resultDialog.reportResult(uid, code) }
    }

    function dialogOwner() {
        return typeof mainWindow !== "undefined" && mainWindow ? mainWindow : page
    }
    // Creates and opens a dialog over the main window; a document that cannot be made throws.
    function openDialog(source, properties) {
        var dialog = Dialog.createDialog(dialogOwner(), source, properties)
        dialog.open()
        return dialog
    }

    function addressText() {
        var address = radar ? radar.connection.address : undefined
        if (!address || !(address["port"] > 0) || !address["host"])
            return DefaultsString.notSet
        return address["host"] + ":" + address["port"] + (monitoringMode ? "\n" + qsTr("(monitoring mode)") : "")
    }

    function positionText() {
        var coord = radar ? radar.position.coord : undefined
        if (!coord || !coord.isValid)
            return DefaultsString.notSet
        var text = coord.toString()
        var first = text.indexOf(", ")
        if (first >= 0)
            text = text.substring(0, first) + "\n" + text.substring(first + 2)
        var next = text.indexOf(",")
        return next >= 0 ? text.substring(0, next) : text
    }

    function workzoneText() {
        var workzone = radar ? radar.workzone : null
        if (!workzone || workzone.zonesCount <= 0)
            return DefaultsString.notSet
        return qsTr("%n sector(s)", "", workzone.sectorsCount) + ", " + qsTr("%n zone(s)", "", workzone.zonesCount)
    }

    function classifierText() {
        var name = radar ? radar.general.classifierName : ""
        return name ? name : qsTr("Setup")
    }

    function editNumber(property, caption, max) {
        var properties = { "value": probe[property], "text": caption }
        if (max !== undefined)
            properties["max"] = max
        var dialog = openDialog("qrc:///settings/IntegerDialog.qml", properties)
        dialog.accepted.connect(function() {
            if (page.probe)
                page.probe[property] = dialog.value
        })
        return dialog
    }

    function openPositionWizard() {
        var workzone = radar.workzone
        return openDialog("qrc:///calibration/PositionWizard.qml", {
            "deviceUid": deviceUid(), "radarPosition": radar.position,
            "radarRange": Math.max(workzone.zoneModel.maximalRange(), workzone.range)
        })
    }
    function openPhyzoneWizard() {
        return openDialog("qrc:///calibration/PhyzoneWizard.qml",
                          { "deviceUid": deviceUid(), "radarPosition": radar.position })
    }
    function openScan() {
        return openDialog("qrc:///freqscanner/FreqScanDialog.qml",
                          { "uid": deviceUid(), "scanEnable": enabler.radarEnabled })
    }
    function openClassifier() {
        return openDialog("qrc:///classifier/EvalSetupDialog.qml",
                          { "deviceUid": deviceUid(), "isDeviceModifiable": enabler.calibrationEnabled })
    }

    readonly property string coverText: enabler.deviceEnabled ? DefaultsString.unknown : DefaultsString.unavailable

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 0

        // Network, in service mode only.
        SectionName {
            text: qsTr("Network")
            visible: enabler.serviceModeEnabled
        }
        GridLayout {
            visible: enabler.serviceModeEnabled
            columns: 2
            rowSpacing: 10
            Layout.leftMargin: SettingsLayout.sideMargin
            Layout.rightMargin: SettingsLayout.sideMargin
            Layout.bottomMargin: SettingsLayout.delimiterMargin

            ParameterName { text: qsTr("Radar address") }
            Label {
                objectName: "addressValue"
                visible: enabler.deviceEnabled
                font: SettingsFont.parameterName
                Layout.preferredWidth: SettingsLayout.parameterValueWidth
                textFormat: Text.PlainText
                text: page.addressText()
            }
            Cover { objectName: "addressCover"; text: page.coverText; visible: !enabler.deviceEnabled }

            ParameterName { text: qsTr("Connection") }
            Switch {
                id: connectionSwitch
                objectName: "connectionSwitch"
                visible: enabler.deviceEnabled
                enabled: enabler.deviceModifiable
                checked: page.radar ? page.radar.connection.connected : false
                onToggled: {
                    page.radar.connection.connected = checked
                    if (!checked && page.probe && page.probe.powerOn)
                        page.probe.powerOn = false
                    checked = Qt.binding(function() { return page.radar ? page.radar.connection.connected : false })
                }
            }
            Cover { objectName: "connectionCover"; text: page.coverText; visible: !enabler.deviceEnabled }
        }
        Delimiter {
            visible: enabler.serviceModeEnabled
            Layout.fillWidth: true
        }

        // Controls.
        SectionName { text: qsTr("Controls") }
        GridLayout {
            columns: 3
            rowSpacing: 10
            Layout.leftMargin: SettingsLayout.sideMargin
            Layout.rightMargin: SettingsLayout.sideMargin
            Layout.bottomMargin: SettingsLayout.delimiterMargin

            // Air on: in service mode only.
            ParameterName {
                id: airOnName
                text: qsTr("Air on")
                visible: enabler.serviceModeEnabled
            }
            Switch {
                id: airOnSwitch
                objectName: "airOnSwitch"
                visible: airOnName.visible && page.controlShown(page.syncState("powerOn"))
                enabled: airOnEnabled
                readonly property bool airOnEnabled: enabler.parametersEnabled && connectionSwitch.checked
                checked: page.probe ? page.probe.powerOn : false
                onToggled: {
                    page.probe.powerOn = checked
                    checked = Qt.binding(function() { return page.probe ? page.probe.powerOn : false })
                }
            }
            Cover { objectName: "airOnCover"; text: page.coverText; visible: airOnName.visible && !airOnSwitch.visible }
            SyncStateIndicator {
                objectName: "airOnSync"
                visible: airOnName.visible
                syncState: page.syncState("powerOn")
                iconVisible: airOnSwitch.visible
            }

            ParameterName { text: qsTr("Frequency") }
            ProbeComboBox {
                id: frequencyBox
                objectName: "frequencyBox"
                probe: page.probe
                setting: "frequency"
                items: page.frequencies
                textOf: function(item) { return propertiesHelper.frequencyToString(item) + " MHz" }
                visible: page.controlShown(page.syncState("frequency"))
                enabled: enabler.parametersEnabled
            }
            Cover { objectName: "frequencyCover"; text: page.coverText; visible: !frequencyBox.visible }
            SyncStateIndicator {
                objectName: "frequencySync"
                syncState: page.syncState("frequency")
                iconVisible: frequencyBox.visible
            }

            ParameterName { text: qsTr("Sensitivity") }
            ProbeComboBox {
                id: sensitivityBox
                objectName: "sensitivityBox"
                probe: page.probe
                setting: "sensitivity"
                items: page.sensitivities
                textOf: function(item) { return propertiesHelper.sensitivityToString(item) }
                visible: page.controlShown(page.syncState("sensitivity"))
                enabled: enabler.parametersEnabled
            }
            Cover { objectName: "sensitivityCover"; text: page.coverText; visible: !sensitivityBox.visible }
            SyncStateIndicator {
                objectName: "sensitivitySync"
                syncState: page.syncState("sensitivity")
                iconVisible: sensitivityBox.visible
            }

            ParameterName { id: extrapolTimeName; text: qsTr("Extrapolation time") }
            SettingsButton {
                id: extrapolTimeButton
                objectName: "extrapolTimeButton"
                Layout.fillWidth: true
                text: page.probe ? page.probe.extrapolTime : ""
                visible: page.controlShown(page.syncState("extrapolTime"))
                enabled: enabler.parametersEnabled
                onClicked: page.editNumber("extrapolTime", extrapolTimeName.text, 5000)
            }
            Cover { objectName: "extrapolTimeCover"; text: page.coverText; visible: !extrapolTimeButton.visible }
            SyncStateIndicator {
                objectName: "extrapolTimeSync"
                syncState: page.syncState("extrapolTime")
                iconVisible: extrapolTimeButton.visible
            }

            ParameterName { text: qsTr("Threshold control") }
            ProbeComboBox {
                id: thresholdControlBox
                objectName: "thresholdControlBox"
                probe: page.probe
                setting: "thresholdControl"
                items: page.thresholdControls
                textOf: function(item) { return propertiesHelper.thresholdControlToString(item) }
                visible: page.controlShown(page.syncState("thresholdControl"))
                enabled: enabler.parametersEnabled
            }
            Cover { objectName: "thresholdControlCover"; text: page.coverText; visible: !thresholdControlBox.visible }
            SyncStateIndicator {
                objectName: "thresholdControlSync"
                syncState: page.syncState("thresholdControl")
                iconVisible: thresholdControlBox.visible
            }

            // The threshold rows follow the box's entry, not the probe value.
            ParameterName {
                id: amplitudeThresholdName
                objectName: "amplitudeThresholdName"
                text: qsTr("Amplitude threshold")
                visible: thresholdControlBox.count > 0 && thresholdControlBox.pickedValue === ThresholdControl.MANUAL
            }
            SettingsButton {
                id: amplitudeThresholdButton
                objectName: "amplitudeThresholdButton"
                Layout.fillWidth: true
                text: page.probe ? page.probe.amplitudeThreshold : ""
                visible: amplitudeThresholdName.visible && page.controlShown(page.syncState("amplitudeThreshold"))
                enabled: enabler.parametersEnabled
                onClicked: page.editNumber("amplitudeThreshold", amplitudeThresholdName.text)
            }
            Cover {
                text: page.coverText
                objectName: "amplitudeThresholdCover"
                visible: amplitudeThresholdName.visible && !amplitudeThresholdButton.visible
            }
            SyncStateIndicator {
                objectName: "amplitudeThresholdSync"
                visible: amplitudeThresholdName.visible
                syncState: page.syncState("amplitudeThreshold")
                iconVisible: amplitudeThresholdButton.visible
            }

            ParameterName {
                id: velocityThresholdName
                text: qsTr("Velocity threshold")
                visible: amplitudeThresholdName.visible
            }
            SettingsButton {
                id: velocityThresholdButton
                objectName: "velocityThresholdButton"
                Layout.fillWidth: true
                text: page.probe ? page.probe.velocityThreshold : ""
                visible: velocityThresholdName.visible && page.controlShown(page.syncState("velocityThreshold"))
                enabled: enabler.parametersEnabled
                onClicked: page.editNumber("velocityThreshold", velocityThresholdName.text)
            }
            Cover {
                text: page.coverText
                objectName: "velocityThresholdCover"
                visible: velocityThresholdName.visible && !velocityThresholdButton.visible
            }
            SyncStateIndicator {
                objectName: "velocityThresholdSync"
                visible: velocityThresholdName.visible
                syncState: page.syncState("velocityThreshold")
                iconVisible: velocityThresholdButton.visible
            }
        }
        Delimiter { Layout.fillWidth: true }

        // Calibration.
        SectionName { text: qsTr("Calibration") }
        GridLayout {
            columns: 2
            rowSpacing: 10
            Layout.leftMargin: SettingsLayout.sideMargin
            Layout.rightMargin: SettingsLayout.sideMargin
            Layout.bottomMargin: SettingsLayout.bottomMargin

            ParameterName { text: qsTr("Model") }
            Label {
                objectName: "modelValue"
                visible: enabler.deviceEnabled
                font: SettingsFont.parameterName
                Layout.preferredWidth: SettingsLayout.parameterValueWidth
                textFormat: Text.PlainText
                text: Converter.radarModelString(page.radar ? page.radar.general.model : Model.UNKNOWN)
            }
            Cover { objectName: "modelCover"; text: page.coverText; visible: !enabler.deviceEnabled }

            ParameterName { text: qsTr("Positioning") }
            SettingsButton {
                objectName: "positioningButton"
                visible: enabler.deviceEnabled
                Layout.preferredWidth: SettingsLayout.parameterValueWidth
                enabled: enabler.calibrationEnabled
                text: page.positionText()
                onClicked: page.openPositionWizard()
            }
            Cover { objectName: "positioningCover"; text: page.coverText; visible: !enabler.deviceEnabled }

            ParameterName { text: qsTr("Physical zones") }
            SettingsButton {
                objectName: "phyzonesButton"
                visible: enabler.deviceEnabled
                Layout.preferredWidth: SettingsLayout.parameterValueWidth
                enabled: enabler.calibrationEnabled
                text: page.workzoneText()
                onClicked: page.openPhyzoneWizard()
            }
            Cover { objectName: "phyzonesCover"; text: page.coverText; visible: !enabler.deviceEnabled }

            ParameterName { text: qsTr("Scanning") }
            SettingsButton {
                objectName: "scanningButton"
                visible: enabler.deviceEnabled
                Layout.preferredWidth: SettingsLayout.parameterValueWidth
                // Whether or not the "Air on" row is shown.
                enabled: airOnSwitch.airOnEnabled && enabler.radarEnabled
                text: qsTr("New scan")
                onClicked: page.openScan()
            }
            Cover { objectName: "scanningCover"; text: page.coverText; visible: !enabler.deviceEnabled }

            ParameterName { text: qsTr("Classifier") }
            SettingsButton {
                objectName: "classifierButton"
                visible: enabler.deviceEnabled
                Layout.preferredWidth: SettingsLayout.parameterValueWidth
                // A page without a radar has no device to set up.
                enabled: page.radar !== null
                text: page.classifierText()
                onClicked: page.openClassifier()
            }
            Cover { objectName: "classifierCover"; text: page.coverText; visible: !enabler.deviceEnabled }
        }
    }

    OperationResultDialog {
        id: resultDialog
        objectName: "operationResultDialog"
    }
}
