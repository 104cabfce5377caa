import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Layouts 1.15
import Settings.Font 1.0
import Settings.Layout 1.0
import "../controls"
import "qrc:/js/Hash.js" as Hash

Button {
    Layout.preferredWidth: 150
    Layout.preferredHeight: 40
}
