import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Controls.impl 2.15
import QtQuick.Layouts 1.15
import Defaults.Color 1.0
import Defaults.Icon 1.0
import Settings.Font 1.0

// Pages in tabs with a scrollable tab strip; pages are added with addItem.
Pane {
    id: tabbed
    property int iconSize: DefaultsIcon.large
    property alias position: bar.position
    property int maxAllowedHeight: -1
    readonly property real headerAreaHeight: bar.height + delimiter.height
    property real tabMinMaxWidthRatio: -1
    property bool mousewheelSnapToTabEnds: false
    property bool stretchPanesToFillHeight: false
    readonly property int itemCount: wrappers.length
    property var wrappers: []
    readonly property real tallestWrapper: {
        var tallest = 0
        for (var i = 0; i < wrappers.length; ++i)
            tallest = Math.max(tallest, wrappers[i].implicitHeight)
        return tallest
    }

    padding: 0

    // The room left for a page below the header: all of h without a limit, 0 when even the
    // header does not fit.
    function clipHeight(heightIn) {
        if (maxAllowedHeight < 0)
            return heightIn
        var room = maxAllowedHeight - headerAreaHeight
        return room >= 0 ? Math.min(room, heightIn) : 0
    }

    function addItem(tabUrl, tabProperties, tabText, tabIconUrl) {
        var component = Qt.createComponent(tabUrl)
        if (component.status !== Component.Ready) {
            if (component.status === Component.Error)
                console.log("TabbedItem item error: " + component.errorString())
            return
        }
        var properties = {}
        for (var key in tabProperties)
            properties[key] = tabProperties[key]
        properties["bar"] = bar
        properties["tabIndex"] = bar.count
        var page = component.createObject(null, properties)
        if (!page)
            return
        bar.addItem(tabButton.createObject(bar, { "text": tabText, "iconUrl": tabIconUrl }))
        var wrapper = pageWrapper.createObject(stack, { "page": page, "tabIndex": wrappers.length })
        page.parent = wrapper.contentItem
        wrappers = wrappers.concat([wrapper])
        updateTabWidths()
    }

    function setLeftHeaderItem(item) {
        item.parent = leftSlot
    }

    function setRightHeaderItem(item) {
        item.parent = rightSlot
    }

    function itemAt(index) {
        return index >= 0 && index < wrappers.length ? wrappers[index] : null
    }

    function setTabBarItemEnabled(index, enabled) {
        var button = bar.itemAt(index)
        if (button)
            button.enabled = enabled
    }

    function setCurrentIndex(index) {
        bar.currentIndex = index
    }

    function updateTabWidths() {
        var widest = 0
        for (var i = 0; i < bar.count; ++i)
            widest = Math.max(widest, bar.itemAt(i).implicitWidth)
        for (var j = 0; j < bar.count; ++j) {
            var button = bar.itemAt(j)
            button.width = tabMinMaxWidthRatio <= 0 ? button.implicitWidth
                                                    : Math.max(button.implicitWidth, Math.round(tabMinMaxWidthRatio * widest))
        }
    }

    onTabMinMaxWidthRatioChanged: updateTabWidths()

    readonly property bool tabsOverflow: bar.contentWidth > strip.width

    function animateStripTo(position) {
        var view = bar.contentItem
        var distance = Math.abs(position - view.contentX)
        scroll.stop()
        scroll.to = position
        scroll.duration = Math.max(Math.round(distance * 1000 / view.highlightMoveVelocity), 10)
        scroll.start()
    }

    // The last tab that starts left of the visible part comes to the strip's start.
    function scrollBack() {
        var view = bar.contentItem
        for (var i = bar.count - 1; i >= 0; --i) {
            var button = bar.itemAt(i)
            if (button.x < view.contentX) {
                animateStripTo(button.x)
                return
            }
        }
    }

    // The first tab that ends right of the visible part comes into view with its end at the strip's end.
    function scrollForward() {
        var view = bar.contentItem
        for (var i = 0; i < bar.count; ++i) {
            var button = bar.itemAt(i)
            if (button.x + button.width > view.contentX + view.width) {
                animateStripTo(button.x + button.width - view.width)
                return
            }
        }
    }

    NumberAnimation {
        id: scroll
        target: bar.contentItem
        property: "contentX"
        easing.type: Easing.Linear
    }

    Component {
        id: tabButton
        TabButton {
            id: button
            property url iconUrl
            readonly property color tint: enabled ? Material.foreground : DefaultsColor.inactiveColor
            topPadding: Math.round(tabbed.iconSize / 5)
            bottomPadding: Math.round(tabbed.iconSize / 5)
            contentItem: ColumnLayout {
                spacing: 2
                IconImage {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: tabbed.iconSize
                    Layout.preferredHeight: tabbed.iconSize
                    sourceSize: Qt.size(tabbed.iconSize, tabbed.iconSize)
                    source: button.iconUrl
                    color: button.tint
                }
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    textFormat: Text.PlainText
                    text: button.text
                    font: SettingsFont.tabText
                    color: button.tint
                }
            }
        }
    }

    Component {
        id: pageWrapper
        Flickable {
            id: wrapper
            property Item page
            property int tabIndex: 0
            visible: tabIndex === bar.currentIndex
            width: parent ? parent.width : 0
            clip: true
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.StopAtBounds
            implicitWidth: page ? page.implicitWidth : 0
            implicitHeight: tabbed.clipHeight(page ? page.implicitHeight : 0)
            height: tabbed.stretchPanesToFillHeight ? Math.max(tabbed.tallestWrapper, implicitHeight) : implicitHeight
            contentWidth: width
            contentHeight: tabbed.stretchPanesToFillHeight ? Math.max(page ? page.implicitHeight : 0, height)
                                                           : (page ? page.implicitHeight : 0)
            ScrollBar.vertical: ScrollBar {
                size: wrapper.contentHeight > 0 ? wrapper.height / wrapper.contentHeight : 1
            }
            Binding { target: wrapper.page; property: "width"; value: wrapper.width }
            Binding {
                target: wrapper.page
                property: "height"
                value: wrapper.contentHeight
                when: tabbed.stretchPanesToFillHeight
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            spacing: 0
            Layout.fillWidth: true
            Item {
                id: leftSlot
                visible: children.length > 0
                implicitWidth: children.length > 0 ? children[0].implicitWidth : 0
                implicitHeight: children.length > 0 ? children[0].implicitHeight : 0
            }
            Button {
                id: previous
                objectName: "previousTabs"
                flat: true
                display: AbstractButton.IconOnly
                icon.source: "qrc:///icons/chevron_left.svg"
                icon.width: DefaultsIcon.medium
                icon.height: DefaultsIcon.medium
                padding: 0
                topInset: 0
                bottomInset: 0
                leftInset: 0
                rightInset: 0
                Layout.preferredHeight: bar.height
                visible: tabbed.tabsOverflow
                enabled: !bar.contentItem.atXBeginning
                onReleased: tabbed.scrollBack()
            }
            Item {
                id: strip
                Layout.fillWidth: true
                implicitHeight: bar.implicitHeight
                clip: true
                TabBar {
                    id: bar
                    width: parent.width
                    Component.onCompleted: {
                        bar.contentItem.boundsBehavior = Flickable.StopAtBounds
                        bar.contentItem.snapMode = ListView.NoSnap
                        bar.contentItem.highlightRangeMode = ListView.NoHighlightRange
                    }
                }
                WheelHandler {
                    property real startX: 0
                    enabled: tabbed.tabsOverflow
                    onActiveChanged: {
                        var view = bar.contentItem
                        if (active) {
                            startX = view.contentX
                            return
                        }
                        if (!tabbed.mousewheelSnapToTabEnds || view.contentX === startX)
                            return
                        scroll.stop()
                        var forward = view.contentX > startX
                        for (var i = 0; i < bar.count; ++i) {
                            var b = bar.itemAt(i)
                            if (forward ? b.x + b.width === view.contentX + view.width : b.x === view.contentX)
                                return
                        }
                        if (forward)
                            tabbed.scrollForward()
                        else
                            tabbed.scrollBack()
                    }
                    onWheel: {
                        var view = bar.contentItem
                        var delta = event.angleDelta.y !== 0 ? event.angleDelta.y : event.angleDelta.x
                        view.contentX = Math.max(0, Math.min(view.contentWidth - view.width, view.contentX - delta))
                    }
                }
            }
            Button {
                id: next
                objectName: "nextTabs"
                flat: true
                display: AbstractButton.IconOnly
                icon.source: "qrc:///icons/chevron_right.svg"
                icon.width: DefaultsIcon.medium
                icon.height: DefaultsIcon.medium
                padding: 0
                topInset: 0
                bottomInset: 0
                leftInset: 0
                rightInset: 0
                Layout.preferredHeight: bar.height
                visible: tabbed.tabsOverflow
                enabled: !bar.contentItem.atXEnd
                onReleased: tabbed.scrollForward()
            }
            Item {
                id: rightSlot
                visible: children.length > 0
                implicitWidth: children.length > 0 ? children[0].implicitWidth : 0
                implicitHeight: children.length > 0 ? children[0].implicitHeight : 0
            }
        }

        Delimiter {
            id: delimiter
            Layout.fillWidth: true
        }

        // The pages, one shown at a time, each as high as its wrapper says.
        Item {
            id: stack
            objectName: "pages"
            Layout.fillWidth: true
            Layout.preferredHeight: {
                var current = tabbed.itemAt(bar.currentIndex)
                return current ? current.height : 0
            }
        }
    }
}
