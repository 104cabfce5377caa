import QtQuick 2.15
import QtQuick.Controls 2.15

// The base of every archive settings page.
Pane {
    // Set by the settings window on every load.
    property int maxAllowedHeight: -1
    signal forward(string navigationKey)
    signal back()

    padding: 0
}
