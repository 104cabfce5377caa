pragma Singleton
import QtQuick 2.15

QtObject {
    readonly property font headerPrimaryText: Qt.font({ "pixelSize": 22 })
    readonly property font headerSecondaryText: Qt.font({ "pixelSize": 12, "bold": true })
    readonly property font headerTitle: Qt.font({ "pixelSize": 20 })
    readonly property font navigation: Qt.font({ "pixelSize": 18 })
    readonly property font sectionName: Qt.font({ "pixelSize": 16, "bold": true })
    readonly property font parameterName: Qt.font({ "pixelSize": 14 })
    readonly property font parameterValue: Qt.font({ "pixelSize": 12 })
    readonly property font tabText: Qt.font({ "pixelSize": 12 })
}
