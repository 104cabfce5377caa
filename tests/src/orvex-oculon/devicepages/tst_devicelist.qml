import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import Oculon.Types 1.0
import "../../../support/qml/WindowLayout.js" as WindowLayout

// The device list, the add-device dialog and the device page over the real device facade.
Rectangle {
    id: root
    color: "white"
    width: 360
    height: 640

    property Item mainWindow: root
    property Item page: null

    // A camera helper that records what the add flow does with it.
    QtObject {
        id: recordingCameras
        property var calls: []
        property var cameras: ({})
        function getCamera(uid) {
            // Added and given its credentials already, not yet enabled.
            calls.push("getCamera " + uid + " login=" + deviceHelper.auth(uid)["login"]
                       + " enabled=" + deviceHelper.connectionEnabled(uid))
            var camera = cameraComponent.createObject(root, { "uid": uid })
            cameras[uid] = camera
            return camera
        }
    }
    Component {
        id: cameraComponent
        QtObject {
            property string uid
            property var streams: []
            function addStream(name) {
                recordingCameras.calls.push("addStream " + name)
                var list = streams.slice()
                list.push(streamComponent.createObject(this, { "name": name }))
                streams = list
            }
        }
    }
    Component {
        id: streamComponent
        QtObject {
            property string name
            property string fullSizeUrl
            property string previewUrl
        }
    }

    TestCase {
        id: testCase
        name: "DeviceList"
        when: windowShown

        function load(source, index) {
            var component = Qt.createComponent(source)
            compare(component.status, Component.Ready, component.errorString())
            root.page = component.createObject(root, { "deviceIndex": index, "width": root.width,
                                                        "maxAllowedHeight": root.height })
            verify(root.page)
            // The page as the operator sees it: its rows made and placed.
            WindowLayout.waitForLayout(testCase, root)
            return root.page
        }

        function cleanup() {
            if (root.page)
                root.page.destroy()
            root.page = null
            testDevices.publish("camerasHelper", null)
            while (deviceModel.rowCount() > 0)
                deviceHelper.removeDevice(deviceModel.data(deviceModel.index(0, 0), 257))
            wait(20)
        }

        // The screen as the operator sees it, open dialogs included.
        function grab(name) {
            verify(screenShots.grab(name), name)
        }

        function openDialog() {
            var list = load("qrc:///settings/DevicesListContent.qml", -1)
            mouseClick(findChild(list, "navigation_newDevice"))
            var dialog = list.addDialog
            verify(dialog)
            tryCompare(dialog, "opened", true, 5000)
            return dialog
        }

        function okButton(dialog) {
            return dialog.footer.button(Dialog.Ok)
        }

        function test_defaultNames_data() {
            return [
                { tag: "gap", names: ["Device-1", "Device-3"], proposed: "Device-2" },
                { tag: "unordered", names: ["Device-2", "Device-1"], proposed: "Device-3" },
                { tag: "none", names: [], proposed: "Device-1" },
                { tag: "others", names: ["North", "Device-10"], proposed: "Device-1" }
            ]
        }

        function test_defaultNames(data) {
            for (var i = 0; i < data.names.length; ++i)
                testDevices.addOffline(data.names[i])
            var dialog = openDialog()
            compare(findChild(dialog.contentItem, "nameField").text, data.proposed)
            if (data.tag === "gap")
                grab("add_device_dialog")
            dialog.reject()
        }

        function test_blankFieldsDisableOk() {
            var dialog = openDialog()
            var address = findChild(dialog.contentItem, "addressField")
            var name = findChild(dialog.contentItem, "nameField")
            verify(okButton(dialog).enabled)
            address.text = "   "
            verify(!okButton(dialog).enabled)
            grab("add_device_blank_address")
            address.text = " 127.0.0.1 "
            verify(okButton(dialog).enabled)
            name.text = "  "
            verify(!okButton(dialog).enabled)
            dialog.reject()
        }

        // Login and password are percent-encoded; a blank user name gives no user part.
        function test_addFlowWithCameras_data() {
            return [
                { tag: "encoded", user: " op:er@x ", password: "p/w@:1", login: "op:er@x",
                  url: "rtsp://op%3Aer%40x:p%2Fw%40%3A1@HOST:8554/main",
                  preview: "rtsp://op%3Aer%40x:p%2Fw%40%3A1@HOST:8555/preview" },
                { tag: "blank user", user: "  ", password: "secret", login: "",
                  url: "rtsp://HOST:8554/main", preview: "rtsp://HOST:8555/preview" }
            ]
        }

        function test_addFlowWithCameras(data) {
            recordingCameras.calls = []
            testDevices.publish("camerasHelper", recordingCameras)
            var dialog = openDialog()
            var host = findChild(dialog.contentItem, "addressField").text
            findChild(dialog.contentItem, "nameField").text = "North"
            findChild(dialog.contentItem, "userField").text = data.user
            findChild(dialog.contentItem, "passwordField").text = data.password
            dialog.accept()
            compare(deviceModel.rowCount(), 1)
            var uid = deviceModel.data(deviceModel.index(0, 0), 257)
            compare(deviceModel.data(deviceModel.index(0, 0), 258), "North")
            compare(recordingCameras.calls, ["getCamera " + uid + " login=" + data.login + " enabled=false",
                                             "addStream Main"])
            var stream = recordingCameras.cameras[uid].streams[0]
            compare(stream.fullSizeUrl, data.url.replace("HOST", host))
            compare(stream.previewUrl, data.preview.replace("HOST", host))
            compare(deviceHelper.auth(uid)["login"], data.login)
            // Enabled last: the device is connecting or connected.
            verify(deviceHelper.connectionEnabled(uid))
        }

        // Without cameras the stream step is skipped with a warning; the device still connects
        // and its row goes from "Unavailable" to "Active".
        function test_addFlowWithoutCamerasConnects() {
            testDevices.setUnitState("CONNECTED")
            var dialog = openDialog()
            ignoreWarning(/No cameras available: device .* is added without a camera stream/)
            dialog.accept()
            compare(deviceModel.rowCount(), 1)
            var list = root.page
            // The list makes the new device's row when it next lays out.
            WindowLayout.waitForLayout(testCase, root)
            var row = findChild(list, "deviceRow_0")
            verify(row)
            compare(findChild(row, "deviceName").text, "Device-1")
            tryCompare(findChild(row, "deviceStatus"), "text", "ACTIVE", 10000)
            grab("device_list_active")
        }

        // What a hurried operator does while a dialog closes: a second Return 50 ms after the
        // first, a click on the accepting button after Return, Return after that click.
        function gestures() {
            return [ { tag: "Return, Return", first: "Return", second: "Return" },
                     { tag: "Return, click", first: "Return", second: "click" },
                     { tag: "click, Return", first: "click", second: "Return" } ]
        }
        function act(gesture, button) {
            if (gesture === "click")
                mouseClick(button)
            else
                keyClick(Qt.Key_Return)
        }

        // One device for one answer, whatever reaches the dialog while it closes.
        function test_aSecondAnswerAddsNoSecondDevice_data() { return gestures() }
        function test_aSecondAnswerAddsNoSecondDevice(data) {
            testDevices.publish("camerasHelper", recordingCameras)
            var dialog = openDialog()
            var list = root.page
            var ok = okButton(dialog)
            verify(ok.enabled)
            act(data.first, ok)
            wait(50)
            act(data.second, ok)
            tryVerify(function() { return !list.addDialog || !list.addDialog.visible }, 5000)
            compare(deviceModel.rowCount(), 1)
        }

        // Return does what OK does: nothing while OK is disabled for want of an address.
        function test_returnWithoutAnAddressAddsNothing() {
            var dialog = openDialog()
            findChild(dialog.contentItem, "addressField").text = ""
            verify(!okButton(dialog).enabled)
            findChild(dialog.contentItem, "passwordField").forceActiveFocus()
            keyClick(Qt.Key_Return)
            keyClick(Qt.Key_Enter)
            verify(dialog.opened)
            compare(deviceModel.rowCount(), 0)
            dialog.reject()
        }

        // One device deleted for one answer.
        function test_aSecondAnswerDeletesNoSecondDevice_data() { return gestures() }
        function test_aSecondAnswerDeletesNoSecondDevice(data) {
            testDevices.addOffline("North")
            testDevices.addOffline("South")
            testDevices.addOffline("West")
            var devicePage = load("qrc:///settings/DeviceContent.qml", 1)
            mouseClick(findChild(devicePage, "navigation_deleteDevice"))
            var confirmation = devicePage.confirmation
            verify(confirmation)
            tryCompare(confirmation, "opened", true, 5000)
            var yes = confirmation.footer.button(Dialog.Yes)
            act(data.first, yes)
            wait(50)
            act(data.second, yes)
            tryVerify(function() { return devicePage.confirmation === null }, 5000)
            compare(deviceModel.rowCount(), 2)
        }

        function test_offlineRowIsUnavailable() {
            testDevices.addOffline("East")
            var list = load("qrc:///settings/DevicesListContent.qml", -1)
            var row = findChild(list, "deviceRow_0")
            compare(findChild(row, "deviceStatus").text, "UNAVAILABLE")
            var forwarded = []
            list.forward.connect(function(key, index, value) { forwarded.push([key, index]) })
            mouseClick(row)
            compare(forwarded, [["device", 0]])
        }

        function test_deleteAfterConfirmation() {
            testDevices.addOffline("North")
            testDevices.addOffline("South")
            var devicePage = load("qrc:///settings/DeviceContent.qml", 1)
            var backs = 0
            devicePage.back.connect(function() { ++backs })
            mouseClick(findChild(devicePage, "navigation_deleteDevice"))
            var confirmation = devicePage.confirmation
            verify(confirmation)
            tryCompare(confirmation, "opened", true, 5000)
            compare(findChild(confirmation.contentItem, "question").text,
                    "Are you sure you want to delete device 'South'?")
            grab("delete_device_confirmation")
            confirmation.reject()
            compare(deviceModel.rowCount(), 2)
            compare(backs, 0)
            // A closed dialog destroys itself.
            tryVerify(function() { return devicePage.confirmation === null }, 5000)
            mouseClick(findChild(devicePage, "navigation_deleteDevice"))
            confirmation = devicePage.confirmation
            tryCompare(confirmation, "opened", true, 5000)
            confirmation.accept()
            compare(backs, 1)
            compare(deviceModel.rowCount(), 1)
            compare(deviceModel.data(deviceModel.index(0, 0), 258), "North")
            tryVerify(function() { return devicePage.confirmation === null }, 5000)
        }
    }
}
