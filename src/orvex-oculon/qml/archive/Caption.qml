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

RowLayout {
    property alias iconSource: captionIcon.source
    property alias text: captionLabel.text
    Layout.alignment: Qt.AlignTop
    Image {
        id: captionIcon
        sourceSize: DefaultsIcon.mediumSize
        Layout.preferredWidth: DefaultsIcon.medium
        Layout.preferredHeight: DefaultsIcon.medium
    }
    Label {
        id: captionLabel
        textFormat: Text.PlainText
    }
}
