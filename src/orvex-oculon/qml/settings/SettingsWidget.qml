import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Settings.Layout 1.0
import "../controls"
import "NavigationMap.js" as Navigation

// The settings window: a header, the current page and the history of the pages below it.
Popup {
    id: window
    property real popupOuterPadding: 25
    readonly property alias isDeviceModifiable: detector.isConnectedAndAuth

    property string currentKey: Navigation.topLevel
    property int currentIndex: -1
    property var currentValue: undefined
    property var history: []
    property Item page: null
    // The height of the page area: the page's, or what the window leaves of it.
    property real areaHeight: 0

    readonly property real chromeHeight: header.height + delimiter.height
    readonly property real windowHeight: parent ? parent.height : 0

    width: SettingsLayout.settingsWidgetWidth
    anchors.centerIn: Overlay.overlay
    padding: 0
    modal: true
    closePolicy: Popup.CloseOnPressOutside

    function push(key, index, value) {
        var below = history.slice()
        below.push([currentKey, currentIndex, currentValue])
        history = below
        currentKey = key
        currentIndex = index
        currentValue = value
        update()
    }

    function pop() {
        if (history.length === 0)
            return
        var below = history.slice()
        var last = below.pop()
        history = below
        currentKey = last[0]
        currentIndex = last[1]
        currentValue = last[2]
        update()
    }

    function goBackViaHistory(key) {
        while (currentKey !== key && history.length > 0)
            pop()
    }

    function deviceName(row) {
        var devices = typeof deviceModel !== "undefined" ? deviceModel : null
        var name = devices ? devices.data(devices.index(row, 0), 258) : undefined
        return name === undefined || name === null ? "" : String(name)
    }

    function deviceRow(uid) {
        return typeof deviceModel !== "undefined" && deviceModel ? deviceModel.deviceIndexByUid(uid) : -1
    }

    // Loads the current key's page. A page that this build does not carry yet shows as a
    // placeholder page, so that the history and Back keep working.
    function update() {
        header.currentDeviceIndex = currentIndex
        var properties = {
            "deviceIndex": currentIndex,
            "deviceValue": currentValue,
            "maxAllowedHeight": Math.round(windowHeight - chromeHeight - 2 * popupOuterPadding),
            "isDeviceModifiable": detector.isConnectedAndAuth
        }
        var source = Navigation.entry(currentKey, 0)
        var component = source !== "" ? Qt.createComponent(source) : null
        var next = null
        if (component && component.status === Component.Ready)
            next = component.createObject(pageHolder, properties)
        if (!next) {
            if (component && component.status === Component.Error)
                console.log("Settings page not available: " + component.errorString())
            next = unavailablePage.createObject(pageHolder, properties)
        }
        next.width = Qt.binding(function() { return pageHolder.width })
        next.forward.connect(window.push)
        next.back.connect(window.pop)
        if (page)
            page.destroy()
        page = next
        flickable.contentY = 0
        updateHeight()
    }

    function updateHeight() {
        var pageHeight = page ? page.implicitHeight : 0
        var needed = chromeHeight + pageHeight
        if (windowHeight > 0 && windowHeight < needed) {
            height = windowHeight - 20
            areaHeight = height - chromeHeight
        } else {
            height = needed
            areaHeight = pageHeight
        }
    }

    onWindowHeightChanged: updateHeight()
    onChromeHeightChanged: updateHeight()
    Connections {
        target: window.page
        function onImplicitHeightChanged() { window.updateHeight() }
    }

    DeviceStateDetector {
        id: detector
        uid: typeof deviceHelper !== "undefined" && deviceHelper ? deviceHelper.firstDevice() : undefined
    }

    Connections {
        target: typeof deviceHelper !== "undefined" ? deviceHelper : null
        ignoreUnknownSignals: true
        function onConnectionStateChanged() { detector.updateDeviceConnectionState() }
        function onAuthenticationStateChanged() { detector.updateDeviceAuthenticationState() }
    }

    Connections {
        target: typeof mainWindow !== "undefined" ? mainWindow : null
        ignoreUnknownSignals: true
        function onOpenDevStatus(deviceUid) { window.openDevicePage(deviceUid, "status") }
        function onOpenDevSettings(deviceUid) { window.openDevicePage(deviceUid, "radar") }
        function onOpenDevCameraSettings(deviceUid) { window.openDevicePage(deviceUid, "cameraStreams") }
        function onOpenDevConnection(deviceUid) { window.openDevicePage(deviceUid, "controllerContent") }
        function onGoBackToDevConnection(deviceUid) { window.returnToDevicePage(deviceUid, "controllerContent") }
        function onGoBackToDevSettings(deviceUid) { window.returnToDevicePage(deviceUid, "radar") }
        function onGoBackToDevCameraSettings(deviceUid) { window.returnToDevicePage(deviceUid, "cameraStreams") }
    }

    function openDevicePage(uid, key) {
        var row = deviceRow(uid)
        push("devices", -1, undefined)
        push("device", row, undefined)
        push(key, row, undefined)
    }

    function returnToDevicePage(uid, key) {
        goBackViaHistory("device")
        push(key, deviceRow(uid), undefined)
    }

    Shortcut {
        sequence: "Esc"
        enabled: window.visible
        onActivated: {
            if (window.currentKey === Navigation.topLevel)
                window.close()
            else
                window.pop()
        }
    }

    Component {
        id: unavailablePage
        ContentTemplate {
            implicitHeight: 120
            Label {
                objectName: "unavailableText"
                anchors.fill: parent
                anchors.margins: SettingsLayout.sideMargin
                text: qsTr("This page is not available in this version.")
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }

    contentItem: ColumnLayout {
        spacing: 0
        SettingsWidgetHeader {
            id: header
            objectName: "settingsHeader"
            Layout.fillWidth: true
            topLevel: window.currentKey === Navigation.topLevel
            primaryText: Navigation.entry(window.currentKey, 1)
            iconPath: Navigation.entry(window.currentKey, 2)
            secondaryText: {
                if (window.currentIndex >= 0) {
                    var name = window.deviceName(window.currentIndex)
                    return name.length > SettingsLayout.maxHeaderRadarNameLength ? name.substring(0, 7) + "..." : name
                }
                return Navigation.entry(window.currentKey, 3)
            }
            onBack: window.pop()
            onClose: window.close()
        }
        Delimiter {
            id: delimiter
            Layout.fillWidth: true
        }
        Flickable {
            id: flickable
            objectName: "pageArea"
            Layout.fillWidth: true
            Layout.preferredHeight: window.areaHeight
            clip: true
            contentWidth: width
            contentHeight: pageHolder.height
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
                size: flickable.contentHeight > 0 ? flickable.height / flickable.contentHeight : 1
                visible: size < 1
            }
            Item {
                id: pageHolder
                width: flickable.width
                height: window.page ? window.page.implicitHeight : 0
            }
        }
    }

    Component.onCompleted: {
        detector.updateDeviceConnectionState()
        detector.updateDeviceAuthenticationState()
        update()
    }
}
