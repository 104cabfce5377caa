#pragma once

#include "frontend/videoprocessing/FrameProvider.h"
#include "frontend/videoprocessing/VizorsSettings.h"

#include <core/RtspEntrySettings.h>
#include <core/archive/Settings.h>
#include <core/archive/Video.h>

#include <zeltgst/RtspProtocols>
#include <zeltnet/StableLinkPolicy>

#include <QList>
#include <QObject>

namespace videoprocessing {
class CameraSource;
}

Q_DECLARE_INTERFACE(orvex::archive::core::Video, "core::Video")

namespace orvex {
namespace archive {
namespace frontend {

/// The archive's recorded video: one RTSP stream from the archive server's media entry, played
/// under link supervision, shown by as many video sources as QML asks for. It reports playing
/// while its link is connected.
class VideoImpl : public QObject, public core::Video
{
    Q_OBJECT
    Q_INTERFACES(orvex::archive::core::Video)

public:
    VideoImpl(const videoprocessing::VizorsSettings& cameraSettings, zelt::gst::RtspProtocols::Protocols protocols,
              const core::Settings& archiveSettings, const zelt::net::StableLinkPolicySettings& linkPolicySettings,
              QObject* parent = nullptr);
    ~VideoImpl() override;

    /// "rtsp://host:port/path"; a path without a leading "/" gets one.
    static QString rtspUrl(const orvexcore::RtspEntrySettings& entry);

    /// Takes effect from the next connection on.
    void setUrl(const QString& url);
    QString url() const;

    bool isPlaying() const override;
    void play() override;
    void stop() override;
    /// A new source fed with every frame; it goes when its video output lets go of it.
    QObject* source() const override;
    VideoSignalsPin videoSignals() const override;

private:
    void followLink(zelt::net::StableLinkState state);

    videoprocessing::FrameProvider* m_frameProvider;
    mutable QList<videoprocessing::CameraSource*> m_sources;
    core::VideoSignals* m_videoSignals;
    bool m_playing = false;
};

} // namespace frontend
} // namespace archive
} // namespace orvex
