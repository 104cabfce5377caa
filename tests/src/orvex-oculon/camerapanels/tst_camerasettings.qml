import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import Oculon.Types 1.0
import "../../../support/qml/WindowLayout.js" as WindowLayout

// The camera's advanced settings window over the program's camera objects and a device service
// whose camera answers sample parameter groups and records what it is sent.
Item {
    id: root

    property var window: null

    TextMetrics { id: metrics }
    readonly property var setRoutes: ["camera/set_radar_filters", "camera/set_camera_params",
        "camera/set_ground_filters", "camera/set_types_config", "camera/set_alarm_settings"]

    TestCase {
        id: testCase
        name: "CameraSettingsWindow"
        when: windowShown

        function named(name) {
            var item = findChild(root.window.contentItem, name) || findChild(root.window, name)
            verify(item, name)
            return item
        }

        function posts() {
            var counts = []
            for (var i = 0; i < root.setRoutes.length; ++i)
                counts.push(testCameras.requests(root.setRoutes[i]).length)
            return counts
        }

        function added(before, times) {
            var now = posts()
            for (var i = 0; i < now.length; ++i) {
                if (now[i] !== before[i] + times)
                    return false
            }
            return true
        }

        // Whether a body that reached route after the first `since` ones passes check: requests
        // sent together may arrive in any order.
        function anySince(route, since, check) {
            var all = testCameras.requests(route)
            for (var i = since; i < all.length; ++i) {
                if (check(all[i]))
                    return true
            }
            return false
        }

        function lastBody(route) {
            var all = testCameras.requests(route)
            return all[all.length - 1]
        }

        function showTab(index, name) {
            named("cameraSettingsTabs").setCurrentIndex(index)
            WindowLayout.waitForLayout(testCase, root.window.contentItem)
            var done = false
            root.window.contentItem.grabToImage(function(result) {
                result.saveToFile(artefactDirectory + "/settings_" + name + ".png")
                done = true
            })
            tryVerify(function() { return done }, 20000)
        }

        // Types into a number field of the window and ends the edit with key.
        function edit(input, text, key) {
            input.forceActiveFocus()
            verify(input.activeFocus)
            input.text = text
            testCameras.keyClick(root.window, key)
        }

        function initTestCase() {
            // The tracker link is up: the first question gets this answer.
            testCameras.setCameraValue("connection_state", "CONNECTED", false)
            deviceHelper.setAuth(testCameras.uid, { "login": "admin", "password": "" })
            deviceHelper.setConnectionEnabled(testCameras.uid, true)
            // Logged in first: a request that the client sends before its login is refused, and
            // the window, which shows every refusal of its device, would open its dialog over the
            // controls that these cases click.
            tryVerify(function() {
                return deviceHelper.connectionState(testCameras.uid) === DeviceConnectionState.CONNECTED
                    && deviceHelper.authenticationState(testCameras.uid) === DeviceAuthenticationState.SUCCESS
            }, 60000)
            // The tracker link's state follows what the device service pushes once connected.
            testCameras.setCameraValue("connection_state", "CONNECTED", true)
            var component = Qt.createComponent("qrc:///cameras/CameraSettingsAdv.qml")
            compare(component.status, Component.Ready, component.errorString())
            root.window = component.createObject(null, { "uid": testCameras.uid })
            verify(root.window)
            // Announced again until the client has taken it.
            tryVerify(function() {
                testCameras.setCameraValue("connection_state", "CONNECTED", true)
                return root.window.isDeviceModifiable
            }, 60000)
            tryVerify(function() { return root.window.cameraProperties.cameraParams.speedCmd === 40 }, 20000)
            tryVerify(function() { return root.window.cameraProperties.alarmSettings.trackingTargetSettings === 1 }, 20000)
            waitForRendering(root.window.contentItem)
            // Focus moves only in the active window.
            root.window.requestActivate()
            tryVerify(function() { return root.window.active }, 20000)
        }

        function cleanupTestCase() {
            if (root.window)
                root.window.destroy()
        }

        function test_1_everyTabIsFilledFromTheCamera() {
            compare(root.window.title, "Settings: Tower")
            verify(named("showFpsBox").checked)
            verify(!named("showRectsBox").checked)
            verify(named("analyticsOnButton").checked)
            verify(named("trackingOnButton").checked)
            verify(!named("sectorsCheck").sectors[3].sectorEnabled)
            verify(named("sectorsCheck").sectors[2].sectorEnabled)
            showTab(0, "main")

            verify(named("trackingTarget1").checked)
            showTab(1, "alarm")

            compare(named("offsetXBox").realValue, 1.5)
            verify(named("enableAirBox").checked)
            verify(!named("enableSpeedBox").checked)
            verify(!named("zoomLevelDroneBox").enabled, "no zoom level reaches the camera")
            compare(named("offsetXBox").from, -10, "borders 5 and -5 in the schema, in steps of 0.5")
            compare(named("offsetXBox").to, 10)
            showTab(2, "calibration")

            compare(named("speed_cmdSlider").floatValue, 40)
            compare(named("tracking_delaySlider").floatValue, 250)
            compare(named("speed_cmdSlider").maxValue, 100)
            compare(named("sensitivitySlider").floatValue, 10, "the drone page comes first")
            compare(named("neuroTypeBox").currentIndex, 1)
            showTab(3, "tracker")

            compare(named("radarTypeBox").currentIndex, 1)
            verify(named("neuroDetect_humanBox").checked)
            verify(!named("neuroDetect_droneBox").checked)
            verify(!named("neuroFilters_birdsBox").checked)
            showTab(4, "neuro")

            compare(named("ptzTypeBox").currentIndex, 1)
            verify(named("location1").checked)
            compare(named("positionXInput").value, 12.5)
            verify(named("positionXInput").enabled)
            showTab(5, "camera")

            compare(named("coefficient0").input.value, 0.5)
            compare(named("coefficient5").input.value, 5.5)
            fuzzyCompare(named("wMaxInput").value, 63, 1e-4)
            showTab(6, "ground")

            compare(named("offsetX3").input.value, 4)
            compare(named("offsetY5").input.value, -6)
            showTab(7, "offsets")

            compare(named("minAirInput").value, 25)
            compare(named("maxAirInput").value, 900)
            compare(named("minNMeasuresInput").value, 3)
            compare(named("sortAlgBox").currentIndex, 1)
            showTab(8, "values")
            showTab(0, "main_again")
        }

        function test_2_oneChangeSendsTheFiveGroupsOnce() {
            var before = posts()
            mouseClick(named("showRectsBox"))
            tryVerify(function() { return added(before, 1) }, 10000)
            verify(lastBody("camera/set_camera_params").params.show_rects)
            compare(lastBody("camera/set_types_config").config.ptz_type, 1)
            // The camera reports the group back; the refill sends nothing more.
            wait(1500)
            verify(added(before, 1), JSON.stringify(posts()))
            verify(named("showRectsBox").checked)
        }

        function test_3_analyticsSwitchesTracking() {
            var before = posts()
            mouseClick(named("analyticsOffButton"))
            tryVerify(function() { return added(before, 2) }, 10000)
            verify(anySince("camera/set_camera_params", before[1], function(body) {
                return !body.params.video_analytics && !body.params.video_tracking
            }))
            // The camera's reports of earlier writes may still refill the page: its state is
            // the one the last reports bring.
            tryVerify(function() {
                return !named("trackingOnButton").checked && !named("trackingOffButton").checked
                    && !named("trackingOnButton").enabled
            }, 10000)

            before = posts()
            mouseClick(named("analyticsOnButton"))
            tryVerify(function() { return added(before, 2) }, 10000)
            verify(anySince("camera/set_camera_params", before[1], function(body) {
                return body.params.video_analytics && !body.params.video_tracking
            }))
            tryVerify(function() {
                return named("trackingOffButton").checked && !named("trackingOnButton").checked
                    && named("trackingOnButton").enabled
            }, 10000)
        }

        function test_4_ptzTypeAndLocationEnableTheirSettings() {
            named("cameraSettingsTabs").setCurrentIndex(5)
            var ptz = named("ptzTypeBox")
            var before = posts()
            ptz.currentIndex = 0
            ptz.activated(0)
            // Without focus control the focus goes back to manual first: two writes.
            tryVerify(function() { return added(before, 2) }, 10000)
            verify(!lastBody("camera/set_camera_params").params.autofocus)
            verify(anySince("camera/set_types_config", before[3], function(body) { return body.config.ptz_type === 0 }))
            // Late reports of the earlier writes may refill the page first.
            tryVerify(function() { return named("focus0").checked && !named("focus1").enabled }, 10000)

            before = posts()
            ptz.currentIndex = 1
            ptz.activated(1)
            tryVerify(function() { return added(before, 1) }, 10000)
            compare(lastBody("camera/set_types_config").config.ptz_type, 1)
            tryVerify(function() { return named("focus1").enabled }, 10000)

            before = posts()
            mouseClick(named("location0"))
            tryVerify(function() { return added(before, 1) }, 10000)
            compare(lastBody("camera/set_camera_params").params.camera_location, 0)
            // Late reports of earlier pushes may refill the page first: wait for this one.
            tryVerify(function() { return root.window.cameraProperties.cameraParams.cameraLocation === 0 }, 10000)
            tryVerify(function() { return !named("positionXInput").enabled && !named("invertXBox").enabled }, 10000)
            mouseClick(named("location1"))
            tryVerify(function() { return added(before, 2) }, 10000)
            verify(anySince("camera/set_camera_params", before[1] + 1,
                            function(body) { return body.params.camera_location === 1 }))
            tryVerify(function() { return root.window.cameraProperties.cameraParams.cameraLocation === 1 }, 10000)
            tryVerify(function() { return named("positionXInput").enabled }, 10000)
        }

        function test_5_sectorInputs() {
            named("cameraSettingsTabs").setCurrentIndex(6)
            waitForRendering(root.window.contentItem)
            var coefficient = named("coefficient4").input
            var before = posts()
            edit(coefficient, "7.25", Qt.Key_Return)
            verify(!coefficient.activeFocus)
            tryVerify(function() { return added(before, 1) }, 10000)
            compare(lastBody("camera/set_ground_filters").filters.c[4], 7.25)

            before = posts()
            edit(coefficient, "9", Qt.Key_Escape)
            verify(!coefficient.activeFocus)
            compare(coefficient.text, "7.25")
            wait(800)
            verify(added(before, 0), "Escape sends nothing")

            named("cameraSettingsTabs").setCurrentIndex(7)
            waitForRendering(root.window.contentItem)
            var offset = named("offsetX2").input
            offset.forceActiveFocus()
            offset.text = "3.5"
            var title = named("offsetSectors")
            mouseClick(title, 3, 3)
            verify(!offset.activeFocus, "a click beside the field ends the edit")
            tryVerify(function() { return added(before, 1) }, 10000)
            compare(lastBody("camera/set_radar_filters").filters.offsets_x[2], 3.5)
        }

        function test_6_minNMeasuresTakesSixteenBitCounts() {
            named("cameraSettingsTabs").setCurrentIndex(8)
            var input = named("minNMeasuresInput")
            var before = posts()
            input.forceActiveFocus()
            input.text = "65535"
            verify(input.acceptableInput)
            input.focus = false
            verify(!input.activeFocus)
            compare(input.value, 65535)
            tryVerify(function() { return added(before, 1) }, 10000)
            compare(lastBody("camera/set_radar_filters").filters.min_n_measures, 65535)
            tryVerify(function() { return root.window.cameraProperties.filters.minNMeasures === 65535 }, 10000)
            tryCompare(input, "value", 65535, 10000)
            var texts = ["-1", "70000", "2.5"]
            for (var i = 0; i < texts.length; ++i) {
                input.forceActiveFocus()
                input.text = texts[i]
                verify(!input.acceptableInput, texts[i])
                input.focus = false
                compare(input.text, "65535", "the last accepted number comes back")
                compare(input.value, 65535)
            }
            wait(500)
            verify(added(before, 1), "nothing refused is sent")
        }

        function test_7_parameterFiles() {
            var before = posts()
            root.window.loadFiltersFrom(testCameras.writeFile("bad.json", "{\"radar_filters\": null}"))
            var dialog = named("fileErrorDialog")
            tryVerify(function() { return dialog.opened }, 20000)
            compare(dialog.title, "Error")
            verify(dialog.text.indexOf("Failed to load filters parameters from ") === 0, dialog.text)
            verify(dialog.text.indexOf("General failure") > 0, dialog.text)
            dialog.close()
            wait(800)
            verify(added(before, 0), "a bad file sends nothing")

            root.window.saveFiltersTo(testCameras.fileUrl("good.json"))
            wait(300)
            verify(!findChild(root.window.contentItem, "fileErrorDialog"), "nothing shows a success")
            root.window.loadFiltersFrom(testCameras.fileUrl("good.json"))
            tryVerify(function() { return added(before, 1) }, 10000)
        }

        function test_8_refusedOperationsOpenTheResultDialog() {
            root.window.requestActivate()
            named("showFpsBox").forceActiveFocus()
            tryVerify(function() { return root.window.activeFocusItem !== null }, 20000)
            deviceHelper.operationResultReceived(testCameras.uid, "camera/set_radar_filters", OperationResult.UNAUTHORIZED)
            var dialog = named("operationResultDialog")
            tryVerify(function() { return dialog.visible }, 20000)
            dialog.close()
            tryVerify(function() { return !dialog.visible }, 20000)
        }

        // A text of the schema on a page: as it is, every character laid out.
        function comparePlain(label, text) {
            compare(label.text, text)
            compare(label.textFormat, Text.PlainText, text)
            metrics.font = label.font
            metrics.text = text
            verify(label.implicitWidth - label.leftPadding - label.rightPadding >= 0.9 * metrics.advanceWidth,
                   text + ": " + label.implicitWidth + " of " + metrics.advanceWidth)
        }

        // The schema's choices that look like markup show as they are, in the choices and in the
        // lists of the boxes.
        function test_8_schemaTextsShowAsTheyAre() {
            showTab(1, "alarm_markup")
            comparePlain(named("trackingTarget1").contentItem, "<b>Smallest</b> <font color='red'>angle</font>")
            showTab(5, "camera_markup")
            comparePlain(named("location1").contentItem, "<i>Different</i> location")
            var boxes = [[5, "ptzTypeBox", 2, "<b>Vision</b> 360"], [4, "radarTypeBox", 2, "<b>Air</b> radar"]]
            for (var i = 0; i < boxes.length; ++i) {
                named("cameraSettingsTabs").setCurrentIndex(boxes[i][0])
                var box = named(boxes[i][1])
                box.popup.open()
                tryVerify(function() { return box.popup.opened }, 10000)
                var entry = null
                tryVerify(function() { return (entry = box.popup.contentItem.itemAtIndex(boxes[i][2])) !== null }, 10000)
                comparePlain(entry.contentItem, boxes[i][3])
                showTab(boxes[i][0], boxes[i][1] + "_markup")
                box.popup.close()
                tryVerify(function() { return !box.popup.visible }, 10000)
            }
        }

        // A tracker slider's field sends the five groups once for one Return, and once for
        // Return or the keypad's Enter held down as X repeats them.
        function test_8_sliderFieldSendsOneSetForAHeldReturn() {
            showTab(2, "tracker_held_return")
            var field = findChild(named("speed_cmdSlider"), "valueField")
            verify(field)
            var before = posts()
            edit(field, "41", Qt.Key_Return)
            tryVerify(function() { return added(before, 1) }, 10000)
            wait(800)
            verify(added(before, 1), "one Return: " + JSON.stringify(posts()))
            compare(lastBody("camera/set_camera_params").params.speed_cmd, 41)
            var keys = [Qt.Key_Return, Qt.Key_Enter]
            for (var i = 0; i < keys.length; ++i) {
                before = posts()
                field.forceActiveFocus()
                field.text = String(42 + i)
                testCameras.holdKey(root.window, keys[i], 25)
                tryVerify(function() {
                    var now = posts()
                    return now.every(function(count, group) { return count > before[group] })
                }, 10000)
                wait(800)
                verify(added(before, 1), "held " + keys[i] + ": " + JSON.stringify(before) + " -> "
                       + JSON.stringify(posts()))
                compare(lastBody("camera/set_camera_params").params.speed_cmd, 42 + i)
            }
        }

        function test_9_escapeClosesTheWindow() {
            root.window.requestActivate()
            named("cameraSettingsTabs").forceActiveFocus()
            named("cameraSettingsTabs").parent.forceActiveFocus()
            testCameras.keyClick(root.window, Qt.Key_Escape)
            tryVerify(function() { return !root.window.visible }, 20000)
        }
    }
}
