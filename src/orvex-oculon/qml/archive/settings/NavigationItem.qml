import QtQuick 2.15
import "NavigationMap.js" as Navigation

// A navigation button that takes its text and icon from the archive navigation map.
NavigationButton {
    property string key
    objectName: "navigation_" + key
    buttonText: Navigation.entry(key, 1)
    buttonIcon: Navigation.entry(key, 2)
}
