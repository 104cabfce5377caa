#include "frontend/archive/VideoImpl.h"

#include "frontend/videoprocessing/CameraSource.h"
#include "frontend/videoprocessing/GstFrameProvider.h"

#include <QUrl>

namespace orvex {
namespace archive {
namespace frontend {

VideoImpl::VideoImpl(const videoprocessing::VizorsSettings& cameraSettings,
                     zelt::gst::RtspProtocols::Protocols protocols, const core::Settings& archiveSettings,
                     const zelt::net::StableLinkPolicySettings& linkPolicySettings, QObject* parent)
    : QObject(parent)
    , m_frameProvider(new videoprocessing::GstFrameProvider(QStringLiteral("ArchiveProvider"), cameraSettings,
                                                            protocols, linkPolicySettings, this))
    , m_videoSignals(new core::VideoSignals(this))
{
    connect(m_frameProvider->linkSignals(), &zelt::net::StableLinkSignals::linkStateChanged, this,
            &VideoImpl::followLink, Qt::DirectConnection);
    setUrl(rtspUrl(archiveSettings.mediaStream.rtsp));
}

VideoImpl::~VideoImpl() = default;

QString VideoImpl::rtspUrl(const orvexcore::RtspEntrySettings& entry)
{
    QUrl url;
    url.setScheme(QStringLiteral("rtsp"));
    url.setHost(entry.host, QUrl::DecodedMode);
    url.setPort(entry.port);
    // A stored path may or may not begin with a slash; a second one would name another stream.
    const QString path = entry.path.startsWith(QLatin1Char('/')) ? entry.path : QLatin1Char('/') + entry.path;
    url.setPath(path, QUrl::DecodedMode);
    return url.toString();
}

void VideoImpl::setUrl(const QString& url)
{
    m_frameProvider->setUrl(url);
}

QString VideoImpl::url() const
{
    return m_frameProvider->url();
}

bool VideoImpl::isPlaying() const
{
    return m_frameProvider->linkState() == zelt::net::StableLinkState::CONNECTED;
}

void VideoImpl::play()
{
    m_frameProvider->switchToOnline();
}

void VideoImpl::stop()
{
    m_frameProvider->switchToOffline();
}

QObject* VideoImpl::source() const
{
    auto* self = const_cast<VideoImpl*>(this);
    auto* source = new videoprocessing::CameraSource(self);
    connect(m_frameProvider->emitterSignals(), &videoprocessing::FrameEmitterSignals::frameReady, source,
            &videoprocessing::CameraSource::frameReady);
    connect(source, &videoprocessing::CameraSource::remove, self, [this, source] {
        m_sources.removeOne(source);
        source->deleteLater();
    });
    m_sources.append(source);
    return source;
}

VideoImpl::VideoSignalsPin VideoImpl::videoSignals() const
{
    return m_videoSignals;
}

void VideoImpl::followLink(zelt::net::StableLinkState state)
{
    const bool playing = state == zelt::net::StableLinkState::CONNECTED;
    if (playing == m_playing)
        return;
    m_playing = playing;
    emit m_videoSignals->playingChanged(playing);
}

} // namespace frontend
} // namespace archive
} // namespace orvex
