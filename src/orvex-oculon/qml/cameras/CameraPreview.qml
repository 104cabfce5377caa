import QtQuick 2.15
import QtQuick.Controls 2.15
import QtMultimedia 5.15

// The preview of one camera stream, at most 320 x 180, with the camera's name over the picture.
VideoOutput {
    id: preview
    property string uid
    property int streamId: 0
    readonly property var camera: camerasHelper.getCamera(uid)
    readonly property var stream: camera && streamId >= 0 && streamId < camera.streams.length
                                  ? camera.streams[streamId] : null

    // No size before the first frame.
    width: stream ? Math.max(0, Math.min(stream.previewWidth, 320)) : 0
    height: stream ? Math.max(0, Math.min(stream.previewHeight, 180)) : 0
    fillMode: VideoOutput.Stretch
    source: stream ? stream.source() : null

    Label {
        objectName: "cameraName"
        anchors.centerIn: parent
        textFormat: Text.PlainText
        text: preview.camera ? preview.camera.name : ""
        color: "white"
        style: Text.Outline
        styleColor: "black"
    }
}
