import QtQuick 2.15

// The zone wizard over the blank zones.
GeoZoneWizard {
    geoZoneHelper: blankZoneHelper
    delegateContent: "BlankZoneDelegateContent.qml"
    name: qsTr("Blank zones:")
    hintText: qsTr("On this screen, you can setup radar blank zones.Click on arbitrary point on the map to form a shape that covers desired zone. Place last point upon the first to finish the shape.")
    mapEnabled: true
    isLogicalZone: false

    Component.onCompleted: {
        geoZoneHelper.init()
        geoZoneModel = geoZoneHelper.zoneModel()
    }
}
