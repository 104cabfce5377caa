import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtQuick.Window 2.15
import Oculon.Types 1.0
import Oculon.Models 1.0
import Defaults.Icon 1.0
import Defaults.String 1.0
import Settings.Font 1.0
import Style.Alarm 1.0
import "../controls"
import "../settings"
import "ArchiveViews.js" as ArchiveViews
import "qrc:/Dialogs.js" as Dialogs

FlatIconTextButton {
    property int value
    Layout.fillWidth: true
    checkable: true
    font.pixelSize: 14
    icon.width: DefaultsIcon.medium
    icon.height: DefaultsIcon.medium
}
