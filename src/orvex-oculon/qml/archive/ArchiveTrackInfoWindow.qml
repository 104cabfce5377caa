import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Window 2.15
import Defaults.Color 1.0
import Settings.Layout 1.0
import "../controls"

// A found track's points: the slider picks the point the map shows. Whenever the window gains or
// loses the focus the slider goes back to the last point.
Window {
    id: window
    readonly property int windowWidth: 320
    readonly property int windowHeight: 80
    property string sourceId: ""
    property int pointsCount: 0
    property var model: null
    readonly property alias slider: slider

    function showPoint(value) {
        if (model)
            model.currentPointIndex = value - 1
    }

    visible: true
    flags: Qt.Dialog
    width: windowWidth
    height: windowHeight
    minimumWidth: windowWidth
    minimumHeight: windowHeight
    maximumWidth: windowWidth
    maximumHeight: windowHeight
    title: qsTr("Track info") + " - " + qsTr("Id") + ": " + sourceId
    Material.accent: typeof mainWindow !== "undefined" && mainWindow ? mainWindow.accentColor : DefaultsColor.styleGray2

    ValuesSlider {
        id: slider
        objectName: "pointSlider"
        anchors.left: parent.left
        anchors.leftMargin: SettingsLayout.sideMargin
        anchors.top: parent.top
        anchors.topMargin: SettingsLayout.sideMargin
        widgetWidth: window.windowWidth - 2 * SettingsLayout.sideMargin
        minValue: 1
        maxValue: window.pointsCount
        sliderPart: 4
        onSliderValueChanged: window.showPoint(value)
        onSliderValueChangeFinished: window.showPoint(value)
    }

    // A new track, or the window gaining or losing the focus: back to the last point.
    onPointsCountChanged: slider.floatValue = pointsCount
    onActiveChanged: slider.floatValue = pointsCount
    Component.onCompleted: slider.floatValue = pointsCount
}
