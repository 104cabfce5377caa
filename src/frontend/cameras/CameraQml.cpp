#include "frontend/cameras/CameraQml.h"

#include <limits>

namespace oculon {

using appkit::logger::SeverityLevel;

namespace {

void logDeletedCameraAdapter()
{
    APPKIT_LOG(SeverityLevel::Error) << "Failed to create adapter for deleted camera";
}

} // namespace

CameraQml::CameraQml(std::weak_ptr<orvexcore::Camera> camera, QObject* parent)
    : QObject(parent)
    , m_camera(std::move(camera))
{
    initControl();
    connectToCamera();
    initStreams();
}

void CameraQml::initControl()
{
    const auto camera = m_camera.lock();
    if (!camera)
        return;
    m_uid = camera->uid();
    m_name = camera->name();
    m_vizor = new VizorQml(camera->control(), this);
}

void CameraQml::connectToCamera()
{
    const auto camera = m_camera.lock();
    if (!camera) {
        logDeletedCameraAdapter();
        return;
    }
    const auto* holder = camera->streamsSignals().get();
    connect(holder, &orvexcore::CameraStreamsSignals::streamAdded, this, [this] { streamAdded(); });
    connect(holder, &orvexcore::CameraStreamsSignals::streamRemoved, this, [this](int pos) { streamRemoved(pos); });
}

void CameraQml::initStreams()
{
    const auto camera = m_camera.lock();
    if (!camera) {
        logDeletedCameraAdapter();
        return;
    }
    for (orvexcore::CameraStream* stream : camera->streams())
        m_streams.append(new CameraStreamQml(stream, this));
    emit streamsChanged();
}

void CameraQml::streamAdded()
{
    const auto camera = m_camera.lock();
    if (!camera) {
        logDeletedCameraAdapter();
        return;
    }
    const auto streams = camera->streams();
    while (static_cast<size_t>(m_streams.size()) < streams.size())
        m_streams.append(new CameraStreamQml(streams[static_cast<size_t>(m_streams.size())], this));
    emit streamsChanged();
}

void CameraQml::streamRemoved(int pos)
{
    if (pos >= 0 && pos < m_streams.size())
        m_streams.removeAt(pos);
    emit streamsChanged();
}

QString CameraQml::uid() const
{
    return m_uid;
}

QString CameraQml::name() const
{
    return m_name;
}

VizorQml* CameraQml::control() const
{
    return m_vizor;
}

QList<CameraStreamQml*> CameraQml::streams() const
{
    return m_streams;
}

void CameraQml::addStream(const QString& name, const QString& fullSizeUrl, const QString& previewUrl)
{
    invokeMethod(&orvexcore::CameraStreams::addStream, "addStream", name, fullSizeUrl, previewUrl);
}

void CameraQml::removeStream(int pos)
{
    // A negative position names no stream; converted it would name one far behind the end.
    invokeMethod(&orvexcore::CameraStreams::removeStream, "removeStream",
                 pos < 0 ? std::numeric_limits<unsigned int>::max() : static_cast<unsigned int>(pos));
}

void CameraQml::setUid(const QString& uid)
{
    m_uid = uid;
}

} // namespace oculon
