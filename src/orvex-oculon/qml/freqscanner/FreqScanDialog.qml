import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Freqscanner.Backend 1.0
import Defaults.Icon 1.0

// The jammer levels of one radar's sixteen channels, live or saved, with their history. Closing
// stops a running scan before the radar's history is let go.
Popup {
    id: dialog
    objectName: "freqScanDialog"
    property string uid: ""
    property bool scanEnable: true

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 1150
    height: 700
    modal: true

    Component.onCompleted: freqScanModel.loadRadar(uid)
    onClosed: {
        jammerDataProvider.disableScan()
        freqScanModel.unloadRadar()
    }

    RowLayout {
        anchors.fill: parent
        spacing: 10
        Histogram {
            objectName: "histogram"
            Layout.fillWidth: true
            Layout.fillHeight: true
            model: freqScanModel.barsList
        }
        ColumnLayout {
            Layout.fillHeight: true
            // Its filler row would otherwise take a share of the histogram's width.
            Layout.fillWidth: false
            Layout.preferredWidth: 300
            HistoryWidget {
                id: history
                objectName: "history"
                Layout.preferredWidth: 300
                Layout.fillHeight: true
            }
            RowLayout {
                spacing: 10
                Button {
                    objectName: "scanButton"
                    Layout.preferredWidth: 145
                    Layout.alignment: Qt.AlignLeft
                    enabled: dialog.scanEnable
                    text: jammerDataProvider.scanEnabled ? qsTr("Stop") : qsTr("Scan")
                    onClicked: {
                        if (jammerDataProvider.scanEnabled) {
                            jammerDataProvider.disableScan()
                        } else {
                            history.clearSelection()
                            freqScanModel.clearLevels()
                            jammerDataProvider.enableScan(dialog.uid)
                        }
                    }
                }
                Item { Layout.fillWidth: true }
                Button {
                    objectName: "measuredButton"
                    Layout.preferredWidth: 145
                    Layout.alignment: Qt.AlignRight
                    text: qsTr("Measured")
                    onClicked: freqScanModel.showMeasured()
                }
            }
        }
    }

    ToolButton {
        objectName: "closeButton"
        // 10 px outside the content's top right corner.
        x: dialog.availableWidth - width + 10
        y: -10
        width: DefaultsIcon.large
        height: DefaultsIcon.large
        padding: 0
        hoverEnabled: true
        icon.source: "qrc:///icons/close.svg"
        onClicked: dialog.close()
    }
}
