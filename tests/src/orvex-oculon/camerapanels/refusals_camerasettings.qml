import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import Oculon.Types 1.0

// Two cameras' advanced settings windows, "Tower" and "Mast", each of its own device on a device
// service of its own, while the operator changes values and moves between the windows and the
// devices refuse what was sent, at once or late. A refusal of a window's device must reach the
// operator in that window, whichever window was active when it came (the dialog may wait until
// the window is active again); a refusal of the other device must not open it.
Item {
    id: root

    property string own: ""
    property string other: ""
    // uid -> its settings window.
    property var windows: ({})
    // uid -> refusals the device helper has reported for the device since the operator last
    // closed the result dialog of the device's window: what the operator is owed.
    property var owed: ({})
    // uid -> refusals reported so far, and the uid of the window that was active at the last one.
    property var reported: ({})
    property var activeAtReport: ({})
    // uid -> refusals asked of the device's service, and the arrivals of the camera parameters
    // there when the last one was asked: the next arrival takes it. An edit that a refusal
    // already waits for asks no second one; a push that the client drops (it drops what is queued
    // when a 401 costs it its login) leaves the refusal to the next.
    property var refusalsAsked: ({})
    property var arrivalsAtAsking: ({})
    readonly property string route: "camera/set_camera_params"
    // A window being destroyed; null once it is gone.
    property var closing: null

    // The device helper's report is what happened at the device; the windows' dialogs are judged
    // against it.
    Connections {
        target: deviceHelper
        function onOperationResultReceived(uid, operation, code) {
            if (code !== OperationResult.UNAUTHORIZED && code !== OperationResult.NOT_PERMITTED)
                return
            if (root.owed[uid] === undefined)
                return
            root.owed[uid] += 1
            root.reported[uid] += 1
            root.activeAtReport[uid] = root.activeUid()
        }
    }

    function activeUid() {
        for (var uid in root.windows) {
            if (root.windows[uid].active)
                return uid
        }
        return ""
    }

    TestCase {
        name: "CameraSettingsRefusals"
        when: windowShown

        function dialogOf(uid) {
            var dialog = findChild(root.windows[uid], "operationResultDialog")
            verify(dialog, "the result dialog of " + uid)
            return dialog
        }

        // As the operator's click on a window does: brought to the front and made active.
        function activate(uid) {
            var window = root.windows[uid]
            window.raise()
            window.requestActivate()
            tryVerify(function() { return window.active }, 20000, "the window of " + uid + " is active")
        }

        // The operator reads the dialog and presses its OK button.
        function closeDialog(uid) {
            activate(uid)
            var dialog = dialogOf(uid)
            tryVerify(function() { return dialog.opened }, 10000)
            var ok = dialog.footer.button(Dialog.Ok)
            verify(ok, "the dialog's OK button")
            root.owed[uid] = 0
            mouseClick(ok)
            tryVerify(function() { return !dialog.visible }, 10000)
        }

        // The operator goes to the window of uid and switches "Show FPS"; the device's service
        // answers the camera parameters that it sends with answer.status after answer.delay ms
        // (none: as usual).
        function edit(uid, answer) {
            var window = root.windows[uid]
            activate(uid)
            if (dialogOf(uid).visible)
                closeDialog(uid)
            tryVerify(function() { return window.isDeviceModifiable }, 60000, "the device of " + uid + " takes edits")
            var box = findChild(window.contentItem, "showFpsBox")
            verify(box)
            tryVerify(function() { return box.enabled }, 20000)
            if (answer.status && !refusalWaiting(uid)) {
                root.arrivalsAtAsking[uid] = testCameras.arrivals(uid, root.route)
                testCameras.refuseNext(uid, root.route, answer.status, answer.delay)
                root.refusalsAsked[uid] += 1
            }
            // The modal dialog takes the click first; a refusal may have opened it meanwhile.
            while (dialogOf(uid).visible)
                closeDialog(uid)
            var checked = box.checked
            mouseClick(box)
            compare(box.checked, !checked, "the click switched the box")
        }

        // A refusal asked of the device's service that no request has taken yet.
        function refusalWaiting(uid) {
            return root.refusalsAsked[uid] > 0 && testCameras.arrivals(uid, root.route) <= root.arrivalsAtAsking[uid]
        }

        // Every refusal that a request has taken has been reported.
        function settle() {
            tryVerify(function() {
                for (var uid in root.windows) {
                    var taken = root.refusalsAsked[uid] - (refusalWaiting(uid) ? 1 : 0)
                    if (root.reported[uid] < taken)
                        return false
                }
                return true
            }, 60000, "every answer came: " + JSON.stringify([root.refusalsAsked, root.reported]))
        }

        // What the operator sees of refusals, for each window.
        function check(where) {
            for (var uid in root.windows) {
                var dialog = dialogOf(uid)
                if (dialog.visible)
                    compare(dialog.deviceUid, uid, where + ": the dialog of " + uid + " tells of its own device")
                if (root.owed[uid] === 0)
                    verify(!dialog.visible, where + ": no refusal of " + uid + " since its dialog was closed")
                else if (root.windows[uid].active)
                    tryVerify(function() { return dialog.opened }, 10000,
                              where + ": " + root.owed[uid] + " refusal(s) of " + uid + " shown in its active window")
            }
        }

        // A clean start: what an earlier case left open is closed, and nothing is owed.
        function closeEveryDialog() {
            for (var uid in root.windows) {
                if (dialogOf(uid).visible)
                    closeDialog(uid)
                root.owed[uid] = 0
            }
        }

        function grab(name) {
            verify(testCameras.grabScreen(name), name)
        }

        function initTestCase() {
            root.own = testCameras.uid
            // The second device, added as the operator adds one.
            var address = testCameras.addOtherCamera()
            root.other = deviceHelper.addDevice("Mast", Model.TQ_210, address.host, address.port)
            verify(root.other !== "")
            testCameras.setCameraValue("connection_state", "CONNECTED", false)
            testCameras.setOtherCameraValue("connection_state", "CONNECTED", false)
            var uids = [root.own, root.other]
            for (var i = 0; i < uids.length; ++i) {
                deviceHelper.setAuth(uids[i], { "login": "admin", "password": "" })
                deviceHelper.setConnectionEnabled(uids[i], true)
            }
            // Logged in: a request that a client sends before its login is refused, and that
            // refusal would open a dialog before the first case.
            tryVerify(function() {
                return deviceHelper.connectionState(root.own) === DeviceConnectionState.CONNECTED
                    && deviceHelper.connectionState(root.other) === DeviceConnectionState.CONNECTED
                    && deviceHelper.authenticationState(root.own) === DeviceAuthenticationState.SUCCESS
                    && deviceHelper.authenticationState(root.other) === DeviceAuthenticationState.SUCCESS
            }, 60000)
            var component = Qt.createComponent("qrc:///cameras/CameraSettingsAdv.qml")
            compare(component.status, Component.Ready, component.errorString())
            var windows = {}
            for (var j = 0; j < uids.length; ++j) {
                windows[uids[j]] = component.createObject(null, { "uid": uids[j] })
                verify(windows[uids[j]])
                root.owed[uids[j]] = 0
                root.reported[uids[j]] = 0
                root.refusalsAsked[uids[j]] = 0
                root.arrivalsAtAsking[uids[j]] = 0
            }
            root.windows = windows
            // Side by side, as far as the screen allows.
            windows[root.own].x = 0
            windows[root.own].y = 0
            windows[root.other].x = Math.max(0, Math.min(windows[root.own].width + 20,
                                                         Screen.desktopAvailableWidth - windows[root.other].width))
            windows[root.other].y = 60
            // Announced again until each client has taken it.
            tryVerify(function() {
                testCameras.setCameraValue("connection_state", "CONNECTED", true)
                testCameras.setOtherCameraValue("connection_state", "CONNECTED", true)
                return windows[root.own].isDeviceModifiable && windows[root.other].isDeviceModifiable
            }, 60000)
            for (var k = 0; k < uids.length; ++k) {
                var w = windows[uids[k]]
                tryVerify(function() { return w.cameraProperties.cameraParams.speedCmd === 40 }, 20000)
                findChild(w.contentItem, "cameraSettingsTabs").setCurrentIndex(0)
                waitForRendering(w.contentItem)
            }
            compare(windows[root.own].title, "Settings: Tower")
            compare(windows[root.other].title, "Settings: Mast")
        }

        // Each window gone before the test ends: one still alive when the engine goes is deleted
        // by the engine's own teardown, and its dialog then writes to a window that is half gone.
        function cleanupTestCase() {
            for (var uid in root.windows) {
                root.closing = root.windows[uid]
                root.closing.destroy()
                tryVerify(function() { return root.closing === null }, 20000, "the window of " + uid + " is gone")
            }
            root.windows = {}
        }

        function init() {
            settle()
            closeEveryDialog()
        }

        // Where the operator is when the device's refusal comes 800 ms late: in the window of the
        // device that refused, or in the window of the other device.
        function test_1_aLateRefusalReachesTheWindowOfItsDevice_data() {
            return [
                { "tag": "403, the operator went to the other window", "refuser": "own", "status": 403, "away": true },
                { "tag": "401, the operator went to the other window", "refuser": "own", "status": 401, "away": true },
                { "tag": "403, the operator stayed", "refuser": "own", "status": 403, "away": false },
                { "tag": "403 of the other device, the operator came back", "refuser": "other", "status": 403,
                  "away": true },
            ]
        }

        function test_1_aLateRefusalReachesTheWindowOfItsDevice(data) {
            var refuser = data.refuser === "own" ? root.own : root.other
            var elsewhere = refuser === root.own ? root.other : root.own
            var name = data.tag.replace(/[^A-Za-z0-9]+/g, "_")
            var before = root.reported[refuser]
            edit(refuser, { "status": data.status, "delay": 800 })
            if (data.away)
                activate(elsewhere)
            tryVerify(function() { return root.reported[refuser] > before }, 20000, "the refusal came")
            compare(root.activeAtReport[refuser], data.away ? elsewhere : refuser,
                    "the window active when the refusal came")
            verify(!dialogOf(elsewhere).visible, "the other device's window tells nothing")
            // The picture shows a dialog once it has come in.
            if (dialogOf(refuser).visible)
                tryVerify(function() { return dialogOf(refuser).opened }, 10000)
            grab("refusal_" + name + "_at_the_refusal")
            activate(refuser)
            var dialog = dialogOf(refuser)
            tryVerify(function() { return dialog.opened }, 10000, "the dialog of the refusing device's window")
            compare(dialog.deviceUid, refuser)
            compare(dialog.title, refuser === root.own ? "Tower" : "Mast")
            compare(findChild(dialog.contentItem, "resultMessage").text,
                    data.status === 401 ? "Authentication failed during operation." : "No permission to perform the operation.")
            grab("refusal_" + name + "_back_in_its_window")
            verify(!dialogOf(elsewhere).visible, "the other device's window still tells nothing")
            settle()
            check(data.tag)
            closeDialog(refuser)
            check(data.tag + ", closed")
        }

        // The operator closes the dialog of a refusal and the device refuses a second change while
        // the dialog still fades out: the second refusal is shown once the first has gone, not
        // dropped as one that came while the dialog stood open.
        function test_3_aRefusalWhileTheDialogClosesIsShownAfterIt() {
            var dialog = dialogOf(root.own)
            var before = root.reported[root.own]
            edit(root.own, { "status": 403, "delay": 40 })
            tryVerify(function() { return dialog.opened }, 10000, "the first refusal is shown")
            // The next change, as a page of the window sends it, refused at once.
            root.arrivalsAtAsking[root.own] = testCameras.arrivals(root.own, root.route)
            testCameras.refuseNext(root.own, root.route, 401, 0)
            root.refusalsAsked[root.own] += 1
            var box = findChild(root.windows[root.own].contentItem, "showFpsBox")
            mouseClick(dialog.footer.button(Dialog.Ok))
            verify(dialog.visible && !dialog.opened, "the dialog fades out")
            root.windows[root.own].setFiltersProperty("cameraParams.showFps", !box.checked)
            tryVerify(function() { return root.reported[root.own] >= before + 2 }, 20000, "the second refusal came")
            tryVerify(function() { return dialog.opened && dialog.resultCode === OperationResult.UNAUTHORIZED }, 10000,
                      "the second refusal is shown")
            compare(findChild(dialog.contentItem, "resultMessage").text, "Authentication failed during operation.")
            grab("refusal_while_the_dialog_closes")
            root.owed[root.own] = 1
            closeDialog(root.own)
        }

        // Random sequences of value changes in either window, answered as usual or refused (401
        // or 403) at once or late, moves between the windows and closings of the dialog; after
        // every step each window shows every refusal of its own device since its dialog was
        // closed, once it is active, and nothing of the other device's.
        function test_2_generatedMovesAndAnswers() {
            var answers = [{}, { "status": 403, "delay": 40 }, { "status": 403, "delay": 800 },
                           { "status": 401, "delay": 40 }, { "status": 401, "delay": 800 }]
            var seeds = [3, 17, 2024, 77, 512]
            for (var s = 0; s < seeds.length; ++s) {
                var state = seeds[s]
                var random = function(n) {
                    state = (state * 48271) % 2147483647
                    return state % n
                }
                var steps = []
                for (var i = 0; i < 16; ++i) {
                    var uid = random(2) === 0 ? root.own : root.other
                    var label = uid === root.own ? "Tower" : "Mast"
                    var kind = random(6)
                    if (kind <= 2) {
                        var answer = answers[random(answers.length)]
                        steps.push("edit " + label + (answer.status ? " " + answer.status + "@" + answer.delay : ""))
                        edit(uid, answer)
                    } else if (kind === 3) {
                        steps.push("go to " + label)
                        activate(uid)
                    } else if (kind === 4) {
                        var current = root.activeUid()
                        if (current !== "" && dialogOf(current).visible) {
                            steps.push("close the dialog of " + (current === root.own ? "Tower" : "Mast"))
                            closeDialog(current)
                        } else {
                            steps.push("nothing to close")
                        }
                    } else {
                        steps.push("wait for the answers")
                        settle()
                    }
                    check("seed " + seeds[s] + ": " + steps.join(", "))
                }
                settle()
                check("seed " + seeds[s] + ", settled: " + steps.join(", "))
                grab("refusals_generated_seed_" + seeds[s])
                var uids = [root.own, root.other]
                for (var k = 0; k < uids.length; ++k) {
                    activate(uids[k])
                    check("seed " + seeds[s] + ", back in " + uids[k] + ": " + steps.join(", "))
                }
                closeEveryDialog()
            }
        }
    }
}
