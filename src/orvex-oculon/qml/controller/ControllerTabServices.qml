import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Layouts 1.15
import Settings.Font 1.0
import Settings.Layout 1.0
import "../controls"
import "qrc:/js/Hash.js" as Hash

// The agent's services with their commands and logs, and its container images.
ControllerTab {
    id: tab
    name: "services"
    implicitHeight: column.implicitHeight
    readonly property var record: modelHelper.controller
    readonly property var buttons: [refreshButton, startButton, stopButton, restartButton, logsButton, setButton,
                                    removeButton, loadButton, updateImagesButton]
    // Until setButtonsEnabled first speaks, the service buttons follow the selector's rows.
    property bool buttonsSet: false
    property bool buttonsEnabled: true
    readonly property bool serviceButtonsEnabled: buttonsSet ? buttonsEnabled : serviceBox.count > 0
    readonly property alias serviceSelector: serviceBox
    readonly property alias imagesList: images

    function setButtonsEnabled(enabled) {
        buttonsSet = true
        buttonsEnabled = enabled
        refreshButton.enabled = enabled
        loadButton.enabled = enabled
        updateImagesButton.enabled = enabled
        setButton.enabled = enabled && images.count > 0
        removeButton.enabled = enabled && images.count > 0
    }

    function startDataRequest() {
        controllersHelper.startServicesDataRequest(currentDevice)
    }

    function compareBy(keys) {
        return function(a, b) {
            for (var i = 0; i < keys.length; ++i) {
                var x = String(a[keys[i]])
                var y = String(b[keys[i]])
                if (x < y)
                    return -1
                if (x > y)
                    return 1
            }
            return 0
        }
    }

    function refreshServices() {
        var services = (record["services"] || []).slice()
        services.sort(compareBy(["name", "state", "status", "id"]))
        var hash = Hash.arrayHash(services)
        if (hash === serviceBox.modelDataHash)
            return
        serviceBox.modelDataHash = hash
        serviceRows.clear()
        serviceRows.append({ "name": qsTr("All"), "extName": "", "state": "", "status": "" })
        for (var i = 0; i < services.length; ++i)
            serviceRows.append({ "name": services[i]["name"], "extName": services[i]["name"],
                                 "state": services[i]["state"], "status": services[i]["status"] })
        serviceBox.setItem("name", modelHelper.currentService)
        modelHelper.currentService = serviceBox.currentText
    }

    function sortedImages() {
        var list = (record["images"] || []).slice()
        list.sort(compareBy(["name", "tag", "id", "repository"]))
        return list
    }

    function refreshImages() {
        var hash = Hash.arrayHash(sortedImages())
        if (hash === images.modelDataHash)
            return
        images.modelDataHash = hash
        rebuildImages()
    }

    // Every "*" of the search text stands for any run of characters; the text may match anywhere.
    function rebuildImages() {
        images.model.clear()
        var expression = null
        try {
            expression = new RegExp(searchField.text.replace(/\*/g, ".*"))
        } catch (e) {
            return
        }
        var list = sortedImages()
        for (var i = 0; i < list.length; ++i) {
            var image = list[i]
            var displayName = image["name"] + ":" + image["timestamp"] + ":" + image["tag"]
            if (expression.test(displayName))
                images.model.append({ "name": displayName,
                                      "repo": image["repository"] + ":" + image["id"] + ":" + image["tag"] })
        }
    }

    function selectedService() {
        var row = serviceBox.currentIndex
        return row >= 0 && row < serviceRows.count ? serviceRows.get(row).extName : ""
    }

    function serviceCommand(text, operation) {
        var service = selectedService()
        runCommand(text.arg(service))
        controllersHelper[operation](currentDevice, service)
    }

    Connections {
        target: controllersModel
        function onDataChanged() {
            tab.refreshServices()
            tab.refreshImages()
        }
    }

    Connections {
        target: controllersHelper
        function onImageUploadPercentUpdated(id, value) {
            if (id === tab.currentDevice)
                tab.commandStatusDialog.setPercent(qsTr("Uploading image file: "), value)
        }
        function onReadyForServiceLogDownload(id, fileName, fileSize) {
            if (id !== tab.currentDevice)
                return
            tab.modelHelper.serviceLogFileName = fileName
            tab.modelHelper.serviceLogFileSize = fileSize
            tab.openDialog(folderDialogComponent, qsTr("Select folder to save ") + fileName)
        }
        function onServiceLogDownloadPercentUpdated(id, value) {
            if (id === tab.currentDevice)
                tab.commandStatusDialog.setPercent(qsTr("Receiving service log file: "), value)
        }
        // A refused removal brings its row back.
        function onError(id, category, operation, message) {
            if (id !== tab.currentDevice || category !== tab.name)
                return
            images.modelDataHash = 0
            tab.refreshImages()
        }
    }

    // File dialogs are made when needed, as popups above the page.
    Component {
        id: folderDialogComponent
        FileChooserDialog {
            objectName: "serviceLogFolderDialog"
            selectFolder: true
            nameFilters: [qsTr(".gz archives (*.gz)")]
            onAccepted: controllersHelper.downloadServiceLog(tab.currentDevice, fileUrl, tab.modelHelper.serviceLogFileName,
                                                             tab.modelHelper.serviceLogFileSize)
            onRejected: tab.commandStatusDialog.reject()
        }
    }

    Component {
        id: imageFileDialogComponent
        FileChooserDialog {
            objectName: "imageFileDialog"
            onAccepted: {
                tab.runCommand(qsTr("Preparing for image file upload..."))
                controllersHelper.loadImage(tab.currentDevice, fileUrl)
            }
        }
    }

    ListModel { id: serviceRows }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 10

        Label {
            text: qsTr("Services")
            font: SettingsFont.sectionName
            Layout.topMargin: SettingsLayout.topMargin
            Layout.leftMargin: SettingsLayout.sideMargin
        }
        RowLayout {
            Layout.leftMargin: SettingsLayout.sideMargin
            Layout.rightMargin: SettingsLayout.sideMargin
            Label { text: qsTr("Service:") }
            SettingsComboBox {
                id: serviceBox
                objectName: "serviceBox"
                property int modelDataHash: 0
                model: serviceRows
                textRole: "name"
                Layout.fillWidth: true
                onActivated: tab.modelHelper.currentService = serviceRows.get(index).name
            }
            Button {
                id: refreshButton
                objectName: "refreshButton"
                icon.source: "qrc:///icons/refresh.svg"
                display: AbstractButton.IconOnly
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                ToolTip.visible: hovered
                ToolTip.delay: 1000
                ToolTip.text: qsTr("Update")
                onClicked: controllersHelper.getServices(tab.currentDevice)
            }
        }
        Repeater {
            objectName: "serviceDetails"
            model: serviceBox.currentText === qsTr("All") ? Math.max(serviceRows.count - 1, 0) : 1
            delegate: ColumnLayout {
                readonly property int row: serviceBox.currentText === qsTr("All") ? index + 1 : serviceBox.currentIndex
                readonly property bool valid: row >= 1 && row < serviceRows.count
                readonly property var service: valid ? serviceRows.get(row) : null
                readonly property var versions: tab.record["serviceVersions"] || ({})
                Layout.leftMargin: SettingsLayout.sideMargin
                Layout.rightMargin: SettingsLayout.sideMargin
                Layout.bottomMargin: 20
                spacing: 2
                ServiceLine {
                    text: valid ? tab.getStringValueText(service.name) + ": " + tab.getStringValueText(service.state)
                                : tab.getStringValueText("")
                }
                ServiceLine { text: tab.getStringValueText(valid ? versions[service.name] : "") }
                ServiceLine { text: tab.getStringValueText(valid ? service.status : "") }
            }
        }
        GridLayout {
            columns: 2
            Layout.leftMargin: SettingsLayout.sideMargin
            CommandButton {
                id: startButton
                objectName: "startButton"
                text: qsTr("Start")
                enabled: tab.serviceButtonsEnabled
                onClicked: tab.serviceCommand(qsTr("Starting service %1..."), "startService")
            }
            CommandButton {
                id: stopButton
                objectName: "stopButton"
                text: qsTr("Stop")
                enabled: tab.serviceButtonsEnabled
                onClicked: tab.serviceCommand(qsTr("Stopping service %1..."), "stopService")
            }
            CommandButton {
                id: restartButton
                objectName: "restartButton"
                text: qsTr("Restart")
                enabled: tab.serviceButtonsEnabled
                onClicked: tab.serviceCommand(qsTr("Restarting service %1..."), "restartService")
            }
            CommandButton {
                id: logsButton
                objectName: "logsButton"
                text: qsTr("Logs")
                enabled: tab.serviceButtonsEnabled
                onClicked: {
                    tab.runCommand(qsTr("Requesting logs..."))
                    controllersHelper.requestServiceLog(tab.currentDevice, tab.selectedService())
                }
            }
        }
        Delimiter { id: delimiter; Layout.fillWidth: true }
        Label {
            text: qsTr("Images")
            font: SettingsFont.sectionName
            Layout.leftMargin: SettingsLayout.sideMargin
        }
        TextField {
            id: searchField
            objectName: "searchField"
            placeholderText: qsTr("Search")
            Layout.leftMargin: SettingsLayout.sideMargin
            Layout.preferredWidth: imageButtons.implicitWidth
            onTextChanged: tab.rebuildImages()
        }
        ImagesListView {
            id: images
            objectName: "imagesList"
            Layout.leftMargin: SettingsLayout.sideMargin
            Layout.preferredWidth: imageButtons.implicitWidth
            // About a screen of rows under the page's fixed 600 high tab area.
            Layout.preferredHeight: 180
            onCountChanged: {
                setButton.enabled = count > 0
                removeButton.enabled = count > 0
            }
            onCurrentIndexChanged: {
                if (currentIndex >= 0 && currentIndex < count)
                    tab.modelHelper.currentImage = model.get(currentIndex).repo
            }
        }
        GridLayout {
            id: imageButtons
            columns: 2
            Layout.leftMargin: SettingsLayout.sideMargin
            Layout.bottomMargin: SettingsLayout.bottomMargin
            CommandButton {
                id: setButton
                objectName: "setButton"
                text: qsTr("Set")
                onClicked: {
                    var row = images.currentIndex >= 0 ? images.model.get(images.currentIndex) : null
                    var service = row ? row.name.split(":")[0] : ""
                    tab.runCommand(qsTr("Changing service version..."))
                    controllersHelper.changeServiceVersion(tab.currentDevice, service, tab.modelHelper.currentImage)
                }
            }
            CommandButton {
                id: removeButton
                objectName: "removeButton"
                text: qsTr("Remove")
                onClicked: {
                    var image = tab.modelHelper.currentImage
                    tab.runCommand(qsTr("Removing image %1...").arg(image))
                    controllersHelper.removeImage(tab.currentDevice, image)
                    if (images.currentIndex >= 0)
                        images.model.remove(images.currentIndex)
                    images.currentIndex = 0
                }
            }
            CommandButton {
                id: loadButton
                objectName: "loadButton"
                text: qsTr("Load")
                onClicked: tab.openDialog(imageFileDialogComponent, "")
            }
            CommandButton {
                id: updateImagesButton
                objectName: "updateImagesButton"
                text: qsTr("Update")
                onClicked: controllersHelper.getImages(tab.currentDevice)
            }
        }
    }

    Component.onCompleted: {
        refreshServices()
        refreshImages()
    }
}
