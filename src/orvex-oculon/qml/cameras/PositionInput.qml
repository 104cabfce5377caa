import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Defaults.Color 1.0
import "../controls"

FloatInput {
    property string key
    property string schemaEntry
    enabled: page.modifiable && page.hasShiftSettings
    Layout.preferredWidth: 100
    Component.onCompleted: {
        var range = page.schemaRange(["camera_settings", "shift_settings", schemaEntry])
        if (range) {
            minValue = range.minimum
            maxValue = range.maximum
        }
    }
    onValueChanged: page.write(key, value)
}
