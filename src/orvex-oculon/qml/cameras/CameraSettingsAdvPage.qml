import QtQuick 2.15
import QtQuick.Controls 2.15

import Settings.Layout 1.0

import "SchemaUtils.js" as SchemaUtils

// What every page of a camera's advanced settings shares: the window (cameraPropExchange) with
// its working copy, the guarded fills and the detector schema. A page defines updateControls()
// and writes through write(path, value).
Pane {
    id: page

    property var cameraPropExchange: null
    property var bar
    property int tabIndex
    // Controls that settle their values while they are made (borders, ranges) write nothing
    // before the page's first fill.
    property bool filled: false
    readonly property bool modifiable: cameraPropExchange ? cameraPropExchange.isDeviceModifiable : false
    readonly property var properties: cameraPropExchange ? cameraPropExchange.cameraProperties : null
    readonly property var schema: typeof zydoDetectorSchema !== "undefined" && zydoDetectorSchema
                                  ? zydoDetectorSchema.params() : ({})

    function updateControls() { }

    // The value at the dotted path of the working copy ("cameraParams.drone.sensitivity").
    function value(path) {
        var target = properties
        var parts = path.split(".")
        for (var i = 0; i < parts.length && target !== undefined && target !== null; ++i)
            target = target[parts[i]]
        return target
    }

    // A missing value (a camera that is gone gives empty groups) shows as false or 0.
    function flag(path) {
        return !!value(path)
    }

    function number(path) {
        var found = value(path)
        return found === undefined || found === null ? 0 : Number(found)
    }

    function write(path, newValue) {
        if (cameraPropExchange && filled)
            cameraPropExchange.setFiltersProperty(path, newValue)
    }

    function schemaList(path) {
        return SchemaUtils.list(schema, path)
    }

    function schemaRange(path) {
        return SchemaUtils.range(schema, path)
    }

    // The first entry of \a list whose "value" equals \a number, or -1.
    function indexOfValue(list, number) {
        for (var i = 0; i < list.length; ++i) {
            if (list[i].value == number)
                return i
        }
        return -1
    }

    function refill() {
        if (!cameraPropExchange)
            return
        if (!cameraPropExchange.updatingControls)
            console.error("Asynchronous updateControls call!")
        page.updateControls()
    }

    padding: 0
    leftPadding: SettingsLayout.sideMargin
    rightPadding: SettingsLayout.sideMargin
    topPadding: SettingsLayout.topMargin
    bottomPadding: SettingsLayout.sectionMargin

    Connections {
        target: page.cameraPropExchange
        function onCameraPropertiesModified() { page.refill() }
    }

    Component.onCompleted: {
        if (cameraPropExchange)
            cameraPropExchange.fillGuarded(page)
        filled = true
    }
}
