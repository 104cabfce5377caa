#include "core/camera/CameraStream.h"
#include "core/camera/Camera.h"

namespace orvexcore {

CameraStreamSourceSignals::CameraStreamSourceSignals(QObject* parent)
    : QObject(parent)
{ }

CameraStreamSource::~CameraStreamSource() = default;

CameraStream::~CameraStream() = default;

CameraStreamsSignals::CameraStreamsSignals(QObject* parent)
    : QObject(parent)
{ }

CameraStreams::~CameraStreams() = default;

Camera::~Camera() = default;

} // namespace orvexcore
