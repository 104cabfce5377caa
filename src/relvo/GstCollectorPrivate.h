#pragma once

#include <relvo/BufferStorage>

#include <zeltgst/RtspProtocols>
#include <zeltnet/StableLinkController>
#include <zeltnet/StableLinkPolicy>

#include <gsl/pointers>
#include <gst/gst.h>

#include <QObject>

#include <atomic>

namespace orvex {
namespace archive {
namespace rtp {

/// The collector's work: an "rtspsrc ! queue ! appsink" pipeline driven by a stable-link
/// controller. Lives on the owner thread; samples arrive on the sink's streaming thread, bus
/// messages on whichever thread posts them, and both reach the controller as queued signals.
class GstCollectorPrivate : public QObject
{
    Q_OBJECT

public:
    GstCollectorPrivate(const QString& name, zelt::gst::RtspProtocols::Protocols protocols,
                        const zelt::net::StableLinkPolicySettings& linkPolicySettings, BufferStoragePtr storage,
                        StartedCallback startedCallback, StoppedCallback stoppedCallback, QObject* parent = nullptr);
    ~GstCollectorPrivate() override;

    gsl::not_null<BufferStorage*> storage() const;
    void setUrl(const char* url);
    void start();
    void stop();

signals:
    void playingStarted();
    void playingStopped();
    void playingInterrupted();
    void playingResponded();

private:
    void setupGstPipeline();
    void setupLinkController(const QString& name);
    void startPlaying();
    void stopPlaying();
    /// The controller's orderly close: stop, then report the link closed once NULL is reached.
    void disconnectPlaying();
    /// Brings the pipeline to NULL, waiting a bounded time; true when it got there.
    bool toNull();
    void notifyPlayingStarted(TimeStamp timestamp);
    void notifyPlayingStopped();
    void notifyInterrupted();
    void notifyResponded();

    static GstFlowReturn onNewSampleFromSink(GstElement* src, gpointer param);
    static void onLinkSource(GstElement* element, GstPad* newPad, gpointer param);
    static GstBusSyncReply onBusMessage(GstBus* bus, GstMessage* message, gpointer param);

    const zelt::gst::RtspProtocols::Protocols m_protocols;
    BufferStoragePtr m_storage;
    StartedCallback m_startedCallback;
    StoppedCallback m_stoppedCallback;
    zelt::net::StableLinkController* m_linkController;
    std::atomic<bool> m_firstCall {true};
    std::atomic<TimeStamp> m_lastTimeStamp {-1};
    /// Between a start and the next stop: only then do errors and end of stream count as a break,
    /// reported once per run.
    std::atomic<bool> m_running {false};
    GstElement* m_pipeline = nullptr;
    GstElement* m_source = nullptr;
    GstElement* m_queue = nullptr;
    GstElement* m_sink = nullptr;
};

} // namespace rtp
} // namespace archive
} // namespace orvex
