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

/// One camera stream: a preview provider that plays while the stream is online, and a full-size
/// provider that plays while the operator asks for the full-size picture. The video sources it
/// hands out show the full-size picture once its link is connected, the preview otherwise.
/// The stream's link is the preview's; a stream without a preview address never plays a preview,
/// so its link is the full-size picture's, the one that feeds what it shows, and its preview
/// provider, having nothing to dial, stays offline.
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
    void updateSource(videoprocessing::CameraSource* source);
    void updateSources();
    void switchProvider(bool fullSizeActive);
    /// The provider whose link the stream reports.
    videoprocessing::FrameProvider* shownLinkProvider() const;

    QString m_name;
    bool m_useFullSize = false;
    bool m_fullSizeStreamActive = false;
    /// A full-size restart waits for the link to report OFFLINE before it switches it online.
    bool m_fullSizeRestartPending = false;
    videoprocessing::FrameProvider* m_fullSizeProvider;
    videoprocessing::FrameProvider* m_previewProvider;
    std::vector<videoprocessing::CameraSource*> m_sources;
    orvexcore::CameraStreamSourceSignals* m_streamSourceSignals;
    /// Relays the state reports of the shown link.
    zelt::net::StableLinkSignals* m_linkSignals;
};

} // namespace oculon
