import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtQuick.Window 2.15
import Defaults.Color 1.0
import "../controls"

FloatInput {
    property string key
    objectName: key.split(".")[1] + "Input"
    enabled: page.modifiable
    Layout.preferredWidth: 110
    onValueChanged: page.write(key, value)
}
