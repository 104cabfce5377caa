import QtQuick 2.15
import QtQuick.Layouts 1.15
import Defaults.Icon 1.0
import "../../controls"

// A state icon of the archive header: tinted by the state, its text as tool tip.
ColoredIcon {
    Layout.preferredWidth: DefaultsIcon.mediumSmall
    Layout.preferredHeight: DefaultsIcon.mediumSmall
    Layout.leftMargin: -20
    sourceSize: DefaultsIcon.mediumSmallSize
}
