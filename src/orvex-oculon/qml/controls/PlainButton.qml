import QtQuick 2.15
import QtQuick.Controls 2.15

// A button whose text shows as it is: values from devices and files may look like markup, which
// the style's label would read and whose pictures it would load.
Button {
    id: button
    contentItem: ControlText {
        control: button
        horizontalAlignment: Text.AlignHCenter
    }
}
