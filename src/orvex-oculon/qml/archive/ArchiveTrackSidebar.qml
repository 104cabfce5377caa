import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Layouts 1.15
import Defaults.Color 1.0
import Defaults.Fonts 1.0
import Defaults.Icon 1.0
import Style.Color 1.0
import Style.ToolTip 1.0
import "../controls"

// The track search sidebar of the archive window: the filters, "Find", the found tracks, the
// search's status and the loaded count with the page size. The search object runs the search and
// the paging; the sidebar follows its "tracksLoaded".
Pane {
    id: sidebar
    property alias playerControl: trackList.playerControl
    property bool errorMark: false
    readonly property alias filterPanel: filterPanel
    readonly property alias trackList: trackList
    readonly property bool overloaded: trackArchiveProvider.currentTracksCount >= trackArchiveProvider.maxTracksCount
    readonly property bool listShown: state === "tracksLoaded" && trackArchiveProvider.currentTracksCount > 0

    function find() {
        state = "tracksLoading"
        errorMark = false
        trackArchiveProvider.getTracks()
    }

    width: 400
    visible: true
    // The initial state, "tracksLoading" from "Find" on, "tracksLoaded" from every result on.
    states: [
        State { name: "tracksLoading" },
        State { name: "tracksLoaded" }
    ]
    Material.accent: typeof mainWindow !== "undefined" && mainWindow ? mainWindow.accentColor : DefaultsColor.styleGray2

    onVisibleChanged: filterPanel.closeAllFilters()

    Connections {
        target: trackArchiveProvider
        function onTracksLoaded() {
            sidebar.errorMark = trackArchiveProvider.hasError()
            sidebar.state = "tracksLoaded"
        }
    }

    // Scrolling over the sidebar never zooms the map below.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        onWheel: wheel.accepted = true
    }

    ColumnLayout {
        anchors.fill: parent

        RowLayout {
            Layout.fillWidth: true
            Label {
                Layout.fillWidth: true
                text: qsTr("Tracks")
                font: DefaultsFont.dialogHeader
            }
            CloseButton {
                objectName: "sidebarCloseButton"
                onClicked: sidebar.visible = false
            }
        }
        HorizontalSeparator { Layout.fillWidth: true; opacity: 0.5; implicitWidth: 1; implicitHeight: 2 }

        ArchiveTrackFilterPanel {
            id: filterPanel
            objectName: "filterPanel"
            Layout.fillWidth: true
        }
        HorizontalSeparator { Layout.fillWidth: true; opacity: 0.5; implicitWidth: 1; implicitHeight: 2 }

        ToolButton {
            objectName: "findButton"
            Layout.fillWidth: true
            Layout.preferredHeight: DefaultsIcon.large
            text: qsTr("Find")
            icon.source: "qrc:///icons/search.svg"
            onClicked: sidebar.find()
        }
        HorizontalSeparator { Layout.fillWidth: true; opacity: 0.5; implicitWidth: 1; implicitHeight: 2 }

        ArchiveTrackListView {
            id: trackList
            objectName: "trackList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            visible: sidebar.listShown
        }
        Label {
            id: statusLabel
            objectName: "statusLabel"
            Layout.fillWidth: true
            Layout.fillHeight: !trackList.visible
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
            color: sidebar.errorMark ? StyleColor.textError : StyleColor.textNormal
            visible: sidebar.state !== "tracksLoaded" || sidebar.errorMark || !trackList.visible
            textFormat: Text.PlainText
            text: {
                if (sidebar.state === "tracksLoading")
                    return qsTr("Loading tracks...")
                if (sidebar.state === "tracksLoaded" && sidebar.errorMark)
                    return qsTr("Tracks loading error: ") + trackArchiveProvider.errorString()
                return qsTr("No tracks to display")
            }
        }
        HorizontalSeparator { Layout.fillWidth: true; opacity: 0.5; implicitWidth: 1; implicitHeight: 2 }

        RowLayout {
            Layout.fillWidth: true
            Label {
                id: loadedLabel
                objectName: "loadedLabel"
                Layout.fillWidth: true
                visible: trackList.visible
                textFormat: Text.PlainText
                text: qsTr("Loaded %1 of %2 tracks").arg(trackArchiveProvider.currentTracksCount)
                                                    .arg(trackArchiveProvider.allTracksCount)
                color: sidebar.overloaded ? StyleColor.textError : StyleColor.textNormal

                ToolTip.delay: StyleToolTip.delay
                ToolTip.timeout: StyleToolTip.timeout
                ToolTip.text: qsTr("The allowed number of loaded tracks has been reached. Change the query parameters.")

                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    acceptedButtons: Qt.NoButton
                    onEntered: if (sidebar.overloaded) loadedLabel.ToolTip.visible = true
                    onExited: loadedLabel.ToolTip.visible = false
                }
            }
            ComboBox {
                id: pageSizeBox
                objectName: "pageSizeBox"
                Layout.preferredWidth: 70
                model: ["20", "50", "100", "200"]
                currentIndex: 1
                hoverEnabled: true
                ToolTip.delay: StyleToolTip.delay
                ToolTip.timeout: StyleToolTip.timeout
                ToolTip.visible: hovered
                ToolTip.text: qsTr("The number of tracks to load")
                onCurrentTextChanged: trackArchiveProvider.tracksChunkSize = parseInt(currentText, 10)
                Component.onCompleted: trackArchiveProvider.tracksChunkSize = parseInt(currentText, 10)
            }
        }
    }

    // Once, as the search becomes overloaded; the page that did it may still be on its way.
    function showOverloadTip() {
        if (overloaded)
            loadedLabel.ToolTip.visible = true
    }
    onOverloadedChanged: if (overloaded) Qt.callLater(showOverloadTip)
}
