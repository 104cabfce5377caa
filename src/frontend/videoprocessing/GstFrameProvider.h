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

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

namespace zelt::net {
class StableLinkController;
}

namespace cv {
class Mat;
}

namespace videoprocessing {

struct ProviderLife;

/// Plays one RTSP video stream in a GStreamer pipeline under link supervision and hands its
/// frames, with the detection box and its zoomed inset drawn in, to the thread that made it.
/// The pipeline: rtspsrc ! decodebin ! queue ! videoconvert ! capsfilter(BGRx) ! videoconvert !
/// fakesink; frames are painted by a probe in front of the second converter.
/// Every start, stop and interruption of the pipeline begins a run of its own: a report or a
/// frame of the pipeline reaches the link controller and the users only while the run it came
/// from is the current one, so a late report of an earlier run (a start or a failure queued
/// before a restart) is not taken for the current run's.
class GstFrameProvider : public QObject, public FrameProvider
{
    Q_OBJECT
    Q_INTERFACES(videoprocessing::FrameProvider)

public:
    /// \a name names the link controller in the log.
    GstFrameProvider(const QString& name, const VizorsSettings& vizorSettings,
                     zelt::gst::RtspProtocols::Protocols protocols,
                     const zelt::net::StableLinkPolicySettings& linkPolicySettings, QObject* parent);
    /// Switches the link offline, detaches the provider from the pipeline (its bus handler,
    /// probes and pad handlers), brings the pipeline to NULL, then releases it.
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
    /// Stops the pipeline after an error or the end of its stream of \a run; nothing when a
    /// later run began meanwhile.
    void interruptPlaying(std::uint64_t run);
    /// Brings a pipeline that still runs to NULL once the link is offline: a link that leaves
    /// its wait for a retry stops nothing, and a late report may have held it there while a
    /// restart's pipeline played.
    void haltPipeline();
    /// Begins a new run and returns it; only on the provider's thread.
    std::uint64_t beginRun();
    void notifyPlayingStarted(std::uint64_t run);
    void notifyPlayingStopped(std::uint64_t run);
    void notifyInterrupted(std::uint64_t run);
    /// Queues \a signal to the provider's thread, emitted there while \a run is still current.
    void report(void (GstFrameProvider::*signal)(), std::uint64_t run);
    /// Clears what the pipeline's callbacks reach the provider through and removes them.
    void detachPipeline();
    void resetFps();
    /// Brings the pipeline to NULL within the stop timeout; false (logged) when it did not.
    bool reachNullState();

    static void linkSource(GstElement* element, GstPad* newPad, void* data);
    static void linkVideoDecoder(GstElement* element, GstPad* newPad, void* data);
    static GstBusSyncReply handlePipelineMessage(GstBus* bus, GstMessage* message, void* data);
    static GstPadProbeReturn parseExtensionHeader(GstPad* pad, GstPadProbeInfo* info, void* data);
    static GstPadProbeReturn paintFrame(GstPad* pad, GstPadProbeInfo* info, void* data);

    static QImage convertFrame(const cv::Mat& frame);
    /// Posts \a image of \a run to the provider's thread; one frame at most waits there, and it
    /// is handed out only while its run is current.
    void postFrame(QImage image, std::uint64_t run);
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
    std::uint64_t m_pendingFrameRun = 0;
    bool m_framePosted = false;
    /// The current run; written on the provider's thread, read by the pipeline's threads.
    std::atomic<std::uint64_t> m_run {0};
    /// What the pipeline's callbacks are given to reach the provider.
    std::shared_ptr<ProviderLife> m_life;
    gulong m_paintProbe = 0;
    gulong m_sourcePadHandler = 0;
    gulong m_decoderPadHandler = 0;
};

} // namespace videoprocessing
