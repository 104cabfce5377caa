import QtQuick 2.12
import "../maps"

// One switch of the fast action panel: checked while the tracks of its object class are hidden,
// shown only while the panel is open and the action is offered. A document of its own rather than
// an inline component, whose compiled form Qt's disk cache rejects at every start.
MapButton {
    property int objectClass
    property bool offered
    property bool opened
    property var tracksDisplaySettings

    checkable: true
    visible: opened && offered
    checked: !tracksDisplaySettings.visibleForObjectClass(objectClass)
    onClicked: tracksDisplaySettings.setVisibleForObjectClass(objectClass, !checked)
}
