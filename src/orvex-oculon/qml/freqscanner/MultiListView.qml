import QtQuick 2.15
import QtQuick.Controls 2.15

// A list of dates in which rows are selected by click, Ctrl-click and Shift-click; `indexes`
// maps each selected row to its date.
Item {
    id: root
    property alias model: list.model
    property int currentItem: -1
    property var indexes: ({})
    property var checked: []
    signal itemSelected(date itemDate)

    function dateAt(i) { return list.model[i] }
    function isChecked(i) { return checked.indexOf(i) >= 0 }
    function setChecked(i, on) {
        var rows = checked.filter(function(row) { return row !== i })
        if (on)
            rows.push(i)
        checked = rows
    }

    function clearSelection() {
        checked = []
        currentItem = -1
        indexes = {}
    }

    function toggle(i) {
        currentItem = i
        var on = !isChecked(i)
        setChecked(i, on)
        var map = indexes
        if (on) {
            map[i] = dateAt(i)
        } else {
            delete map[i]
            currentItem = -1
        }
        indexes = map
    }

    function click(i, modifiers) {
        if (modifiers & Qt.ControlModifier) {
            toggle(i)
        } else if (modifiers & Qt.ShiftModifier) {
            if (currentItem < 0)
                return
            var map = indexes
            while (currentItem !== i) {
                currentItem += i > currentItem ? 1 : -1
                if (!isChecked(currentItem)) {
                    setChecked(currentItem, true)
                    map[currentItem] = dateAt(currentItem)
                }
            }
            indexes = map
        } else {
            var previous = currentItem
            clearSelection()
            if (i !== previous) {
                toggle(i)
                itemSelected(dateAt(i))
            }
        }
    }

    // A new list of dates forgets the rows of the old one.
    onModelChanged: clearSelection()

    ListView {
        id: list
        objectName: "datesList"
        anchors.fill: parent
        clip: true
        ScrollBar.vertical: ScrollBar { }
        delegate: Item {
            objectName: "dateRow" + index
            width: list.width
            height: 25
            Rectangle {
                anchors.fill: parent
                color: "grey"
                opacity: root.isChecked(index) ? 1.0 : 0.0
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                leftPadding: 6
                font.pointSize: 11
                textFormat: Text.PlainText
                text: Qt.formatDateTime(modelData, "dd MMM yyyy hh:mm:ss")
            }
            MouseArea {
                anchors.fill: parent
                onClicked: root.click(index, mouse.modifiers)
            }
        }
    }
}
