pragma Singleton
import QtQuick 2.15

QtObject {
    readonly property int small: 16
    readonly property int mediumSmall: 20
    readonly property int medium: 24
    readonly property int large: 36
    readonly property int huge: 48
    readonly property size smallSize: Qt.size(small, small)
    readonly property size mediumSmallSize: Qt.size(mediumSmall, mediumSmall)
    readonly property size mediumSize: Qt.size(medium, medium)
    readonly property size largeSize: Qt.size(large, large)
    readonly property size hugeSize: Qt.size(huge, huge)
}
