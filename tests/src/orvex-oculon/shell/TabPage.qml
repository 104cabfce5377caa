import QtQuick 2.15

// A page for the tab container's tests: it takes the properties the container hands to pages.
Item {
    property var bar
    property int tabIndex: -1
    property string label: ""
    implicitWidth: 200
    implicitHeight: 300
}
