pragma Singleton
import QtQuick 2.15

QtObject {
    readonly property font radarItem: Qt.font({ "pixelSize": 5 })
    readonly property font settingsWidget: Qt.font({ "pixelSize": getFontSize(14, 20), "bold": true })
    readonly property font eventsWidget: Qt.font({ "pixelSize": 14, "bold": true })
    readonly property font eventsWidgetHandled: Qt.font({ "pixelSize": 14 })
    readonly property font dialogHeader: Qt.font({ "pixelSize": 16, "bold": true })
    readonly property font dialogText: Qt.font({ "pixelSize": 14 })
    readonly property font dialogTextSmall: Qt.font({ "pixelSize": 12 })

    // Scales a font between min (at the main window's minimum size) and max (at full HD and
    // above) with the main window, by whichever of height and width gives the larger size.
    function getFontSize(min, max) {
        var helper = (typeof mainWindowHelper === "undefined") ? null : mainWindowHelper
        if (!helper)
            return min
        var rect = helper.rect
        var minimum = helper.minimumSize
        var fullWidth = 1920
        var fullHeight = 1080
        if (rect.height >= fullHeight && rect.width >= fullWidth)
            return max
        if (rect.height === minimum.height && rect.width === minimum.width)
            return min
        var bySide = function (current, low, high) {
            var step = (high - low) / (max - min)
            return min + parseInt((Math.min(current, high) - low) / step, 10)
        }
        return Math.max(bySide(rect.height, minimum.height, fullHeight),
                        bySide(rect.width, minimum.width, fullWidth))
    }
}
