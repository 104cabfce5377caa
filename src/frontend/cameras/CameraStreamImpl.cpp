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

ProviderLink::ProviderLink(videoprocessing::FrameProvider* provider)
    : m_provider(provider)
{ }

bool ProviderLink::setUrl(const QString& url, bool play)
{
    if (url == m_provider->url())
        return false;
    // Only a stopped pipeline takes the address, so a link that runs on the old one is restarted;
    // the address goes first, as an OFFLINE report inside the switch offline already restarts it.
    const bool running = m_provider->linkState() != StableLinkState::OFFLINE;
    m_provider->setUrl(url);
    if (url.isEmpty() || !play)
        stop();
    else if (running)
        restart();
    else
        start();
    return true;
}

void ProviderLink::start()
{
    if (m_provider->url().isEmpty())
        return;
    if (m_stopping)
        m_startPending = true;
    else
        m_provider->switchToOnline();
}

void ProviderLink::stop()
{
    m_startPending = false;
    if (m_provider->linkState() == StableLinkState::OFFLINE)
        return;
    m_stopping = true;
    m_provider->switchToOffline();
}

void ProviderLink::restart()
{
    // A connecting or waiting link is offline before the switch returns (and already restarted by
    // its report); a connected one first disconnects, and one disconnecting ignores the switch:
    // both go online on their OFFLINE report.
    m_startPending = true;
    m_stopping = true;
    m_provider->switchToOffline();
    // A link that went offline without a report starts here.
    if (m_startPending && m_provider->linkState() == StableLinkState::OFFLINE)
        stateReported(StableLinkState::OFFLINE);
}

void ProviderLink::stateReported(StableLinkState state)
{
    if (state != StableLinkState::OFFLINE)
        return;
    m_stopping = false;
    if (m_startPending) {
        m_startPending = false;
        m_provider->switchToOnline();
    }
}

CameraStreamImpl::CameraStreamImpl(const videoprocessing::VizorsSettings& streamSettings, const OculonConfig& config,
                                   const zelt::net::StableLinkPolicySettings& linkPolicySettings, QObject* parent,
                                   const FrameProviderFactory& providerFactory)
    : QObject(parent)
    , m_fullSizeProvider(providerFactory(QStringLiteral("FullSizeProvider"), streamSettings,
                                         config.stream.rtsp.protocols, linkPolicySettings, this))
    , m_previewProvider(providerFactory(QStringLiteral("PreviewProvider"), streamSettings,
                                        config.previewStream.rtsp.protocols, linkPolicySettings, this))
    , m_fullSizeLink(m_fullSizeProvider)
    , m_previewLink(m_previewProvider)
    , m_streamSourceSignals(new orvexcore::CameraStreamSourceSignals(this))
    , m_linkSignals(new zelt::net::StableLinkSignals(this))
{
    setupFrameProviders();
}

void CameraStreamImpl::setupFrameProviders()
{
    connect(m_previewProvider->emitterSignals().get(), &FrameEmitterSignals::frameSizeChanged, m_streamSourceSignals,
            &orvexcore::CameraStreamSourceSignals::frameSizeChanged);
    // One handler a provider, so that a report made inside the handling of another (a restart
    // switched online on the OFFLINE report) reaches every listener after that one.
    connect(m_fullSizeProvider->linkSignals().get(), &zelt::net::StableLinkSignals::linkStateChanged, this,
            [this](const StableLinkState& state) { linkStateReported(m_fullSizeProvider, m_fullSizeLink, state); });
    connect(m_previewProvider->linkSignals().get(), &zelt::net::StableLinkSignals::linkStateChanged, this,
            [this](const StableLinkState& state) { linkStateReported(m_previewProvider, m_previewLink, state); });
}

void CameraStreamImpl::linkStateReported(videoprocessing::FrameProvider* provider, ProviderLink& link,
                                         StableLinkState state)
{
    if (provider == shownLinkProvider()) {
        ++m_relayedReports;
        emit m_linkSignals->linkStateChanged(state);
    }
    if (provider == m_fullSizeProvider)
        providerPlayingChanged(state);
    link.stateReported(state);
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
    // The full-size link plays only while the picture is asked for; without an address the
    // picture asked for waits for one, and the address, once given, starts it.
    if (!m_fullSizeLink.setUrl(fullSizeUrl, m_useFullSize))
        return;
    emit m_streamSourceSignals->fullSizeUrlChanged(fullSizeUrl);
}

QString CameraStreamImpl::previewUrl() const
{
    return m_previewProvider->url();
}

void CameraStreamImpl::setPreviewUrl(const QString& previewUrl)
{
    const videoprocessing::FrameProvider* shownBefore = shownLinkProvider();
    const int relayedBefore = m_relayedReports;
    // Every new address switches the preview online, also after the stream was switched offline.
    if (!m_previewLink.setUrl(previewUrl, true))
        return;
    // A preview address given or taken away changes the link the stream reports: its state now,
    // unless a report of that link was relayed meanwhile.
    if (shownLinkProvider() != shownBefore && m_relayedReports == relayedBefore)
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
    // The sources follow the full-size link's reports. Without an address nothing is dialled: a
    // provider would dial nothing and log the failure every second; the address, once given,
    // starts the link.
    if (useFullSize)
        m_fullSizeLink.start();
    else
        m_fullSizeLink.stop();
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
    m_previewLink.start();
}

void CameraStreamImpl::switchToOffline()
{
    m_previewLink.stop();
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
