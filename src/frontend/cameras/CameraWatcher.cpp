#include "frontend/cameras/CameraWatcher.h"
#include "core/devices/DeviceSettings.h"

#include <algorithm>
#include <chrono>

namespace oculon {

using orvexcore::CameraSettings;

CameraWatcher::CameraWatcher(const videoprocessing::VizorsSettings& streamSettings, const OculonConfig& oculonConfig,
                             DevicePtr device, std::weak_ptr<orvexcore::Vizor> vizor,
                             const FrameProviderFactory& providerFactory,
                             const zelt::net::StableLinkPolicySettings& linkPolicySettings)
    : m_streamSettings(streamSettings)
    , m_oculonConfig(oculonConfig)
    , m_device(device)
    , m_streamsSignals(new orvexcore::CameraStreamsSignals(this))
    , m_vizor(std::move(vizor))
    , m_providerFactory(providerFactory)
    , m_linkPolicySettings(linkPolicySettings)
{
    connect(&m_device->settings(), &orvexcore::DeviceSettings::cameraChanged, this,
            [this](const CameraSettings& settings) { syncStreams(settings); });
    syncStreams(m_device->settings().camera());
}

zelt::net::StableLinkPolicySettings CameraWatcher::streamLinkPolicy()
{
    using std::chrono::milliseconds;
    return {std::nullopt, milliseconds(1000), milliseconds(10000), milliseconds(2000),
            zelt::net::StableLinkPolicy::Action::Reconnect};
}

QString CameraWatcher::uid() const
{
    return m_device->id();
}

QString CameraWatcher::name() const
{
    return m_device->name();
}

CameraWatcher::VizorWeak CameraWatcher::control() const
{
    return m_vizor;
}

CameraWatcher::StreamList CameraWatcher::streams() const
{
    return m_streams;
}

void CameraWatcher::addStream(const QString& name, const QString& fullSizeUrl, const QString& previewUrl)
{
    CameraSettings settings = m_device->settings().camera();
    settings.streams.push_back({name, fullSizeUrl, previewUrl});
    m_device->settings().setCamera(settings);
    syncStreams(m_device->settings().camera());
}

void CameraWatcher::removeStream(unsigned int pos)
{
    CameraSettings settings = m_device->settings().camera();
    if (pos >= settings.streams.size())
        return;
    settings.streams.erase(settings.streams.begin() + pos);
    m_device->settings().setCamera(settings);
    syncStreams(m_device->settings().camera());
}

CameraWatcher::StreamsSignalsPin CameraWatcher::streamsSignals() const
{
    return m_streamsSignals;
}

CameraSettings CameraWatcher::cameraSettings() const
{
    return m_device->settings().camera();
}

void CameraWatcher::setCameraSettings(const CameraSettings& settings)
{
    m_device->settings().setCamera(settings);
}

void CameraWatcher::syncStreams(const CameraSettings& settings)
{
    removeStreams(settings);
    appendStreams(settings);
    updateStreams(settings);
}

void CameraWatcher::removeStreams(const CameraSettings& settings)
{
    while (m_streams.size() > settings.streams.size()) {
        orvexcore::CameraStream* dropped = m_streams.back();
        m_streams.pop_back();
        // A dropped stream lives on with the camera (its adapter may still show it) but plays
        // nothing any more.
        dropped->setUseFullSize(false);
        dropped->switchToOffline();
        emit m_streamsSignals->streamRemoved(static_cast<int>(m_streams.size()));
    }
}

void CameraWatcher::appendStreams(const CameraSettings& settings)
{
    while (m_streams.size() < settings.streams.size())
        makeStream(settings.streams[m_streams.size()]);
}

void CameraWatcher::updateStreams(const CameraSettings& settings)
{
    for (size_t i = 0; i < settings.streams.size() && i < m_streams.size(); ++i) {
        const CameraSettings::Stream& entry = settings.streams[i];
        m_streams[i]->setName(entry.name);
        m_streams[i]->setPreviewUrl(entry.previewUrl);
        m_streams[i]->setFullSizeUrl(entry.fullSizeUrl);
    }
}

void CameraWatcher::makeStream(const CameraSettings::Stream& entry)
{
    auto* stream
        = new CameraStreamImpl(m_streamSettings, m_oculonConfig, m_linkPolicySettings, this, m_providerFactory);
    // A new stream is given its addresses before it goes online: online first, its preview link
    // would try an empty address once and log that failure at every start. Its settings already
    // hold these values, so nothing is written back for them.
    stream->setName(entry.name);
    stream->setFullSizeUrl(entry.fullSizeUrl);
    stream->setPreviewUrl(entry.previewUrl);
    const auto* signalHolder = stream->streamSourceSignals().get();
    connect(signalHolder, &orvexcore::CameraStreamSourceSignals::nameChanged, this,
            [this, stream](const QString& value) { writeBack(stream, &CameraSettings::Stream::name, value); });
    connect(signalHolder, &orvexcore::CameraStreamSourceSignals::fullSizeUrlChanged, this,
            [this, stream](const QString& value) { writeBack(stream, &CameraSettings::Stream::fullSizeUrl, value); });
    connect(signalHolder, &orvexcore::CameraStreamSourceSignals::previewUrlChanged, this,
            [this, stream](const QString& value) { writeBack(stream, &CameraSettings::Stream::previewUrl, value); });
    stream->switchToOnline();
    m_streams.push_back(stream);
    emit m_streamsSignals->streamAdded();
}

void CameraWatcher::writeBack(const orvexcore::CameraStream* stream, QString CameraSettings::Stream::*field,
                              const QString& value)
{
    const auto position = std::find_if(m_streams.begin(), m_streams.end(),
                                       [stream](const StreamSingle& listed) { return listed.get() == stream; });
    if (position == m_streams.end())
        return;
    CameraSettings settings = m_device->settings().camera();
    const auto index = static_cast<size_t>(position - m_streams.begin());
    // The list mirrors the settings; an entry that is missing all the same is not invented.
    if (index >= settings.streams.size())
        return;
    settings.streams[index].*field = value;
    m_device->settings().setCamera(settings);
}

} // namespace oculon
