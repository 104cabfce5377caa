import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// The saved measurements of the radar: save the last measured levels, delete the selected ones,
// show one, or the mean or maximum over the selected ones (all of them when fewer than two are).
GroupBox {
    id: box
    title: "History"

    function clearSelection() { dates.clearSelection() }

    // The selected dates, in row order.
    function selectedDates() {
        var rows = Object.keys(dates.indexes).map(Number).sort(function(a, b) { return a - b })
        return rows.map(function(row) { return dates.indexes[row] })
    }

    function statistic(calculate) {
        jammerDataProvider.disableScan()
        var picked = selectedDates()
        if (picked.length >= 2)
            picked.forEach(function(date) { freqScanModel.addDateForStat(date) })
        calculate()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 6
        RowLayout {
            spacing: 10
            Button {
                objectName: "saveButton"
                text: qsTr("Save")
                onClicked: {
                    jammerDataProvider.disableScan()
                    freqScanModel.addHistoryRecord()
                }
            }
            Button {
                objectName: "deleteButton"
                text: qsTr("Delete")
                onClicked: {
                    box.selectedDates().forEach(function(date) { freqScanModel.deleteHistoryRecord(date) })
                    dates.clearSelection()
                }
            }
            Item { Layout.fillWidth: true }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            border.color: "black"
            border.width: 1
            MultiListView {
                id: dates
                objectName: "datesView"
                anchors.fill: parent
                anchors.topMargin: 1
                anchors.leftMargin: 1
                anchors.rightMargin: 1
                model: freqScanModel.dates
                onItemSelected: {
                    jammerDataProvider.disableScan()
                    freqScanModel.loadHistoryRecord(itemDate)
                }
            }
        }
        RowLayout {
            spacing: 10
            Button {
                objectName: "meanButton"
                Layout.preferredWidth: 132
                text: qsTr("Mean")
                onClicked: box.statistic(freqScanModel.calcMean)
            }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "maxButton"
                Layout.preferredWidth: 132
                text: qsTr("Max")
                onClicked: box.statistic(freqScanModel.calcMax)
            }
        }
    }
}
