import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.15

import "qrc:/controls/vizor"
import "qrc:/cameras"
import "qrc:/cameras/CameraSteering.js" as CameraSteering

// The round steering pad's hit tests and mode switch, the tracks menu, the labelled slider and
// the click-to-angle function of the camera window.
Item {
    id: root
    width: 400
    height: 400

    VizorButtons {
        id: pad
        x: 20
        y: 20
    }

    CameraTracksMenu {
        id: tracksMenu
        tracksModel: [{ "id": 7 }, { "id": 3 }, { "id": 12 }]
        trackId: 3
    }

    LabelsSlider {
        id: labelsSlider
        x: 200
        y: 20
        sliderData: ["one", "two", "three"]
        sliderHeight: 180
    }

    SignalSpy { id: nextSpy; target: tracksMenu; signalName: "toggleNextTrack" }
    SignalSpy { id: selectedSpy; target: tracksMenu; signalName: "trackSelected" }
    SignalSpy { id: finishedSpy; target: labelsSlider; signalName: "sliderValueChangeFinished" }

    TestCase {
        name: "CameraPanelsPieces"
        when: windowShown

        // The names of the pad's buttons under the point at radius r and angle a (degrees, y up).
        function hitsAt(r, a) {
            var x = pad.width / 2 + r * Math.cos(a * Math.PI / 180)
            var y = pad.height / 2 - r * Math.sin(a * Math.PI / 180)
            var hits = pad.buttonsAt(x, y)
            var names = []
            for (var i = 0; i < hits.length; ++i)
                names.push(hits[i].objectName)
            return names
        }

        function test_1_automaticModeHitTests_data() {
            return [
                { tag: "centre", r: 5, a: 0, hits: ["modeSwitch"] },
                { tag: "zoom ring is hidden above", r: 60, a: 90, hits: [] },
                { tag: "zoom ring is hidden below", r: 60, a: -90, hits: [] },
                { tag: "direction ring is hidden", r: 30, a: 90, hits: [] },
                { tag: "settings on the left", r: 30, a: 180, hits: ["settingsButton"] },
                { tag: "radar on the right", r: 30, a: -45, hits: ["radarButton"] },
                { tag: "target on the right", r: 30, a: 45, hits: ["targetButton"] },
                { tag: "outside", r: 69, a: 0, hits: [] }
            ]
        }
        function test_1_automaticModeHitTests(data) {
            pad.manualMode = false
            compare(hitsAt(data.r, data.a), data.hits)
        }

        function test_2_manualModeHitTests_data() {
            return [
                { tag: "up", r: 30, a: 90, hits: ["upButton"] },
                { tag: "left", r: 30, a: 180, hits: ["leftButton"] },
                { tag: "right", r: 30, a: 0, hits: ["rightButton"] },
                { tag: "down", r: 30, a: -90, hits: ["downButton"] },
                { tag: "zoom in", r: 60, a: 90, hits: ["zoomInButton"] },
                { tag: "zoom out", r: 60, a: -90, hits: ["zoomOutButton"] },
                { tag: "settings", r: 60, a: 180, hits: ["settingsButton"] },
                { tag: "settings across the seam", r: 60, a: -170, hits: ["settingsButton"] },
                { tag: "radar", r: 60, a: -20, hits: ["radarButton"] },
                { tag: "target", r: 60, a: 20, hits: ["targetButton"] },
                { tag: "gap between rings", r: 42, a: 90, hits: [] }
            ]
        }
        function test_2_manualModeHitTests(data) {
            pad.manualMode = true
            compare(hitsAt(data.r, data.a), data.hits)
        }

        function test_3_sectorContainsAcrossTheSeam() {
            var settings = findChild(pad, "settingsButton")
            verify(settings.sectorContains(145, -155, 180))
            verify(settings.sectorContains(145, -155, -170))
            verify(!settings.sectorContains(145, -155, 0))
        }

        function test_4_modeSwitchAndClicks() {
            pad.manualMode = false
            var modeSwitch = findChild(pad, "modeSwitch")
            compare(modeSwitch.text, "M")
            mouseClick(pad, pad.width / 2, pad.height / 2)
            verify(pad.manualMode)
            compare(modeSwitch.text, "A")
            // Hovering marks the button under the pointer.
            var up = findChild(pad, "upButton")
            mouseMove(pad, pad.width / 2, pad.height / 2 - 30)
            tryVerify(function() { return up.hovered })
            verify(Qt.colorEqual(up.currentBorderColor, "red"))
            mousePress(pad, pad.width / 2, pad.height / 2 - 30)
            verify(up.pressed)
            verify(Qt.colorEqual(up.currentBackgroundColor, Qt.darker("#E0E0E0", 1.3)))
            mouseRelease(pad, pad.width / 2, pad.height / 2 - 30)
            mouseClick(pad, pad.width / 2, pad.height / 2)
            verify(!pad.manualMode)
        }

        function test_5_tracksMenu() {
            tracksMenu.open()
            tryVerify(function() { return tracksMenu.opened })
            compare(tracksMenu.count, 4)
            compare(tracksMenu.itemAt(0).text, "Next target")
            compare(tracksMenu.itemAt(1).text, "Target: 7")
            compare(tracksMenu.itemAt(2).text, "Target: 3")
            compare(tracksMenu.itemAt(3).text, "Target: 12")
            verify(!tracksMenu.itemAt(1).font.bold)
            verify(tracksMenu.itemAt(2).font.bold)
            tracksMenu.itemAt(3).triggered()
            compare(selectedSpy.count, 1)
            compare(selectedSpy.signalArguments[0][0], 12)
            tracksMenu.itemAt(0).triggered()
            compare(nextSpy.count, 1)
            tracksMenu.close()
        }

        function test_6_labelsSlider() {
            var slider = labelsSlider.rawSlider
            compare(slider.to, 3)
            slider.value = 2
            verify(findChild(labelsSlider, "stepLabel1").enabled)
            verify(findChild(labelsSlider, "stepLabel2").enabled)
            verify(!findChild(labelsSlider, "stepLabel3").enabled)
            compare(findChild(labelsSlider, "stepLabel3").text, "three")
            compare(findChild(labelsSlider, "stepLabel1").text, "one")
            verify(findChild(labelsSlider, "stepLabel3").y < findChild(labelsSlider, "stepLabel1").y)
            mousePress(slider, slider.width / 2, slider.height - 5)
            mouseRelease(slider, slider.width / 2, slider.height - 5)
            compare(finishedSpy.count, 1)
        }

        function test_7_clickAngle_data() {
            return [
                { tag: "centre", p: 320, size: 640, zoom: 60, zoomScale: 0, angle: 0 },
                { tag: "half zoom scale", p: 600, size: 640, zoom: 60, zoomScale: 0.5, angle: 0 },
                { tag: "right edge", p: 640, size: 640, zoom: 60, zoomScale: 0, angle: 30 },
                { tag: "top edge", p: 0, size: 480, zoom: 60, zoomScale: 0, angle: -30 },
                { tag: "quarter", p: 480, size: 640, zoom: 90, zoomScale: 0, angle: Math.atan(0.5) * 180 / Math.PI },
                { tag: "mirrored by a large scale", p: 640, size: 640, zoom: 60, zoomScale: 1, angle: 30 }
            ]
        }
        function test_7_clickAngle(data) {
            fuzzyCompare(CameraSteering.clickAngle(data.p, data.size, data.zoom, data.zoomScale), data.angle, 1e-9)
        }
    }
}
