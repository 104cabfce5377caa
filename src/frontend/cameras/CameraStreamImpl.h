#pragma once

#include "core/camera/CameraStream.h"
#include "frontend/videoprocessing/FrameProvider.h"
#include "frontend/videoprocessing/VizorsSettings.h"
#include "orvex-oculon/OculonConfig.h"

#include <zeltgst/RtspProtocols>
#include <zeltnet/StableLinkPolicy>

#include <QObject>

#include <functional>
#include <vector>

namespace videoprocessing {
class CameraSource;
}

namespace oculon {

/// Makes the frame provider named \a name as a child of \a parent; the provider is a QObject.
using FrameProviderFactory = std::function<videoprocessing::FrameProvider*(
    const QString& name, const videoprocessing::VizorsSettings& settings, zelt::gst::RtspProtocols::Protocols protocols,
    const zelt::net::StableLinkPolicySettings& policySettings, QObject* parent)>;

/// The GStreamer provider.
FrameProviderFactory gstFrameProviderFactory();

/// Drives the link of one frame provider of a stream, the full-size one and the preview alike.
/// A provider takes a new address only when its stopped pipeline starts, so an address that
/// changed while the link runs restarts the link on it. A link that is disconnecting ignores a
/// switch online and reports OFFLINE later, once its pipeline stopped: a start asked for while a
/// stop asked for here is still under way waits for that report, so that neither a start nor a
/// restart is lost, and calls in any order end on the last address with one running link.
class ProviderLink
{
public:
    explicit ProviderLink(videoprocessing::FrameProvider* provider);

    /// Gives the provider \a url; false, and nothing done, when it has that address already.
    /// With an address and \a play the link ends online on it: restarted when it was not
    /// offline, switched online when it was. Without an address or without \a play it goes
    /// offline: a provider without an address would dial nothing and log the failure every second.
    bool setUrl(const QString& url, bool play);
    /// Switches the link online; nothing without an address.
    void start();
    /// Switches the link offline and drops a start still waiting.
    void stop();
    /// Every state report of the provider's link, after the stream's own handling of it.
    void stateReported(zelt::net::StableLinkState state);

private:
    void restart();

    videoprocessing::FrameProvider* m_provider;
    /// A switch offline asked for here on a link that was not offline has not been reported
    /// OFFLINE yet.
    bool m_stopping = false;
    /// The link is to go online on its OFFLINE report.
    bool m_startPending = false;
};

/// One camera stream: a preview provider that plays while the stream is online, and a full-size
/// provider that plays while the operator asks for the full-size picture. The video sources it
/// hands out show the full-size picture once its link is connected, the preview otherwise.
/// The stream's link is the preview's; a stream without a preview address never plays a preview,
/// so its link is the full-size picture's, the one that feeds what it shows, and its preview
/// provider, having nothing to dial, stays offline. An address edited while its picture plays
/// takes effect at once: its link is restarted on it, the preview's as the full-size picture's;
/// the same address set again (as every synchronisation of the settings does) restarts nothing.
class CameraStreamImpl : public QObject, public orvexcore::CameraStream
{
    Q_OBJECT
    Q_INTERFACES(orvexcore::CameraStream)

public:
    CameraStreamImpl(const videoprocessing::VizorsSettings& streamSettings, const OculonConfig& config,
                     const zelt::net::StableLinkPolicySettings& linkPolicySettings, QObject* parent,
                     const FrameProviderFactory& providerFactory = gstFrameProviderFactory());

    QObject* source() override;
    QString name() const override;
    void setName(const QString& name) override;
    QString fullSizeUrl() const override;
    void setFullSizeUrl(const QString& fullSizeUrl) override;
    QString previewUrl() const override;
    void setPreviewUrl(const QString& previewUrl) override;
    bool useFullSize() const override;
    void setUseFullSize(bool useFullSize) override;
    QSize previewFrameSize() const override;
    int fps() const override;
    StreamSourceSignalsPin streamSourceSignals() const override;

    void switchToOnline() override;
    void switchToOffline() override;
    LinkState linkState() const override;
    LinkSignalsPin linkSignals() const override;

    videoprocessing::FrameProvider* fullSizeProvider() const { return m_fullSizeProvider; }
    videoprocessing::FrameProvider* previewProvider() const { return m_previewProvider; }

private slots:
    void providerPlayingChanged(zelt::net::StableLinkState state);

private:
    void setupFrameProviders();
    /// Relays \a state of \a provider's link when it is the shown link, lets the sources follow
    /// the full-size link, then lets \a link act on the report.
    void linkStateReported(videoprocessing::FrameProvider* provider, ProviderLink& link,
                           zelt::net::StableLinkState state);
    void updateSource(videoprocessing::CameraSource* source);
    void updateSources();
    void switchProvider(bool fullSizeActive);
    /// The provider whose link the stream reports.
    videoprocessing::FrameProvider* shownLinkProvider() const;

    QString m_name;
    bool m_useFullSize = false;
    bool m_fullSizeStreamActive = false;
    videoprocessing::FrameProvider* m_fullSizeProvider;
    videoprocessing::FrameProvider* m_previewProvider;
    ProviderLink m_fullSizeLink;
    ProviderLink m_previewLink;
    /// Counts the state reports relayed as the stream's own.
    int m_relayedReports = 0;
    std::vector<videoprocessing::CameraSource*> m_sources;
    orvexcore::CameraStreamSourceSignals* m_streamSourceSignals;
    /// Relays the state reports of the shown link.
    zelt::net::StableLinkSignals* m_linkSignals;
};

} // namespace oculon
