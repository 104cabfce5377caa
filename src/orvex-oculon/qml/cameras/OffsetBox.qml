import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Defaults.Color 1.0
import "../controls"

FloatSpinBox {
    property string key
    property string schemaEntry
    realStep: 0.5
    decimalPlace: 2
    enabled: page.modifiable
    Component.onCompleted: {
        var range = page.schemaRange(["calibration_settings", schemaEntry])
        if (range)
            setBorders(range.minimum, range.maximum)
    }
    onRealValueChanged: {
        if (key !== "")
            page.write(key, realValue)
    }
}
