import QtQuick 2.15
import QtQuick.Controls 2.15

Label {
    textFormat: Text.PlainText
    font.pointSize: 12
    font.bold: true
}
