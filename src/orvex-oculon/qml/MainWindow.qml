import QtQuick 2.15
import QtQuick.Controls 2.15

// The plain main window: the title and nothing more yet. Closing it ends the program.
ApplicationWindow {
    id: mainWindow
    objectName: appWindowsController.generateUuid()
    title: "ORVEX Oculon"
    width: 1280
    height: 800
    visible: true

    onClosing: Qt.quit()
}
