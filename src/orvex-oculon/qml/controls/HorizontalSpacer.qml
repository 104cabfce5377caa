import QtQuick 2.15
import QtQuick.Layouts 1.15

Item {
    Layout.fillWidth: true
    implicitWidth: 1
}
