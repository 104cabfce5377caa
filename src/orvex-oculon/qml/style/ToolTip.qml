pragma Singleton
import QtQuick 2.15

QtObject {
    readonly property int delay: 1000
    readonly property int timeout: 5000
}
