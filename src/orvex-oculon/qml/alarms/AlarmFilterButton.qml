import QtQuick 2.15
import "../controls"

// A small checkable filter button of the alarm events panel carrying the value it filters. A
// document of its own rather than an inline component, whose compiled form Qt's disk cache
// rejects at every start.
FlatIconButton {
    property int value
    implicitWidth: 24
    implicitHeight: 24
    padding: 2
    checkable: true
}
