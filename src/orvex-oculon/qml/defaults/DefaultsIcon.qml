pragma Singleton
import QtQuick 2.15

QtObject {
    readonly property int smallSize: 16
    readonly property int mediumSize: 24
    readonly property int largeSize: 32
}
