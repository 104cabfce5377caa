import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Layouts 1.15
import QtQuick.Window 2.15

import Style.Window 1.0

import "../controller"
import "../controls"

// What a map shows and how. Every control writes straight into the objects the window is given,
// so the map follows at once; there is no Apply or Cancel.
Window {
    id: root

    property bool enableSaveConfigToFileButton: false
    property bool enableTracksSources: true
    property var displaySettings: mainDisplaySettings
    property var mapControls: mainMapControls
    property var fastActions: mainFastActionsHelper
    property var targetParams: mainTargetParamsVisibility
    property var tracksDisplay: mainTracksDisplaySettings
    property var radarLayers: displaySettings ? displaySettings.radarLayers : null

    visible: true
    flags: StyleWindow.staysOnTopFlags
    Material.accent: mainWindow.accentColor
    minimumWidth: radarDisplaySettingsWindowHelper.minimumSize.width
    minimumHeight: radarDisplaySettingsWindowHelper.minimumSize.height

    onXChanged: radarDisplaySettingsWindowHelper.rect.x = x
    onYChanged: radarDisplaySettingsWindowHelper.rect.y = y
    onWidthChanged: radarDisplaySettingsWindowHelper.rect.width = width
    onHeightChanged: radarDisplaySettingsWindowHelper.rect.height = height

    ColumnLayout {
        anchors.fill: parent
        focus: true
        // Taken here: the pages' own controls handle Escape as well.
        Keys.onEscapePressed: root.close()

        TabbedItem {
            id: tabs
            objectName: "displaySettingsTabs"
            Layout.fillWidth: true
            Layout.fillHeight: true
            tabMinMaxWidthRatio: 0.9
            mousewheelSnapToTabEnds: true
            stretchPanesToFillHeight: true
        }
    }

    Component {
        id: fileButtons
        Row {
            FlatIconButton {
                objectName: "saveSettingsButton"
                padding: 0
                leftInset: 0
                rightInset: 0
                topInset: 0
                bottomInset: 0
                icon.source: "qrc:///icons/save.svg"
                ToolTip.text: qsTr("Save settings to file")
                ToolTip.delay: 1000
                onClicked: root.openFileDialog(true)
            }
            FlatIconButton {
                objectName: "loadSettingsButton"
                padding: 0
                leftInset: 0
                rightInset: 0
                topInset: 0
                bottomInset: 0
                icon.source: "qrc:///icons/load.svg"
                ToolTip.text: qsTr("Load settings from file")
                ToolTip.delay: 1000
                onClicked: root.openFileDialog(false)
            }
            Item {
                width: 10
                height: 1
            }
        }
    }

    // The file dialogs are made when asked for: the save and load buttons are rarely shown. The
    // program's own, over the window: it lists the folder's file names as they are.
    Component {
        id: fileDialogComponent
        FileChooserDialog {
            id: fileDialog
            objectName: "fileDialog"

            property bool saving: true

            title: saving ? qsTr("Save settings to file") : qsTr("Load settings from file")
            selectExisting: !saving
            folder: typeof cacheFolder !== "undefined" ? cacheFolder : ""
            onAccepted: {
                var result
                if (saving) {
                    console.log("Save settings: " + fileUrl)
                    result = root.displaySettings.saveToFile(fileUrl)
                } else {
                    console.log("Load settings: " + fileUrl)
                    result = root.displaySettings.loadFromFile(fileUrl)
                }
                if (!result.ok) {
                    var error = errorDialogComponent.createObject(root, { "text": result.error })
                    error.open()
                }
            }
            onClosed: fileDialog.destroy()
        }
    }

    // Over the window itself; the message names the file, shown as it is.
    Component {
        id: errorDialogComponent
        MessageBox {
            objectName: "errorDialog"
            title: qsTr("Error")
        }
    }

    function openFileDialog(saving) {
        fileDialogComponent.createObject(root, { "saving": saving }).open()
    }

    Component.onCompleted: {
        tabs.addItem("qrc:///displaySettings/TargetsCommonTab.qml",
                     { "mapSettings": mapControls, "tracksDisplaySettings": tracksDisplay },
                     qsTr("Common"), "qrc:///icons/disp_settings.svg")
        tabs.addItem("qrc:///displaySettings/FiltrationDisplayTab.qml",
                     { "fastActionsHelper": fastActions, "tracksDisplaySettings": tracksDisplay,
                       "visibleTracksSources": enableTracksSources },
                     qsTr("Filtration"), "qrc:///icons/target_param.svg")
        tabs.addItem("qrc:///displaySettings/InfoDisplayTab.qml",
                     { "targetParamsVisibility": targetParams, "tracksDisplaySettings": tracksDisplay },
                     qsTr("Information"), "qrc:///icons/list_alt.svg")
        tabs.addItem("qrc:///displaySettings/TracksDisplayTab.qml",
                     { "tracksDisplaySettings": tracksDisplay },
                     qsTr("Tracks"), "qrc:///icons/trajectory.svg")
        tabs.addItem("qrc:///displaySettings/RadarLayersTab.qml",
                     { "radarLayersSettings": radarLayers },
                     qsTr("Radar layers"), "qrc:///icons/layers.svg")
        if (enableSaveConfigToFileButton)
            tabs.setRightHeaderItem(fileButtons.createObject(root))

        // As large as the largest page, with the tab header above it.
        var maxWidth = 0
        var maxHeight = 0
        for (var i = 0; i < tabs.itemCount; ++i) {
            var wrapper = tabs.itemAt(i)
            maxWidth = Math.max(maxWidth, wrapper.implicitWidth)
            maxHeight = Math.max(maxHeight, wrapper.implicitHeight)
        }
        width = Math.max(maxWidth, minimumWidth)
        height = Math.max(maxHeight + tabs.headerAreaHeight, minimumHeight)
    }
}
