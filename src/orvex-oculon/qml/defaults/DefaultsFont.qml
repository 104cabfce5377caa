pragma Singleton
import QtQuick 2.15

QtObject {
    readonly property font dialogHeader: Qt.font({ "pixelSize": 18, "bold": true })
}
