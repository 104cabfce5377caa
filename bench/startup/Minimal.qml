import QtQuick 2.15
import QtQuick.Controls 2.15

ApplicationWindow {
    title: "minimal"
    width: 1280
    height: 800
    visible: true
}
