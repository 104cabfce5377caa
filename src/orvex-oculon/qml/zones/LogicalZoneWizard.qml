import QtQuick 2.15
import QtQuick.Controls 2.15
import Style.ToolTip 1.0
import "../controls"
import "qrc:/Dialogs.js" as Dialogs

// The zone wizard over the logical zones, with the types editor and the type of new zones; the
// map draws only while a type is chosen.
GeoZoneWizard {
    id: wizard
    geoZoneHelper: logicalZonesHelper
    delegateContent: "LogicalZoneDelegateContent.qml"
    name: qsTr("Logical zones:")
    hintText: qsTr("On this screen, you can setup radar logical zones.Click on arbitrary point on the map to form a shape that covers desired zone. Place last point upon the first to finish the shape.")
    mapEnabled: false
    isLogicalZone: true
    minPanelWidth: 400
    // A zone whose minimum stands above its maximum (a limit ticked again after the other was
    // typed) is not saved until they are in order, nor while a bounded limit shows no number.
    zonesSavable: (!geoZoneModel || geoZoneModel.limitsInOrder) && (!page || page.panel.unreadableLimits === 0)

    button1: Component {
        ToolButton {
            objectName: "typesEditorButton"
            icon.source: "qrc:///icons/disp_settings.svg"
            ToolTip.visible: hovered
            ToolTip.delay: 1000
            ToolTip.text: qsTr("Logical zones types editor")
            onClicked: Dialogs.createDialog(wizard.contentItem, "qrc:///zones/LogicalZoneTypesDialog.qml", {}).open()
        }
    }
    button2: Component {
        PlainComboBox {
            id: chooser
            objectName: "typeChooser"
            property var prop: null
            model: prop
            textRole: "name"
            valueRole: "id"
            implicitWidth: 160
            function apply() {
                if (!wizard.geoZoneModel)
                    return
                if (currentIndex < 0) {
                    wizard.mapEnabled = false
                    wizard.geoZoneModel.currentTypeId = -1
                } else {
                    wizard.mapEnabled = true
                    wizard.geoZoneModel.currentTypeId = currentValue === undefined ? -1 : currentValue
                }
            }
            onCurrentIndexChanged: apply()
            onCurrentValueChanged: apply()
            onCountChanged: {
                if (currentIndex < 0 && count > 0)
                    currentIndex = 0
                else if (currentIndex >= count)
                    currentIndex = count - 1
            }
            Component.onCompleted: {
                if (currentIndex < 0 && count > 0)
                    currentIndex = 0
                apply()
            }
        }
    }

    Connections {
        target: wizard.button2prop
        function onEdited() {
            wizard.acceptable = true
        }
    }

    Component.onCompleted: {
        geoZoneHelper.init()
        button2prop = geoZoneHelper.typesModel()
        geoZoneModel = geoZoneHelper.zoneModel()
    }
}
