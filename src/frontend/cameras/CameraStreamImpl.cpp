#include "frontend/cameras/CameraStreamImpl.h"
#include "frontend/videoprocessing/CameraSource.h"
#include "frontend/videoprocessing/GstFrameProvider.h"

#include <algorithm>

namespace oculon {

using videoprocessing::CameraSource;
using videoprocessing::FrameEmitterSignals;
using zelt::net::StableLinkState;

FrameProviderFactory gstFrameProviderFactory()
{
    return [](const QString& name, const videoprocessing::VizorsSettings& settings,
              zelt::gst::RtspProtocols::Protocols protocols, const zelt::net::StableLinkPolicySettings& policySettings,
              QObject* parent) -> videoprocessing::FrameProvider* {
        return new videoprocessing::GstFrameProvider(name, settings, protocols, policySettings, parent);
    };
}

CameraStreamImpl::CameraStreamImpl(const videoprocessing::VizorsSettings& streamSettings, const OculonConfig& config,
                                   const zelt::net::StableLinkPolicySettings& linkPolicySettings, QObject* parent,
                                   const FrameProviderFactory& providerFactory)
    : QObject(parent)
    , m_fullSizeProvider(providerFactory(QStringLiteral("FullSizeProvider"), streamSettings,
                                         config.stream.rtsp.protocols, linkPolicySettings, this))
    , m_previewProvider(providerFactory(QStringLiteral("PreviewProvider"), streamSettings,
                                        config.previewStream.rtsp.protocols, linkPolicySettings, this))
    , m_streamSourceSignals(new orvexcore::CameraStreamSourceSignals(this))
    , m_linkSignals(new zelt::net::StableLinkSignals(this))
{
    setupFrameProviders();
}

void CameraStreamImpl::setupFrameProviders()
{
    connect(m_fullSizeProvider->linkSignals().get(), &zelt::net::StableLinkSignals::linkStateChanged, this,
            [this](const StableLinkState& state) { providerPlayingChanged(state); });
    connect(m_previewProvider->emitterSignals().get(), &FrameEmitterSignals::frameSizeChanged, m_streamSourceSignals,
            &orvexcore::CameraStreamSourceSignals::frameSizeChanged);
    for (videoprocessing::FrameProvider* provider : {m_previewProvider, m_fullSizeProvider}) {
        connect(provider->linkSignals().get(), &zelt::net::StableLinkSignals::linkStateChanged, m_linkSignals,
                [this, provider](const StableLinkState& state) {
                    if (provider == shownLinkProvider())
                        emit m_linkSignals->linkStateChanged(state);
                });
    }
}

videoprocessing::FrameProvider* CameraStreamImpl::shownLinkProvider() const
{
    return m_previewProvider->url().isEmpty() ? m_fullSizeProvider : m_previewProvider;
}

QObject* CameraStreamImpl::source()
{
    auto* source = new CameraSource(this);
    connect(source, &CameraSource::remove, this, [this, source] {
        m_sources.erase(std::remove(m_sources.begin(), m_sources.end(), source), m_sources.end());
        source->deleteLater();
    });
    m_sources.push_back(source);
    updateSource(source);
    return source;
}

QString CameraStreamImpl::name() const
{
    return m_name;
}

void CameraStreamImpl::setName(const QString& name)
{
    m_name = name;
    emit m_streamSourceSignals->nameChanged(name);
}

QString CameraStreamImpl::fullSizeUrl() const
{
    return m_fullSizeProvider->url();
}

void CameraStreamImpl::setFullSizeUrl(const QString& fullSizeUrl)
{
    if (fullSizeUrl == m_fullSizeProvider->url())
        return;
    const bool hadUrl = !m_fullSizeProvider->url().isEmpty();
    if (m_fullSizeProvider->linkState() != StableLinkState::OFFLINE) {
        // Restart on the new address. A connected link is still disconnecting after the switch
        // and ignores a switch online, so the switch back waits for its OFFLINE report.
        // The address is set first: an OFFLINE report inside the switch already restarts.
        // Without an address there is nothing to restart on: the link only goes offline.
        m_fullSizeProvider->setUrl(fullSizeUrl);
        m_fullSizeRestartPending = !fullSizeUrl.isEmpty();
        m_fullSizeProvider->switchToOffline();
        if (m_fullSizeRestartPending && m_fullSizeProvider->linkState() == StableLinkState::OFFLINE) {
            m_fullSizeRestartPending = false;
            m_fullSizeProvider->switchToOnline();
        }
    } else {
        m_fullSizeProvider->setUrl(fullSizeUrl);
        // The full-size picture asked for while there was no address to dial starts now.
        if (m_useFullSize && !hadUrl && !fullSizeUrl.isEmpty())
            m_fullSizeProvider->switchToOnline();
    }
    emit m_streamSourceSignals->fullSizeUrlChanged(fullSizeUrl);
}

QString CameraStreamImpl::previewUrl() const
{
    return m_previewProvider->url();
}

void CameraStreamImpl::setPreviewUrl(const QString& previewUrl)
{
    if (previewUrl == m_previewProvider->url())
        return;
    const videoprocessing::FrameProvider* shownBefore = shownLinkProvider();
    m_previewProvider->setUrl(previewUrl);
    // A provider without an address would dial nothing and log the failure every second.
    if (previewUrl.isEmpty())
        m_previewProvider->switchToOffline();
    else
        m_previewProvider->switchToOnline();
    // A preview address given or taken away changes the link the stream reports: its state now.
    if (shownLinkProvider() != shownBefore)
        emit m_linkSignals->linkStateChanged(shownLinkProvider()->linkState());
    emit m_streamSourceSignals->previewUrlChanged(previewUrl);
}

bool CameraStreamImpl::useFullSize() const
{
    return m_useFullSize;
}

void CameraStreamImpl::setUseFullSize(bool useFullSize)
{
    if (useFullSize == m_useFullSize)
        return;
    m_useFullSize = useFullSize;
    // A link still disconnecting ignores the switch online: it then goes online on its OFFLINE
    // report. A provider without an address is not switched online: it would dial nothing and
    // log the failure every second; the address, once given, switches it online.
    const bool dial = useFullSize && !m_fullSizeProvider->url().isEmpty();
    m_fullSizeRestartPending = dial;
    if (dial)
        m_fullSizeProvider->switchToOnline();
    else if (!useFullSize)
        m_fullSizeProvider->switchToOffline();
}

QSize CameraStreamImpl::previewFrameSize() const
{
    return m_previewProvider->frameSize();
}

int CameraStreamImpl::fps() const
{
    return m_fullSizeProvider->fps();
}

CameraStreamImpl::StreamSourceSignalsPin CameraStreamImpl::streamSourceSignals() const
{
    return m_streamSourceSignals;
}

void CameraStreamImpl::switchToOnline()
{
    // Without a preview address there is nothing to dial; a later address switches it online.
    if (!m_previewProvider->url().isEmpty())
        m_previewProvider->switchToOnline();
}

void CameraStreamImpl::switchToOffline()
{
    m_previewProvider->switchToOffline();
}

CameraStreamImpl::LinkState CameraStreamImpl::linkState() const
{
    return shownLinkProvider()->linkState();
}

CameraStreamImpl::LinkSignalsPin CameraStreamImpl::linkSignals() const
{
    return m_linkSignals;
}

void CameraStreamImpl::providerPlayingChanged(StableLinkState state)
{
    if (state == StableLinkState::OFFLINE && m_fullSizeRestartPending) {
        m_fullSizeRestartPending = false;
        m_fullSizeProvider->switchToOnline();
    }
    switchProvider(state == StableLinkState::CONNECTED && m_useFullSize);
}

void CameraStreamImpl::switchProvider(bool fullSizeActive)
{
    if (fullSizeActive == m_fullSizeStreamActive)
        return;
    m_fullSizeStreamActive = fullSizeActive;
    updateSources();
}

void CameraStreamImpl::updateSource(CameraSource* source)
{
    const FrameEmitterSignals* from
        = (m_fullSizeStreamActive ? m_previewProvider : m_fullSizeProvider)->emitterSignals().get();
    const FrameEmitterSignals* to
        = (m_fullSizeStreamActive ? m_fullSizeProvider : m_previewProvider)->emitterSignals().get();
    disconnect(from, &FrameEmitterSignals::frameReady, source, &CameraSource::frameReady);
    connect(to, &FrameEmitterSignals::frameReady, source, &CameraSource::frameReady, Qt::UniqueConnection);
}

void CameraStreamImpl::updateSources()
{
    for (CameraSource* source : m_sources)
        updateSource(source);
}

} // namespace oculon
