import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import "../calibration"

// The altitude limits of a logical zone row: a checked box bounds its limit, an unbounded limit
// shows "∞". The minimum goes through setMinAltitude, the maximum is the zone's altitude.
RowLayout {
    id: limits
    property var rowModel: null
    property int rowIndex: -1
    property color contentColor: "black"
    property var geoZoneModel: null
    property real altitudeLimitAbs: 9999.99
    // The panel whose unreadableLimits counts the bounded inputs of this row being typed into
    // that show no limit they take ("-", cleared, out of bounds): Save, and with it Return, waits
    // until each shows one, for it would save the limit held before, not the one shown. An input
    // left shows the zone's own limit again, which is what is saved.
    property var tally: null
    function unreadableIn(input) {
        return input.enabled && input.activeFocus && !input.acceptable ? 1 : 0
    }
    readonly property int unreadable: unreadableIn(minInput) + unreadableIn(maxInput)
    property int counted: 0
    function recount() {
        if (tally && unreadable !== counted) {
            tally.unreadableLimits += unreadable - counted
            counted = unreadable
        }
    }
    onUnreadableChanged: recount()
    Component.onCompleted: recount()
    Component.onDestruction: {
        if (tally)
            tally.unreadableLimits -= counted
    }
    readonly property var zoneData: rowModel ? rowModel.data : ({})
    readonly property bool minBounded: !zoneData.isMinAltitudeInfinite
    readonly property bool maxBounded: !zoneData.isMaxAltitudeInfinite

    function number(text) {
        return Number(String(text).replace(",", "."))
    }
    // What each input shows of the zone: its limit while bounded, else "∞".
    function minShown() {
        return minBounded ? String(zoneData.minAltitude) : "\u221e"
    }
    function maxShown() {
        return maxBounded && rowModel ? String(rowModel.altitude) : "\u221e"
    }
    // An input left shows what the zone holds again, whatever it was given to show while typed
    // into: a text it corrected or gave back is the zone's only once stored.
    function showZone(input, shown) {
        input.text = Qt.binding(shown)
    }

    Label {
        text: qsTr("Altitude:")
        color: limits.contentColor
    }
    CheckBox {
        objectName: "minBoundedBox"
        checked: limits.minBounded
        ToolTip.visible: hovered
        ToolTip.text: qsTr("Restriction of min altitude")
        onToggled: limits.geoZoneModel.setIsMinAltitudeInfinite(limits.rowIndex, !checked)
    }
    WorkzoneParameterInput {
        id: minInput
        objectName: "minAltitudeInput"
        Layout.preferredWidth: 70
        enabled: limits.minBounded
        decimals: 2
        minValue: -limits.altitudeLimitAbs
        maxValue: limits.maxBounded && limits.rowModel ? limits.rowModel.altitude : limits.altitudeLimitAbs
        text: limits.minShown()
        color: acceptable || !enabled ? limits.contentColor : "red"
        onEditingFinished: {
            if (acceptable)
                limits.geoZoneModel.setMinAltitude(limits.rowIndex, limits.number(text))
        }
        onActiveFocusChanged: {
            if (!activeFocus)
                limits.showZone(minInput, limits.minShown)
        }
        HoverHandler { id: minHover }
        ToolTip.visible: minHover.hovered
        ToolTip.text: qsTr("Min altitude")
    }
    Label {
        text: ":"
        color: limits.contentColor
    }
    WorkzoneParameterInput {
        id: maxInput
        objectName: "maxAltitudeInput"
        Layout.preferredWidth: 70
        enabled: limits.maxBounded
        decimals: 2
        minValue: limits.minBounded ? limits.zoneData.minAltitude : -limits.altitudeLimitAbs
        maxValue: limits.altitudeLimitAbs
        text: limits.maxShown()
        color: acceptable || !enabled ? limits.contentColor : "red"
        onEditingFinished: {
            if (acceptable)
                limits.rowModel.altitude = limits.number(text)
        }
        onActiveFocusChanged: {
            if (!activeFocus)
                limits.showZone(maxInput, limits.maxShown)
        }
        HoverHandler { id: maxHover }
        ToolTip.visible: maxHover.hovered
        ToolTip.text: qsTr("Max altitude")
    }
    CheckBox {
        objectName: "maxBoundedBox"
        checked: limits.maxBounded
        ToolTip.visible: hovered
        ToolTip.text: qsTr("Restriction of max altitude")
        onToggled: limits.geoZoneModel.setIsMaxAltitudeInfinite(limits.rowIndex, !checked)
    }
}
