import QtQuick 2.15
import QtQuick.Controls 2.15
import Defaults.String 1.0

// The base of every controller tab: the controller's record, its preferences when the tab comes
// forward, the polling of the shown tab, and the status dialog of the tab's commands. A tab that
// shows controller data defines setButtonsEnabled(enabled) and startDataRequest().
Pane {
    id: tab
    property int tabIndex: -1
    property var bar: null
    property string currentDevice: ""
    property bool needPreferences: true
    property string name: ""
    readonly property QtObject modelHelper: holder
    readonly property ControllerCommandStatusDialog commandStatusDialog: statusDialog
    // The tab bar shows this tab; binding updates of the pane's visibility may come later.
    readonly property bool shown: bar !== null && bar !== undefined && tabIndex === bar.currentIndex

    // ControllersModel's data role: the controller record as a map.
    readonly property int controllerDataRole: 258

    padding: 0

    function getStringValueText(value) {
        return (typeof value === "string" && value !== "") ? value : DefaultsString.unavailable
    }

    function hasFunction(functionName) {
        return typeof tab[functionName] === "function"
    }

    function selectionCheck() {
        if (needPreferences && shown) {
            if (hasFunction("setButtonsEnabled"))
                tab.setButtonsEnabled(false)
            controllersHelper.getControllerPreferences(currentDevice)
        }
        if (!shown)
            controllersHelper.stopDataRequest()
    }

    // Puts the dialog into its running state with the text and opens it.
    function runCommand(status) {
        statusDialog.setRunning(status)
        statusDialog.open()
    }

    // The file or folder dialog made from component while it is open; it goes when it closes.
    property QtObject fileDialog: null

    function openDialog(component, title) {
        var dialog = component.createObject(tab)
        if (title !== "")
            dialog.title = title
        dialog.accepted.connect(function() { dialog.destroy() })
        dialog.rejected.connect(function() { dialog.destroy() })
        fileDialog = dialog
        dialog.open()
        return dialog
    }

    QtObject {
        id: holder
        property var controller: ({})
        property string currentService: ""
        property string currentImage: ""
        property string serviceLogFileName: ""
        // The sizes come as unsigned 64-bit numbers, which no QML number property takes; they are
        // kept as they came and handed back to the download unchanged.
        property var serviceLogFileSize: 0
        property string deviceInfoFileName: ""
        property var deviceInfoFileSize: 0

        function update() {
            var row = controllersModel.deviceIndexByUid(tab.currentDevice)
            var value = row >= 0 ? controllersModel.data(controllersModel.index(row, 0), tab.controllerDataRole) : undefined
            controller = value ? value : ({})
        }
    }

    ControllerCommandStatusDialog {
        id: statusDialog
        // Only an operation still under way has anything to cancel.
        onRejected: {
            if (mode === "running" || mode === "percent")
                controllersHelper.cancelCurrentOperation(tab.currentDevice)
        }
    }

    Connections {
        target: tab.bar
        ignoreUnknownSignals: true
        function onCurrentIndexChanged() { tab.selectionCheck() }
    }

    Connections {
        target: controllersModel
        function onDataChanged() { holder.update() }
    }

    Connections {
        target: controllersHelper
        function onSuccess(id, category, operation) {
            if (id === tab.currentDevice && category === tab.name)
                statusDialog.setSuccess(qsTr("'") + operation + qsTr("' operation successfully finished"))
        }
        // A failed command of this tab ends its dialog with the reason and an OK button; no
        // cancel goes to the agent for it.
        function onError(id, category, operation, message) {
            if (id !== tab.currentDevice || category !== tab.name)
                return
            statusDialog.setFailed(qsTr("'") + operation + qsTr("' operation failed"), message)
            if (!statusDialog.opened)
                statusDialog.open()
        }
        function onPreferencesReceived(id) {
            if (id !== tab.currentDevice || !tab.shown || !tab.hasFunction("startDataRequest"))
                return
            tab.setButtonsEnabled(true)
            tab.startDataRequest()
        }
        function onGetPreferencesFailed(id, message) {
            if (id !== tab.currentDevice || !tab.shown)
                return
            statusDialog.setFailed(qsTr("Failed to get preferences from controller"), message)
            statusDialog.open()
        }
    }

    Component.onCompleted: {
        holder.update()
        selectionCheck()
    }
}
