import QtQuick 2.15
import QtQuick.Controls 2.15

// A radio button whose text shows as it is: choices named by files and devices may look like
// markup, which the style's label would read and whose pictures it would load.
RadioButton {
    id: button
    contentItem: ControlText {
        control: button
        leftPadding: button.indicator && !button.mirrored ? button.indicator.width + button.spacing : 0
        rightPadding: button.indicator && button.mirrored ? button.indicator.width + button.spacing : 0
    }
}
