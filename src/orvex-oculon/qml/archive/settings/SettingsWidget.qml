import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Settings.Layout 1.0
import "../../controls"
import "NavigationMap.js" as Navigation

// The archive window's settings: a header, the current page and the keys of the pages below it.
Popup {
    id: window
    property real popupOuterPadding: 25
    readonly property string topLevel: Navigation.topLevel
    property string currentKey: Navigation.topLevel
    property var history: []
    property Item page: null
    // The height of the page area: the page's, or what the window leaves of it.
    property real areaHeight: 0

    readonly property real chromeHeight: header.height + delimiter.height
    readonly property real windowHeight: parent ? parent.height : 0

    width: SettingsLayout.settingsWidgetWidth
    anchors.centerIn: Overlay.overlay
    padding: 0
    modal: true
    closePolicy: Popup.CloseOnPressOutside

    function push(key) {
        var below = history.slice()
        below.push(currentKey)
        history = below
        currentKey = key
        load()
    }

    function pop() {
        if (history.length === 0)
            return
        var below = history.slice()
        currentKey = below.pop()
        history = below
        load()
    }

    function load() {
        var component = Qt.createComponent(Navigation.entry(currentKey, 0))
        if (component.status !== Component.Ready) {
            console.log("Archive settings page not available: " + component.errorString())
            return
        }
        var next = component.createObject(pageHolder, {
            "maxAllowedHeight": Math.round(windowHeight - chromeHeight - 2 * popupOuterPadding)
        })
        next.width = Qt.binding(function() { return pageHolder.width })
        next.forward.connect(window.push)
        next.back.connect(window.pop)
        if (page)
            page.destroy()
        page = next
        flickable.contentY = 0
        updateHeight()
    }

    function updateHeight() {
        var pageHeight = page ? page.implicitHeight : 0
        var needed = chromeHeight + pageHeight
        if (windowHeight > 0 && windowHeight < needed) {
            height = windowHeight - 20
            areaHeight = height - chromeHeight
        } else {
            height = needed
            areaHeight = pageHeight
        }
    }

    onWindowHeightChanged: updateHeight()
    onChromeHeightChanged: updateHeight()
    Connections {
        target: window.page
        function onImplicitHeightChanged() { window.updateHeight() }
    }

    Shortcut {
        sequence: "Esc"
        enabled: window.visible
        onActivated: {
            if (window.currentKey === Navigation.topLevel)
                window.close()
            else
                window.pop()
        }
    }

    contentItem: ColumnLayout {
        spacing: 0
        SettingsWidgetHeader {
            id: header
            objectName: "archiveSettingsHeader"
            Layout.fillWidth: true
            topLevel: window.currentKey === Navigation.topLevel
            primaryText: Navigation.entry(window.currentKey, 1)
            secondaryText: Navigation.entry(window.currentKey, 3)
            iconPath: Navigation.entry(window.currentKey, 2)
            onBack: window.pop()
            onClose: window.close()
        }
        Delimiter {
            id: delimiter
            Layout.fillWidth: true
        }
        Flickable {
            id: flickable
            objectName: "pageArea"
            Layout.fillWidth: true
            Layout.preferredHeight: window.areaHeight
            clip: true
            contentWidth: width
            contentHeight: pageHolder.height
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
                objectName: "pageScrollBar"
                size: flickable.contentHeight > 0 ? flickable.height / flickable.contentHeight : 1
                visible: size < 1
            }
            Item {
                id: pageHolder
                width: flickable.width
                height: window.page ? window.page.implicitHeight : 0
            }
        }
    }

    Component.onCompleted: load()
}
