pragma Singleton
import QtQuick 2.15

QtObject {
    readonly property int topLevelFlags: Qt.Window | Qt.CustomizeWindowHint | Qt.WindowSystemMenuHint
                                         | Qt.WindowTitleHint | Qt.WindowMinMaxButtonsHint
                                         | Qt.WindowCloseButtonHint
    readonly property int staysOnTopFlags: topLevelFlags | Qt.WindowStaysOnTopHint
}
