#include "FakeFrameProvider.h"

#include <QImage>

namespace zelttest {

using zelt::net::StableLinkState;

FakeFrameProvider::FakeFrameProvider(const QString& name, zelt::gst::RtspProtocols::Protocols protocols,
                                     QObject* parent)
    : QObject(parent)
    , protocols(protocols)
    , m_emitterSignals(new videoprocessing::FrameEmitterSignals(this))
    , m_linkSignals(new zelt::net::StableLinkSignals(this))
{
    setObjectName(name);
}

FakeFrameProvider::~FakeFrameProvider() = default;

void FakeFrameProvider::switchToOnline()
{
    ++onlineCalls;
    if (disconnecting || m_state != StableLinkState::OFFLINE)
        return;
    connectingUrls.push_back(m_url);
    report(StableLinkState::CONNECTING);
}

void FakeFrameProvider::switchToOffline()
{
    ++offlineCalls;
    if (m_state == StableLinkState::OFFLINE || disconnecting)
        return;
    if (slowStop && m_state == StableLinkState::CONNECTED) {
        disconnecting = true;
        report(StableLinkState::DISCONNECTED);
        return;
    }
    report(StableLinkState::OFFLINE);
}

void FakeFrameProvider::setUrl(const QString& url)
{
    m_url = url;
    urls.push_back(url);
}

void FakeFrameProvider::report(StableLinkState state)
{
    m_state = state;
    emit m_linkSignals->linkStateChanged(state);
}

void FakeFrameProvider::finishStop()
{
    disconnecting = false;
    report(StableLinkState::OFFLINE);
}

void FakeFrameProvider::emitFrame(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::gray);
    if (size != m_frameSize) {
        m_frameSize = size;
        emit m_emitterSignals->frameSizeChanged(size);
    }
    emit m_emitterSignals->frameReady(image);
}

oculon::FrameProviderFactory FakeFrameProvider::factory(std::vector<FakeFrameProvider*>* made)
{
    return [made](const QString& name, const videoprocessing::VizorsSettings&,
                  zelt::gst::RtspProtocols::Protocols protocols, const zelt::net::StableLinkPolicySettings&,
                  QObject* parent) -> videoprocessing::FrameProvider* {
        auto* provider = new FakeFrameProvider(name, protocols, parent);
        if (made)
            made->push_back(provider);
        return provider;
    };
}

} // namespace zelttest
