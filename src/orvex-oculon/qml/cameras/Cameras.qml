pragma Singleton
import QtQuick 2.15

// State shared by the camera views.
QtObject {
    // The stream whose status the one-status-per-camera displays show.
    readonly property int defaultStream: 0
}
