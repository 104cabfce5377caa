import QtQuick 2.15
import QtQuick.Layouts 1.15
import QtTest 1.15
import Oculon.Types 1.0
import Style.Archive 1.0
import "qrc:/archive"
import "qrc:/archive/ArchiveViews.js" as ArchiveViews

Item {
    id: root
    width: 400
    height: 200

    Component {
        id: dayInfoComponent
        SegmentsDayInfo {
            width: 40
            segmentsBars: [TypeQt.BROADCAST, TypeQt.VIDEO]
        }
    }

    TestCase {
        name: "ArchiveViews"
        when: windowShown

        function hm(date) {
            return [date.getHours(), date.getMinutes(), date.getSeconds()]
        }

        function test_timeForPos_data() {
            return [
                { tag: "left edge", width: 1000, x: 0, expected: [0, 0, 0] },
                { tag: "middle", width: 1000, x: 500, expected: [12, 0, 0] },
                { tag: "minutes truncated", width: 1000, x: 501, expected: [12, 1, 0] },
                { tag: "forty per cent", width: 500, x: 200, expected: [9, 36, 0] },
                { tag: "last minute", width: 1440, x: 1439.9, expected: [23, 59, 0] }
            ]
        }

        function test_timeForPos(data) {
            // The day's date and its seconds are those of the shown day, the seconds cleared.
            var day = new Date(2024, 2, 5, 7, 45, 33)
            var result = ArchiveViews.timeForPos(day, data.width, data.x)
            compare(hm(result), data.expected)
            compare(result.getDate(), 5)
            compare(result.getMonth(), 2)
            // The shown day itself is left alone.
            compare(day.getSeconds(), 33)
        }

        function test_posForTime() {
            compare(ArchiveViews.posForTime(new Date(2024, 2, 5, 12, 0, 59), 1440), 720)
            compare(ArchiveViews.posForTime(new Date(2024, 2, 5, 0, 0, 0), 800), 0)
        }

        function test_rangeText_data() {
            var from = new Date(2024, 1, 26, 8, 15, 5)
            var to = new Date(2024, 2, 5, 20, 45, 0)
            return [
                { tag: "both", from: from, to: to,
                  expected: "From: 26/02/2024 08:15:05\nTo: 05/03/2024 20:45:00" },
                { tag: "start only", from: from, to: undefined, expected: "From: 26/02/2024 08:15:05\nTo: Any" },
                { tag: "end only", from: null, to: to, expected: "From: Any\nTo: 05/03/2024 20:45:00" },
                { tag: "invalid start", from: new Date(NaN), to: to, expected: "From: Any\nTo: 05/03/2024 20:45:00" },
                { tag: "neither", from: undefined, to: new Date(NaN), expected: "Any" }
            ]
        }

        function test_rangeText(data) {
            compare(ArchiveViews.rangeText(data.from, data.to, Qt.locale("C"), "Any"), data.expected)
        }

        function test_parseTrackTime() {
            var parsed = ArchiveViews.parseTrackTime("08:15:05 26.02.2024", Qt.locale())
            compare(parsed.getTime(), new Date(2024, 1, 26, 8, 15, 5).getTime())
            verify(isNaN(ArchiveViews.parseTrackTime("", Qt.locale()).getTime()))
        }

        function test_listHasElement() {
            verify(ArchiveViews.listHasElement(["car", "human"], "human"))
            verify(!ArchiveViews.listHasElement(["1"], 1), "strict equality")
            verify(!ArchiveViews.listHasElement([], "car"))
            verify(!ArchiveViews.listHasElement(undefined, "car"))
        }

        function test_segmentsDayInfo() {
            var asked = []
            var info = createTemporaryObject(dayInfoComponent, root, {
                "date": new Date(2024, 2, 5),
                "segmentBarVisibleFunction": function(type, date) {
                    asked.push(type)
                    return date.getDate() === 5 && type === TypeQt.BROADCAST
                }
            })
            verify(info)
            var bars = []
            for (var i = 0; i < info.children.length; ++i) {
                if (info.children[i].objectName === "segmentBar")
                    bars.push(info.children[i])
            }
            compare(bars.length, 2)
            // Broadcast above video: a blue bar, then a transparent one.
            verify(Qt.colorEqual(bars[0].color, StyleSegment.segmentColor(TypeQt.BROADCAST)))
            verify(Qt.colorEqual(bars[1].color, "transparent"))
            compare(asked, [TypeQt.BROADCAST, TypeQt.VIDEO])
            info.updateSegments()
            compare(asked.length, 4, "every bar asks again")
            verify(StyleSegment.segmentColor(TypeQt.VIDEO) !== StyleSegment.segmentColor(TypeQt.BROADCAST))
            compare(StyleSegment.segmentColor(42), undefined)
        }
    }
}
