import QtQuick 2.15

import Oculon.Types 1.0

import "../controls"

// A choice of the three target highlight modes, shown from and written to one property of the
// track display settings.
SettingsComboBox {
    id: box

    property var settings: null
    property string settingName

    enabled: !!settings
    model: ListModel {
        id: modes
    }
    onActivated: settings[settingName] = modes.get(index).value

    Component.onCompleted: {
        for (var mode of [TargetHighlight.ALL, TargetHighlight.BY_PRIORITY, TargetHighlight.NONE])
            modes.append({ "name": TargetHighlight.toDisplayString(mode), "value": mode })
        if (settings)
            setValue(settings[settingName])
    }
}
