import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15
import QtPositioning 5.15
import QtTest 1.15
import Oculon.Types 1.0
import "qrc:/Dialogs.js" as Dialogs
import "../../../support/qml/WindowLayout.js" as WindowLayout

// The position and physical zone wizards over the real device facade, phyzone editor and radar
// adapters, on the map plug-in that needs no tiles; what they send is read from the fake radar.
Rectangle {
    id: root
    color: "white"
    width: 1200
    height: 800

    TestCase {
        id: testCase
        name: "CalibrationWizards"
        when: windowShown

        property var wizard: null
        property var radar: null

        function grab(name) {
            verify(screenShots.grab(name), name)
        }

        function uidAt(row) {
            return deviceModel.data(deviceModel.index(row, 0), 257)
        }
        function rowOf(uid) {
            for (var row = 0; row < deviceModel.rowCount(); ++row) {
                if (uidAt(row) === uid)
                    return row
            }
            return -1
        }

        function open(source, uid) {
            // Held like the radar page holds it: the wizard's position adapter is its child.
            radar = deviceModel.makeRadarAdapter(rowOf(uid))
            verify(radar, uid)
            var properties = { "deviceUid": uid, "radarPosition": radar.position }
            if (source === "PositionWizard")
                properties["radarRange"] = 500
            wizard = Dialogs.createDialog(root, "qrc:///calibration/" + source + ".qml", properties)
            verify(wizard)
            wizard.open()
            tryCompare(wizard, "opened", true, 5000)
            // Its pages placed, as the operator sees them.
            WindowLayout.waitForLayout(testCase, root)
            return wizard
        }

        function item(name) {
            var found = findChild(wizard.contentItem, name)
            verify(found, name)
            return found
        }

        function closeWizard() {
            if (wizard) {
                var closing = wizard
                wizard = null
                closing.close()
                tryVerify(function() { return !phyzoneHelper.sectorModel() }, 5000)
            }
            radar = null
        }

        function cleanup() {
            closeWizard()
            while (deviceModel.rowCount() > 0)
                deviceHelper.removeDevice(uidAt(0))
            wait(20)
        }

        // A device of the fake service, connected and logged in; its radar where the service says,
        // by default a place near the main map's centre.
        function connectedDevice(name, model, position) {
            var at = position || [55.752, 37.605, 0]
            testDevices.setServicePosition(at[0], at[1], at[2])
            var defaults = deviceHelper.defaultSettings()
            deviceHelper.addDevice(name, model, defaults["restApiHost"], defaults["restApiPort"])
            var uid = uidAt(deviceModel.rowCount() - 1)
            deviceHelper.setAuth(uid, { "login": "admin", "password": "" })
            deviceHelper.setConnectionEnabled(uid, true)
            tryVerify(function() {
                var row = deviceModel.rowCount() - 1
                return deviceHelper.authenticationState(uidAt(row)) === DeviceAuthenticationState.SUCCESS
            }, 10000)
            return uidAt(deviceModel.rowCount() - 1)
        }

        function sent(path) {
            return testDevices.requests(path)
        }

        // Where the position wizard starts: the radar's own position, else another radar's,
        // else the main map's centre and bearing.
        function test_1_positionStart_data() {
            return [
                { tag: "own position", own: [55.76, 37.61, 45.6], other: [55.70, 37.50, 30],
                  start: [55.76, 37.61, 45], fromMainMap: false },
                { tag: "another radar", own: [0, 0, 0], other: [55.70, 37.50, 30],
                  start: [55.70, 37.50, 30], fromMainMap: false },
                { tag: "main map", own: [0, 0, 0], other: null, start: [55.75, 37.6, 0], fromMainMap: true }
            ]
        }
        function test_1_positionStart(data) {
            var own = testDevices.addOfflineAt("Own", Model.TQ_210, data.own[0], data.own[1], data.own[2])
            if (data.other)
                testDevices.addOfflineAt("Other", Model.TQ_210, data.other[0], data.other[1], data.other[2])
            open("PositionWizard", own)
            fuzzyCompare(wizard.coordinate.latitude, data.start[0], 1e-6)
            fuzzyCompare(wizard.coordinate.longitude, data.start[1], 1e-6)
            compare(wizard.azimuth, data.start[2])
            compare(wizard.fromMainMap, data.fromMainMap)
            var map = item("positionMap")
            tryVerify(function() { return Math.abs(map.center.latitude - data.start[0]) < 1e-6 }, 5000)
            fuzzyCompare(map.bearing, data.start[2], 1e-6)
            compare(item("latitudeInput").text, String(data.start[0]))
            compare(item("longitudeInput").text, String(data.start[1]))
            compare(item("orientationInput").text, String(data.start[2]))
            grab("position_wizard_" + data.tag.replace(/ /g, "_"))
        }

        // A click turns the map towards the clicked point; Save during a turn ends it at once and
        // stores its bearing in whole degrees. The start came from the main map, which follows.
        function test_2_positionSaveDuringATurn() {
            var uid = connectedDevice("North", Model.TQ_210, [0, 0, 0])
            var before = sent("radar/set_position").length
            open("PositionWizard", uid)
            verify(wizard.fromMainMap)
            var map = item("positionMap")
            tryVerify(function() { return map.pluginReady }, 5000)

            // A click right of the centre and a bit below: about 100 degrees.
            var x = Math.round(map.width / 2) + 200
            var y = Math.round(map.height / 2) + 35
            var expected = map.center.azimuthTo(map.toCoordinate(Qt.point(x, y), false))
            mouseClick(map, x, y)
            compare(item("targetMarker").opacity, 1)
            verify(map.turning)
            wait(300)
            grab("position_wizard_turning")
            tryCompare(map, "turning", false, 10000)
            fuzzyCompare(map.bearing, expected, 0.01)
            compare(item("orientationInput").text, String(Math.floor(expected * 10) / 10))

            // A new turn, saved at once.
            map.setAzimuth(123.7)
            verify(map.turning)
            // A copy: the map goes with the wizard when Save closes it.
            var centre = QtPositioning.coordinate(map.center.latitude, map.center.longitude)
            wizard.save()
            tryVerify(function() { return sent("radar/set_position").length === before + 1 }, 5000)
            var body = sent("radar/set_position")[before]
            compare(body.position.azimuth, 123)
            fuzzyCompare(body.position.coordinate.latitude, centre.latitude, 1e-6)
            fuzzyCompare(mainMapControls.coordinate.latitude, centre.latitude, 1e-6)
            wizard = null
        }

        // Editors and map keep in step: a typed orientation turns the map, a typed latitude moves it.
        function test_3_positionEditorsMoveTheMap() {
            var own = testDevices.addOfflineAt("Own", Model.TQ_210, 55.76, 37.61, 10)
            open("PositionWizard", own)
            var map = item("positionMap")
            var latitude = item("latitudeInput")
            latitude.forceActiveFocus()
            verify(wizard.page.panel.hasInputFocus)
            verify(!item("wizardButtons").stepForwardEnabled, "Return in an editor does not save")
            latitude.text = "55.77"
            tryVerify(function() { return Math.abs(map.center.latitude - 55.77) < 1e-6 }, 5000)
            // Return walks latitude, longitude, orientation, then leaves the editors to Save.
            keyClick(Qt.Key_Return)
            verify(item("longitudeInput").hasFocus)
            keyClick(Qt.Key_Return)
            verify(item("orientationInput").hasFocus)
            keyClick(Qt.Key_Return)
            verify(!wizard.page.panel.hasInputFocus)
            verify(item("wizardButtons").stepForwardEnabled)
            latitude.forceActiveFocus()
            item("orientationInput").text = "200"
            fuzzyCompare(map.bearing, 200, 1e-6)
            // An unreadable latitude turns red.
            latitude.text = ""
            keyClick(Qt.Key_9)
            keyClick(Qt.Key_5)
            compare(latitude.text, "90")
            latitude.text = "-"
            wizard.page.panel.validate()
            verify(!latitude.successful)
            grab("position_wizard_bad_latitude")
            keyClick(Qt.Key_Escape)
            tryVerify(function() { return wizard === null || !wizard.visible }, 5000)
            wizard = null
        }

        // A latitude or longitude typed by keys into the editor, then Return walked through the
        // editors and pressed once more, or a click on Save. A text that holds no coordinate (the
        // editor cleared, or "-" left) stays as typed and red, Save is disabled and neither Return
        // nor the click reaches the radar; the coordinate typed next is what the radar gets, once.
        // A coordinate typed is sent as typed.
        function test_3_positionTypedCoordinateIsWhatIsSaved_data() {
            var rows = []
            for (var editor of ["latitudeInput", "longitudeInput"]) {
                for (var typed of ["", "-", "59.5"]) {
                    for (var way of ["Return", "click"])
                        rows.push({ tag: editor + " '" + typed + "' " + way, editor: editor, typed: typed, way: way })
                }
            }
            return rows
        }
        function typeInto(input, text) {
            mouseClick(findChild(input, "editor"))
            verify(input.hasFocus)
            keyClick(Qt.Key_A, Qt.ControlModifier)
            keyClick(Qt.Key_Delete)
            for (var i = 0; i < text.length; ++i)
                keyClick(text.charAt(i))
        }
        // Return until the editors are left, then once more; or a click on Save.
        function answer(way) {
            if (way === "click") {
                mouseClick(item("saveButton"))
                return
            }
            for (var i = 0; i < 3 && wizard.page.panel.hasInputFocus; ++i)
                keyClick(Qt.Key_Return)
            keyClick(Qt.Key_Return)
        }
        function test_3_positionTypedCoordinateIsWhatIsSaved(data) {
            var uid = connectedDevice("North", Model.TQ_210, [55.752, 37.605, 0])
            var before = sent("radar/set_position").length
            open("PositionWizard", uid)
            var opened = wizard
            var latitudeEditor = data.editor === "latitudeInput"
            var input = item(data.editor)
            var other = item(latitudeEditor ? "longitudeInput" : "latitudeInput")
            var otherValue = Number(other.text)
            var save = item("saveButton")
            typeInto(input, data.typed)
            compare(input.text, data.typed)
            answer(data.way)
            var valid = data.typed === "59.5"
            if (!valid && !opened.opened) {
                // What the radar got from the wizard that closed.
                tryVerify(function() { return sent("radar/set_position").length > before }, 5000)
            }
            if (!valid) {
                console.log(data.tag + ": shown '" + input.text + "', red " + !input.successful + ", Save "
                            + (save.enabled ? "enabled" : "disabled") + ", wizard " + (opened.opened ? "open" : "closed")
                            + ", sent " + JSON.stringify(sent("radar/set_position").slice(before)))
                compare(input.text, data.typed, "the text stays as typed")
                // Red once left; a click on the disabled Save leaves it being edited.
                if (!input.hasFocus)
                    verify(!input.successful, "it is shown red")
                verify(!save.enabled, "Save is disabled")
                verify(opened.opened, "the wizard stays")
                if (data.editor === "latitudeInput" && data.typed === "-" && data.way === "Return")
                    grab("position_wizard_latitude_left_as_sign")
                // Then a coordinate typed and saved: the radar gets that one alone.
                typeInto(input, "59.5")
                verify(save.enabled)
                answer(data.way)
            }
            tryVerify(function() { return sent("radar/set_position").length > before }, 5000)
            var bodies = sent("radar/set_position").slice(before)
            console.log(data.tag + ": sent " + JSON.stringify(bodies))
            compare(bodies.length, 1, "one position")
            var coordinate = bodies[0].position.coordinate
            fuzzyCompare(latitudeEditor ? coordinate.latitude : coordinate.longitude, 59.5, 1e-9)
            fuzzyCompare(latitudeEditor ? coordinate.longitude : coordinate.latitude, otherValue, 1e-6)
            tryVerify(function() { return !opened.visible }, 5000)
            wizard = null
        }

        // A latitude or longitude typed key by key as the operator types it, a sign before a zero
        // among them, then Save: the radar gets the number the text denotes. The oracle reads the
        // text on its own: decimal degrees, or degrees and minutes ("-0 30.5" is half a degree and
        // a minute's half south or west), the sign of the whole before its first digit.
        function denotes(text) {
            var dm = /^([-+]?)([0-9]{1,2}) ([0-9]{1,2}\.[0-9]+)$/.exec(text)
            var sign = text.charAt(0) === "-" ? -1 : 1
            if (dm)
                return sign * (Number(dm[2]) + Number(dm[3]) / 60)
            return sign * Number(text.replace(/^[-+]/, ""))
        }
        function test_3_positionSignedTextIsWhatIsSaved_data() {
            var rows = []
            for (var editor of ["latitudeInput", "longitudeInput"]) {
                for (var typed of ["-0.1278", "-0.5", "-0.0833", "-0 30.5", "-0", "-00.5", "+0.5", "-.5", "-12.5",
                                   "0.25", "-89.75"])
                    rows.push({ tag: editor + " '" + typed + "'", editor: editor, typed: typed })
            }
            rows.push({ tag: "longitudeInput '-179.5'", editor: "longitudeInput", typed: "-179.5" })
            return rows
        }
        function test_3_positionSignedTextIsWhatIsSaved(data) {
            var uid = connectedDevice("North", Model.TQ_210, [55.752, 37.605, 0])
            var before = sent("radar/set_position").length
            open("PositionWizard", uid)
            var opened = wizard
            var latitudeEditor = data.editor === "latitudeInput"
            var input = item(data.editor)
            typeInto(input, data.typed)
            var shown = input.text
            console.log(data.tag + ": shown '" + shown + "'")
            if (data.typed === "-0 30.5" && latitudeEditor)
                grab("position_wizard_degrees_and_minutes_south")
            if (data.typed === "-0.1278" && !latitudeEditor)
                grab("position_wizard_longitude_west_of_greenwich")
            verify(Math.abs(denotes(shown) - denotes(data.typed)) < 1e-9,
                   "the text shown denotes the number typed: '" + shown + "'")
            mouseClick(item("saveButton"))
            tryVerify(function() { return sent("radar/set_position").length > before }, 5000)
            var coordinate = sent("radar/set_position")[before].position.coordinate
            var got = latitudeEditor ? coordinate.latitude : coordinate.longitude
            console.log(data.tag + ": sent " + got)
            fuzzyCompare(got, denotes(data.typed), 1e-9)
            tryVerify(function() { return !opened.visible }, 5000)
            wizard = null
        }

        function sectorsPanel() {
            return item("phyzoneSectorsPanel")
        }

        // Choosing another device type gives every sector the default zones; the same type keeps them.
        function test_4_deviceTypeResetsZones() {
            var uid = connectedDevice("North", Model.TQ_210)
            open("PhyzoneWizard", uid)
            var zones = wizard.zoneModel
            var sectors = wizard.sectorModel
            zones.minRadius = 77
            var typeBox = findChild(sectorsPanel(), "deviceTypeBox")
            var current = typeBox.currentIndex
            verify(current >= 0)
            typeBox.activated(current)
            compare(zones.minRadius, 77, "the same type keeps the zones")
            var other = current === 0 ? 1 : 0
            typeBox.currentIndex = other
            typeBox.activated(other)
            compare(Number(sectors.deviceType), Number(wizard.sectorsPage.panel.deviceTypes[other]))
            verify(zones.minRadius !== 77, "another type resets the zones")
            var startBox = findChild(sectorsPanel(), "startSectorBox")
            startBox.currentIndex = 2
            startBox.activated(2)
            compare(Number(sectors.startSector), Sector.SECTOR_2)
            // The radar stands in the middle of the map part that the panel leaves free.
            var map = wizard.sectorsPage.map
            tryVerify(function() {
                var p = map.fromCoordinate(map.radarCoordinate, false)
                return Math.abs(p.x - map.width * 0.65) < 2 && Math.abs(p.y - map.height / 2) < 2
            }, 5000)
            grab("phyzone_wizard_sectors")
        }

        // The radar model's default zones, all acceptable, then the zones page.
        function nextPage() {
            wizard.zoneModel.setDefaultZones(wizard.deviceModel)
            var buttons = item("wizardButtons")
            findChild(buttons, "nextButton").clicked()
            tryVerify(function() { return wizard.workzonePage && wizard.workzonePage.visible }, 5000)
            WindowLayout.waitForLayout(testCase, root)
            return wizard.workzonePage.panel
        }

        // A radius out of range turns its label red and blocks Save until it is good again; Save
        // then sends the session's work zone in one call and closes the wizard.
        function test_5_badRadiusBlocksSave() {
            var uid = connectedDevice("North", Model.TQ_210)
            var before = sent("radar/set_workzone").length
            open("PhyzoneWizard", uid)
            var panel = nextPage()
            var buttons = item("wizardButtons")
            var save = findChild(buttons, "saveButton")
            verify(save.enabled)
            var radius = findChild(panel, "maxRadiusInput")
            var good = radius.text
            radius.lastAcceptedValue = good
            radius.text = String(wizard.sectorModel.maxRange + 100)
            verify(!panel.acceptable)
            verify(buttons.blocked)
            verify(!save.enabled)
            compare(radius.color, "#ff0000")
            grab("phyzone_wizard_bad_radius")
            keyClick(Qt.Key_Return)
            compare(sent("radar/set_workzone").length, before, "Return does not save")
            radius.text = good
            verify(panel.acceptable)
            verify(save.enabled)

            // Return walks the number inputs, then leaves them so that the next Return saves.
            findChild(panel, "minAzimuthInput").forceActiveFocus()
            verify(!buttons.stepForwardEnabled)
            for (var next of ["maxAzimuthInput", "minRadiusInput", "maxRadiusInput", "altitudeInput"]) {
                keyClick(Qt.Key_Return)
                verify(findChild(panel, next).activeFocus, next)
            }
            keyClick(Qt.Key_Return)
            verify(!panel.hasInputFocus)
            verify(buttons.stepForwardEnabled)
            compare(sent("radar/set_workzone").length, before)

            findChild(panel, "minAzimuthInput").text = "-20"
            findChild(panel, "minAzimuthInput").editingFinished()
            compare(wizard.zoneModel.minAzimuth, -20)
            save.clicked()
            tryVerify(function() { return sent("radar/set_workzone").length === before + 1 }, 5000)
            verify(sent("radar/set_workzone")[before].workzone !== undefined)
            // The wizard goes and its session with it.
            tryVerify(function() { return !phyzoneHelper.sectorModel() }, 5000)
            wizard = null
        }

        // The altitude row is hidden for the TQ-340: its text no longer decides whether Save works.
        function test_6_hiddenAltitudeDoesNotBlock_data() {
            return [{ tag: "TQ-210", model: Model.TQ_210, shown: true }, { tag: "TQ-340", model: Model.TQ_340, shown: false }]
        }
        function test_6_hiddenAltitudeDoesNotBlock(data) {
            var uid = testDevices.addOfflineAt("Unit", data.model, 55.75, 37.6, 0)
            open("PhyzoneWizard", uid)
            var panel = nextPage()
            var altitude = findChild(panel, "altitudeInput")
            compare(altitude.visible, data.shown)
            compare(findChild(panel, "altitudeLabel").visible, data.shown)
            altitude.lastAcceptedValue = altitude.text
            altitude.text = "900"
            compare(panel.acceptable, !data.shown)
            compare(item("wizardButtons").blocked, data.shown)
            grab("phyzone_wizard_altitude_" + data.tag)
        }

        // Cancel sends nothing and ends the session.
        function test_7_cancelSendsNothing() {
            var uid = connectedDevice("North", Model.TQ_210)
            var before = sent("radar/set_workzone").length
            open("PhyzoneWizard", uid)
            wizard.zoneModel.minRadius = 55
            findChild(item("wizardButtons"), "cancelButton").clicked()
            tryVerify(function() { return !phyzoneHelper.sectorModel() }, 5000)
            wizard = null
            wait(200)
            compare(sent("radar/set_workzone").length, before)
        }

        // The session goes to a file and comes back from it; a failed load shows "Error".
        function test_8_fileSaveAndLoad() {
            var uid = testDevices.addOfflineAt("Unit", Model.TQ_210, 55.75, 37.6, 0)
            open("PhyzoneWizard", uid)
            var panel = nextPage()
            var file = cacheFolder + "/workzone.json"
            wizard.zoneModel.maxRadius = 321
            compare(wizard.saveTo(file).ok, true)
            wizard.zoneModel.maxRadius = 123
            compare(wizard.loadFrom(file).ok, true)
            compare(wizard.zoneModel.maxRadius, 321)
            compare(findChild(panel, "maxRadiusInput").text, "321")

            var result = wizard.loadFrom(cacheFolder + "/missing.json")
            compare(result.ok, false)
            var error = findChild(wizard, "errorDialog")
            tryCompare(error, "opened", true, 5000)
            verify(String(findChild(wizard, "errorText").text).indexOf("Unable to load settings from") === 0)
            compare(wizard.zoneModel.maxRadius, 321, "a failed load changes nothing")
            grab("phyzone_wizard_load_error")
            error.close()
        }

        // Every zone of the zones map has its segment, and the shown ones their outline.
        function segmentsDrawn(map) {
            var items = map.mapItems
            if (items.length !== 24)
                return false
            for (var i = 0; i < items.length; ++i) {
                if (items[i].visible && (isNaN(items[i].azimuthLeft) || items[i].path.length === 0))
                    return false
            }
            return true
        }
        // A file with another sector layout, loaded on the zones page: the sector box lists the
        // loaded layout's enabled sectors and names the sector whose zone the editors show. A current
        // sector that the loaded layout leaves disabled gives way to its first enabled one, so that
        // neither the box nor Save can reach a disabled sector.
        function test_10_loadedLayoutReachesTheSectorBox_data() {
            return [
                { tag: "same sectors from another start", type: DeviceType.SECTORS_360, start: Sector.SECTOR_4,
                  listed: [4, 5, 0, 1, 2, 3], current: 2 },
                { tag: "current sector disabled", type: DeviceType.SECTORS_180, start: Sector.SECTOR_3,
                  listed: [3, 4, 5], current: 3 }
            ]
        }
        function test_10_loadedLayoutReachesTheSectorBox(data) {
            var uid = testDevices.addOfflineAt("Unit", Model.TQ_210, 55.75, 37.6, 0)
            open("PhyzoneWizard", uid)
            var sectors = wizard.sectorModel
            var zones = wizard.zoneModel
            // The file: this session with the other layout and a mark in every sector's zone 1.
            var file = cacheFolder + "/layout_" + data.start + ".json"
            sectors.deviceType = data.type
            sectors.startSector = data.start
            zones.setDefaultZones(wizard.deviceModel)
            for (var s = 0; s < 6; ++s) {
                zones.currentSector = s
                zones.currentZone = 1
                zones.maxRadius = 300 + s
            }
            compare(wizard.saveTo(file).ok, true)
            sectors.deviceType = DeviceType.SECTORS_360
            sectors.startSector = Sector.SECTOR_0

            var panel = nextPage()
            var box = findChild(panel, "sectorBox")
            compare(box.model, [0, 1, 2, 3, 4, 5])
            box.currentIndex = 2
            box.activated(2)
            compare(zones.currentSector, 2)
            var zoneBox = findChild(panel, "zoneBox")
            zoneBox.currentIndex = 1
            zoneBox.activated(1)

            compare(wizard.loadFrom(file).ok, true)
            compare(box.model, data.listed)
            compare(zones.currentSector, data.current)
            compare(box.displayText, String(data.current), "the box names the sector the editors show")
            compare(box.currentIndex, data.listed.indexOf(data.current))
            compare(zoneBox.currentIndex, zones.currentZone)
            compare(findChild(panel, "maxRadiusInput").text, String(300 + data.current))
            // The map makes its segments anew after the reset, a moment later.
            tryVerify(function() { return segmentsDrawn(wizard.workzonePage.map) }, 5000)
            grab("phyzone_wizard_loaded_layout_" + data.tag.replace(/ /g, "_"))

            // Every entry of the box is an enabled sector of the loaded layout.
            for (var i = 0; i < data.listed.length; ++i) {
                box.currentIndex = i
                box.activated(i)
                compare(zones.currentSector, data.listed[i])
                compare(findChild(panel, "maxRadiusInput").text, String(300 + data.listed[i]))
            }
        }

        // The file chooser over the wizard, as an operator uses it: a press on it reaches it and
        // leaves the wizard open, a save name goes after the cache folder it starts in, and Return
        // in its path field takes the file without the wizard's own Return.
        function chooseFile(button, typed) {
            mouseClick(findChild(sectorsPanel(), button))
            var chooser = null
            tryVerify(function() { chooser = findChild(wizard.contentItem, "fileDialog"); return chooser && chooser.opened }, 5000)
            var folder = decodeURIComponent(String(cacheFolder)).substring(7)
            compare(chooser.pathField.text, button === "saveButton" ? folder + "/" : folder)
            if (button === "saveButton")
                grab("phyzone_wizard_save_chooser")
            mouseClick(chooser.header)
            verify(wizard.visible, "a press on the chooser closed the wizard")
            verify(chooser.pathField.activeFocus)
            if (button !== "saveButton")
                chooser.pathField.text = ""
            for (var i = 0; i < typed.length; ++i)
                keyClick(typed.charAt(i))
            keyClick(Qt.Key_Return)
            tryVerify(function() { return !findChild(wizard.contentItem, "fileDialog") }, 5000)
            verify(wizard.opened)
        }

        function test_9_filesChosenOverTheWizard() {
            var uid = testDevices.addOfflineAt("Unit", Model.TQ_210, 55.75, 37.6, 0)
            open("PhyzoneWizard", uid)
            wizard.zoneModel.maxRadius = 321
            chooseFile("saveButton", "chosen.json")
            compare(wizard.sectorsPage.visible, true, "Return did not step the wizard on")
            wizard.zoneModel.maxRadius = 123
            chooseFile("loadButton", decodeURIComponent(String(cacheFolder)).substring(7) + "/chosen.json")
            compare(wizard.zoneModel.maxRadius, 321, "the saved zones are back")
            compare(findChild(wizard, "errorDialog").visible, false)
        }
    }
}
