import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import Oculon.Types 1.0
import Oculon.Camera.ControlModes 1.0
import Defaults.Color 1.0

import "qrc:/cameras/CameraSteering.js" as CameraSteering
import "../../../support/qml/WindowLayout.js" as WindowLayout

// The camera window over the program's camera objects: a device service whose camera records
// every command, and a fake RTSP camera for the picture.
Item {
    id: root

    property var window: null

    TestCase {
        id: testCase
        name: "CameraWindow"
        when: windowShown

        function commands(route) {
            var all = testCameras.commands()
            var found = []
            for (var i = 0; i < all.length; ++i) {
                if (all[i].route === route)
                    found.push(all[i].body)
            }
            return found
        }

        function commandCount() {
            return testCameras.commands().length
        }

        function named(name) {
            var item = findChild(root.window.contentItem, name)
            verify(item, name)
            return item
        }

        // What the operator sees once the window has placed what a change showed or hid.
        function waitForLayout() {
            WindowLayout.waitForLayout(testCase, root.window.contentItem)
        }

        function grab(name) {
            var done = false
            root.window.contentItem.grabToImage(function(result) {
                result.saveToFile(artefactDirectory + "/" + name + ".png")
                done = true
            })
            tryVerify(function() { return done }, 20000)
        }

        function initTestCase() {
            // The tracker link is up: the first question gets this answer.
            testCameras.setCameraValue("connection_state", "CONNECTED", false)
            deviceHelper.setAuth(testCameras.uid, { "login": "admin", "password": "" })
            deviceHelper.setConnectionEnabled(testCameras.uid, true)
            tryVerify(function() {
                return deviceHelper.connectionState(testCameras.uid) === DeviceConnectionState.CONNECTED
            }, 60000)
            // The tracker link's state follows what the device service pushes once connected.
            testCameras.setCameraValue("connection_state", "CONNECTED", true)
            var component = Qt.createComponent("qrc:///cameras/CameraWindow.qml")
            compare(component.status, Component.Ready, component.errorString())
            root.window = component.createObject(null, { "uid": testCameras.uid, "streamId": 0 })
            verify(root.window)
            // The rate is read by hand in these tests.
            root.window.fpsPeriod = 3600000
            // Announced again until the client has taken it.
            tryVerify(function() {
                testCameras.setCameraValue("connection_state", "CONNECTED", true)
                return root.window.isDeviceModifiable
            }, 60000)
            tryVerify(function() { return root.window.isCameraStreamConnected }, 30000)
            testCameras.pushOrientation(10, 5, 60)
            testCameras.pushRawOrientation(0, 0, 0)
            tryCompare(root.window.orientation, "zoom", 60, 10000)
        }

        function cleanupTestCase() {
            if (!root.window)
                return
            var stream = root.window.stream
            root.window.destroy()
            tryVerify(function() { return !stream.useFullSize }, 20000)
        }

        function test_1_showsTheFullSizeStreamAndItsState() {
            verify(root.window.stream.useFullSize)
            compare(root.window.title, "Tower: Main")
            verify(!named("videoIndicator").visible)
            verify(!named("vizorIndicator").visible)
            verify(!named("loginIndicator").visible)
            // Tracking mode: the next-target button, not the grid.
            compare(root.window.mode, ControlMode.TrackingMode)
            verify(named("nextTargetButton").visible)
            verify(!named("moveControls").visible)
            wait(1500)
            grab("camera_window_tracking")
        }

        function test_2_doubleClickTurnsTowardsThePoint() {
            var video = named("steeringArea")
            var before = commands("camera/relative_move").length
            mouseDoubleClickSequence(video, video.width / 2, video.height / 2)
            tryVerify(function() { return commands("camera/relative_move").length === before + 1 }, 10000)
            var centre = commands("camera/relative_move")[before]
            fuzzyCompare(centre.pan_diff, 0, 1e-9)
            fuzzyCompare(centre.tilt_diff, 0, 1e-9)
            compare(centre.zoom_diff, 0)

            // Three quarters across and a quarter down: right and below the centre.
            var x = video.width * 3 / 4
            var y = video.height / 4
            mouseDoubleClickSequence(video, x, y)
            tryVerify(function() { return commands("camera/relative_move").length === before + 2 }, 10000)
            var moved = commands("camera/relative_move")[before + 1]
            fuzzyCompare(moved.pan_diff, CameraSteering.clickAngle(x, video.width, 60, 0), 1e-6)
            fuzzyCompare(moved.tilt_diff, -CameraSteering.clickAngle(y, video.height, 60, 0), 1e-6)
            verify(moved.pan_diff > 0)
            verify(moved.tilt_diff > 0, "the top half turns up")
        }

        function test_3_pressAndHoldMovesUntilRelease() {
            var video = named("steeringArea")
            var holds = commands("camera/continuous_move").length
            var stops = commands("camera/stop_move").length
            var count = commandCount()
            mousePress(video, video.width / 4, video.height / 2)
            mouseRelease(video, video.width / 4, video.height / 2, Qt.LeftButton, Qt.NoModifier, 100)
            wait(800)
            compare(commandCount(), count, "a short press sends nothing")

            mousePress(video, video.width / 4, video.height / 2)
            tryVerify(function() { return root.window.pressAndHoldActive }, 20000)
            tryVerify(function() { return commands("camera/continuous_move").length === holds + 1 }, 10000)
            var body = commands("camera/continuous_move")[holds]
            verify(body.xSpeed < 0, "left of the centre")
            fuzzyCompare(body.ySpeed, 0, 1e-9)
            mouseRelease(video, video.width / 4, video.height / 2)
            verify(!root.window.pressAndHoldActive)
            tryVerify(function() { return commands("camera/stop_move").length === stops + 1 }, 10000)
        }

        function test_4_wheelZooms() {
            var video = named("steeringArea")
            var ins = commands("camera/zoom_in").length
            var outs = commands("camera/zoom_out").length
            mouseWheel(video, video.width / 2, video.height / 2, 0, 120)
            tryVerify(function() { return commands("camera/zoom_in").length === ins + 1 }, 10000)
            compare(commands("camera/zoom_in")[ins].speed, 1.0)
            mouseWheel(video, video.width / 2, video.height / 2, 0, -120)
            tryVerify(function() { return commands("camera/zoom_out").length === outs + 1 }, 10000)
            var count = commandCount()
            mouseWheel(video, video.width / 2, video.height / 2, 120, 0)
            wait(800)
            compare(commandCount(), count, "a sideways wheel leaves the zoom alone")
        }

        function test_5_nextTarget() {
            var before = testCameras.requests("camera/set_next_track").length
            mouseClick(named("nextTargetButton"))
            tryVerify(function() { return testCameras.requests("camera/set_next_track").length === before + 1 }, 10000)
        }

        function test_6_manualModeAndTheMoveGrid() {
            var modes = testCameras.requests("camera/set_control_mode").length
            mouseClick(named("modeButton"))
            tryVerify(function() { return testCameras.requests("camera/set_control_mode").length === modes + 1 }, 10000)
            compare(testCameras.requests("camera/set_control_mode")[modes].mode, "ManualMode")
            tryCompare(root.window, "mode", ControlMode.ManualMode, 10000)
            verify(named("moveControls").visible)
            verify(!named("nextTargetButton").visible)
            compare(named("modeButton").toolTipText, "Switch to tracking mode")
            // The grid shows at once, but is placed, and the buttons beside it moved, only when
            // the window next lays out its rows.
            waitForLayout()

            var cases = [["moveLeftButton", "camera/move_left", 30], ["moveRightButton", "camera/move_right", 30],
                         ["moveUpButton", "camera/move_up", 20], ["moveDownButton", "camera/move_down", 20],
                         ["zoomInButton", "camera/zoom_in", 0.2], ["zoomOutButton", "camera/zoom_out", 0.2]]
            for (var i = 0; i < cases.length; ++i) {
                var before = commands(cases[i][1]).length
                mouseClick(named(cases[i][0]))
                tryVerify(function() { return commands(cases[i][1]).length === before + 1 }, 10000, cases[i][0])
                fuzzyCompare(commands(cases[i][1])[before].speed, cases[i][2], 1e-9)
            }
            grab("camera_window_manual")

            mouseClick(named("modeButton"))
            tryCompare(root.window, "mode", ControlMode.TrackingMode, 10000)
            tryVerify(function() { return testCameras.requests("camera/set_control_mode").length === modes + 2 }, 10000)
            compare(testCameras.requests("camera/set_control_mode")[modes + 1].mode, "TrackingMode")
            // The next-target button back in the grid's place.
            waitForLayout()
            verify(named("nextTargetButton").visible)
        }

        function test_7_frameRateColours() {
            var text = named("statisticsText")
            verify(!text.visible)
            mouseClick(named("statisticsButton"))
            verify(text.visible)
            var cases = [[12, DefaultsColor.normalColor], [11, DefaultsColor.warningColor],
                         [8, DefaultsColor.warningColor], [7, DefaultsColor.criticalColor]]
            for (var i = 0; i < cases.length; ++i) {
                root.window.fps = cases[i][0]
                compare(text.text, cases[i][0] + " fps")
                compare(text.color, cases[i][1], String(cases[i][0]))
            }
            root.window.readFps()
            verify(root.window.fps > 0, "the stream plays")
        }

        function test_8_pinKeepsTheWindowAbove() {
            var pin = named("pinButton")
            verify(!pin.checked)
            compare(pin.toolTipText, "Keep the window above the others")
            mouseClick(pin)
            verify(root.window.windowHelper.staysOnTop)
            verify(root.window.flags & Qt.WindowStaysOnTopHint)
            compare(pin.toolTipText, "Don't keep the window above the others")
            mouseClick(pin)
            verify(!root.window.windowHelper.staysOnTop)
            verify(!(root.window.flags & Qt.WindowStaysOnTopHint))
        }

        function test_9_indicatorsWhenTheLinksDrop() {
            // The tracker link goes down and is being restored.
            testCameras.setCameraValue("connection_state", "CONNECTING", true)
            tryVerify(function() { return !root.window.isVizorConnected }, 10000)
            verify(!named("modeButton").enabled)
            var indicator = named("vizorIndicator")
            verify(indicator.visible)
            // The row places the indicator, and moves it again when the video link's own
            // indicator shows or hides meanwhile.
            waitForLayout()
            mouseClick(indicator)
            tryVerify(function() { return mainWindow.calls.indexOf("openDeviceConnection " + testCameras.uid) >= 0 }, 20000)
            testCameras.setCameraValue("connection_state", "CONNECTED", true)
            tryVerify(function() { return root.window.isVizorConnected }, 10000)

            // The video link drops and cannot come back: the rate falls to 0. The rate is set
            // while the link plays, or its drop would not be seen (a busy machine may be
            // reconnecting it still).
            tryVerify(function() { return root.window.isCameraStreamConnected }, 30000)
            root.window.fps = 14
            verify(testVideo.command("refuse"))
            verify(testVideo.command("drop"))
            tryVerify(function() { return !root.window.isCameraStreamConnected }, 30000)
            compare(named("statisticsText").text, "0 fps")
            var video = named("videoIndicator")
            verify(video.visible)
            waitForRendering(root.window.contentItem)
            grab("camera_window_no_video")
            waitForLayout()
            mouseClick(video)
            tryVerify(function() { return mainWindow.calls.indexOf("openDeviceCameraSettings " + testCameras.uid) >= 0 }, 20000)
            verify(testVideo.command("accept"))
            tryVerify(function() { return root.window.isCameraStreamConnected }, 30000)
        }
    }
}
