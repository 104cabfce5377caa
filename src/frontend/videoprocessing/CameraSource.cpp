#include "frontend/videoprocessing/CameraSource.h"

#include <log/DelayTimer>
#include <log/Log2>

#include <QVideoFrame>
#include <QVideoSurfaceFormat>

namespace videoprocessing {

using appkit::logger::SeverityLevel;

namespace {

// A surface that keeps failing would log a line or two a frame: once a minute is enough.
appkit::logger::DelayTimer& startErrorGate()
{
    static appkit::logger::DelayTimer gate;
    return gate;
}

appkit::logger::DelayTimer& presentErrorGate()
{
    static appkit::logger::DelayTimer gate;
    return gate;
}

} // namespace

CameraSource::CameraSource(QObject* parent)
    : QObject(parent)
{ }

QAbstractVideoSurface* CameraSource::videoSurface() const
{
    return m_videoSurface;
}

void CameraSource::setVideoSurface(QAbstractVideoSurface* videoSurface)
{
    m_videoSurface = videoSurface;
    if (!videoSurface)
        emit remove();
}

void CameraSource::frameReady(const QImage& image)
{
    if (!m_videoSurface)
        return;
    if (!m_videoSurface->isActive()) {
        const QVideoSurfaceFormat format(image.size(), QVideoFrame::pixelFormatFromImageFormat(image.format()),
                                         QAbstractVideoBuffer::NoHandle);
        if (!m_videoSurface->start(format) && startErrorGate().check())
            APPKIT_LOG(SeverityLevel::Error) << "Video surface start error";
    }
    if (!m_videoSurface->present(QVideoFrame(image)) && presentErrorGate().check())
        APPKIT_LOG(SeverityLevel::Error) << "Video surface present error: "
                                         << static_cast<int>(m_videoSurface->error());
}

} // namespace videoprocessing
