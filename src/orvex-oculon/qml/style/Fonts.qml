pragma Singleton
import QtQuick 2.15

QtObject {
    readonly property font defaultButton: Qt.font({ "pixelSize": 14, "capitalization": Font.AllUppercase })
    readonly property font dialogHeader: Qt.font({ "pixelSize": 16, "bold": true })
    readonly property font dialogText: Qt.font({ "pixelSize": 14 })
    readonly property font dialogTextSmall: Qt.font({ "pixelSize": 12 })
}
