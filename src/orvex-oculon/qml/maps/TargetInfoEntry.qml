import QtQml 2.15

// One entry of a target information hint: its text and whether it is shown. A document of its own
// rather than an inline component, whose compiled form Qt's disk cache rejects at every start.
QtObject {
    property string text
    property bool visible
}
