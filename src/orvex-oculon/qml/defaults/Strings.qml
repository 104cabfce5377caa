pragma Singleton
import QtQuick 2.15

QtObject {
    readonly property string anyMale: qsTr("Any", "Male")
    readonly property string anyFemale: qsTr("Any", "Female")
    readonly property string anyNeuter: qsTr("Any", "Neuter")
    readonly property string notSet: qsTr("Not set")
    readonly property string noData: qsTr("No data")
    readonly property string unavailable: qsTr("Unavailable")
    readonly property string unknown: qsTr("Unknown")
}
