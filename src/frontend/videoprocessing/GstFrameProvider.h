#pragma once

#include "frontend/videoprocessing/DroneMeta.h"
#include "frontend/videoprocessing/FrameProvider.h"
#include "frontend/videoprocessing/VizorsSettings.h"

#include <zeltgst/RtspProtocols>
#include <zeltnet/StableLinkPolicy>

#include <gst/gst.h>

#include <QImage>
#include <QObject>
#include <QRgba64>

#include <chrono>
#include <deque>
#include <mutex>

namespace zelt::net {
class StableLinkController;
}

namespace cv {
class Mat;
}

namespace videoprocessing {

/// Plays one RTSP video stream in a GStreamer pipeline under link supervision and hands its
/// frames, with the detection box and its zoomed inset drawn in, to the thread that made it.
/// The pipeline: rtspsrc ! decodebin ! queue ! videoconvert ! capsfilter(BGRx) ! videoconvert !
/// fakesink; frames are painted by a probe in front of the second converter.
class GstFrameProvider : public QObject, public FrameProvider
{
    Q_OBJECT
    Q_INTERFACES(videoprocessing::FrameProvider)

public:
    /// \a name names the link controller in the log.
    GstFrameProvider(const QString& name, const VizorsSettings& vizorSettings,
                     zelt::gst::RtspProtocols::Protocols protocols,
                     const zelt::net::StableLinkPolicySettings& linkPolicySettings, QObject* parent);
    /// Switches the link offline, which brings the pipeline to NULL, then releases it.
    ~GstFrameProvider() override;

    QSize frameSize() const override;
    int fps() const override;
    EmitterSignalsPin emitterSignals() const override;

    void switchToOnline() override;
    void switchToOffline() override;
    LinkState linkState() const override;
    LinkSignalsPin linkSignals() const override;

    QString url() const override;
    void setUrl(const QString& url) override;

    /// How long a stop waits for the pipeline to reach NULL before it gives up (5 s by default).
    void setStopTimeout(std::chrono::milliseconds timeout);

    /// Records kept for frames that have not been painted yet, at most.
    static constexpr std::size_t maxMetas = 64;

signals:
    void playingStarted();
    void playingStopped();
    void playingInterrupted();

private:
    void setupGstPipeline();
    void setupLinkController(const QString& name);
    void startPlaying();
    void stopPlaying();
    void interruptPlaying();
    void notifyPlayingStarted();
    void notifyPlayingStopped();
    void notifyInterrupted();
    void resetFps();
    /// Brings the pipeline to NULL within the stop timeout; false (logged) when it did not.
    bool reachNullState();

    static void linkSource(GstElement* element, GstPad* newPad, void* data);
    static void linkVideoDecoder(GstElement* element, GstPad* newPad, void* data);
    static GstBusSyncReply handlePipelineMessage(GstBus* bus, GstMessage* message, void* data);
    static GstPadProbeReturn parseExtensionHeader(GstPad* pad, GstPadProbeInfo* info, void* data);
    static GstPadProbeReturn paintFrame(GstPad* pad, GstPadProbeInfo* info, void* data);

    static QImage convertFrame(const cv::Mat& frame);
    /// Posts \a image to the provider's thread; one frame at most waits there.
    void postFrame(QImage image);
    void emitFrame(const QImage& image);
    void calculateFps();
    static qint64 getCurrentTime();
    void storeMeta(const zydo::DroneMeta& meta);

    QString m_url;
    const VizorsSettings m_vizorSettings;
    const zelt::gst::RtspProtocols::Protocols m_protocols;
    QSize m_frameSize {-1, -1};
    const FrameEmitterSignals* m_emitterSignals;
    int m_currentFramesCount = 0;
    int m_currentFps = 0;
    qint64 m_lastFpsMSecs = 0;
    zelt::net::StableLinkController* m_linkController = nullptr;
    GstElement* m_pipeline = nullptr;
    GstElement* m_source = nullptr;
    GstElement* m_videoDecoder = nullptr;
    GstElement* m_queue = nullptr;
    GstElement* m_videoConverter1 = nullptr;
    GstElement* m_capsFilter = nullptr;
    GstElement* m_videoConverter2 = nullptr;
    std::deque<zydo::DroneMeta> m_metas;
    const QRgba64 m_color = QRgba64::fromRgba64(65535, 65535, 65535, 65535);
    std::mutex m_metasMutex;
    /// Set when a GStreamer element could not be made: the link then never goes online.
    bool m_broken = false;
    std::chrono::milliseconds m_stopTimeout {5000};
    /// The frame waiting for the provider's thread, and whether a call to take it is posted.
    std::mutex m_frameMutex;
    QImage m_pendingFrame;
    bool m_framePosted = false;
};

} // namespace videoprocessing
