#pragma once

#include "core/camera/Camera.h"
#include "core/camera/CameraSettings.h"
#include "core/devices/Device.h"
#include "frontend/cameras/CameraStreamImpl.h"
#include "frontend/videoprocessing/VizorsSettings.h"
#include "orvex-oculon/OculonConfig.h"

#include <gsl/pointers>

#include <QObject>

#include <memory>

namespace oculon {

/// The camera of one device: mirrors the stream entries of the device's camera settings, by
/// position, into stream objects, and writes every stream edit back into those settings. The
/// device record must stay in place while the camera exists.
class CameraWatcher : public QObject, public orvexcore::Camera
{
    Q_OBJECT
    Q_INTERFACES(orvexcore::Camera)

public:
    using DevicePtr = gsl::not_null<const orvexcore::Device*>;

    CameraWatcher(const videoprocessing::VizorsSettings& streamSettings, const OculonConfig& oculonConfig,
                  DevicePtr device, std::weak_ptr<orvexcore::Vizor> vizor,
                  const FrameProviderFactory& providerFactory = gstFrameProviderFactory(),
                  const zelt::net::StableLinkPolicySettings& linkPolicySettings = streamLinkPolicy());

    QString uid() const override;
    QString name() const override;
    VizorWeak control() const override;
    StreamList streams() const override;
    void addStream(const QString& name, const QString& fullSizeUrl, const QString& previewUrl) override;
    void removeStream(unsigned int pos) override;
    StreamsSignalsPin streamsSignals() const override;

    orvexcore::CameraSettings cameraSettings() const;
    void setCameraSettings(const orvexcore::CameraSettings& settings);

    /// Retry settings of both providers of every stream.
    static zelt::net::StableLinkPolicySettings streamLinkPolicy();

private:
    void syncStreams(const orvexcore::CameraSettings& settings);
    void removeStreams(const orvexcore::CameraSettings& settings);
    void appendStreams(const orvexcore::CameraSettings& settings);
    void updateStreams(const orvexcore::CameraSettings& settings);
    void makeStream(const orvexcore::CameraSettings::Stream& entry);
    void writeBack(const orvexcore::CameraStream* stream, QString orvexcore::CameraSettings::Stream::*field,
                   const QString& value);

    const videoprocessing::VizorsSettings m_streamSettings;
    const OculonConfig m_oculonConfig;
    DevicePtr m_device;
    orvexcore::CameraStreamsSignals* m_streamsSignals;
    std::weak_ptr<orvexcore::Vizor> m_vizor;
    StreamList m_streams;
    FrameProviderFactory m_providerFactory;
    const zelt::net::StableLinkPolicySettings m_linkPolicySettings;
};

} // namespace oculon
