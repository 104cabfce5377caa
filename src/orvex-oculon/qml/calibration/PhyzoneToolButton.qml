import QtQuick 2.15
import Defaults.Icon 1.0
import "../controls"

// A tool button of the physical zone panels: an icon of the large size, no padding.
FlatIconButton {
    implicitWidth: DefaultsIcon.large
    implicitHeight: DefaultsIcon.large
    padding: 0
}
