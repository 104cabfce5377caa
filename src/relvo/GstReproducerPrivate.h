#pragma once

#include <relvo/BufferStorage>

#include <zeltgst/PtrGObject>
#include <zeltgst/PtrGstRtsp>
#include <zeltgst/RtspServer>

#include <gsl/pointers>
#include <gst/gst.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace orvex {
namespace archive {
namespace rtp {

/// The reproducer's work: an RTSP server whose one shared media is an application source fed from
/// the storage by an idle source of the GLib default main context, one buffer per call, from
/// "need-data" until "enough-data" or the stream's end.
class GstReproducerPrivate
{
public:
    using FactoryPtr = zelt::gst::PtrGObject<GstRTSPMediaFactory>;
    using CapsPtr = zelt::gst::PtrGObject<GstCaps>;

    GstReproducerPrivate(const std::string& hostname, unsigned port, const std::string& path, BufferStoragePtr storage,
                         StartedCallback startedCallback, StoppedCallback stoppedCallback);
    ~GstReproducerPrivate();

    gsl::not_null<BufferStorage*> storage() const;
    void initCaps();
    void start();
    void stop();
    void seek(TimeStamp timestamp);
    int boundPort() const;

private:
    /// What a media holds of its reproducer: a media closed after the reproducer is gone finds
    /// it dead and calls nothing.
    struct MediaContext
    {
        std::mutex mutex;
        GstReproducerPrivate* owner = nullptr;
    };

    /// Sends end-of-stream on the application source; m_storageMutex held.
    void closeConnection();
    void removeIdleSource();
    void initCapsLocked();

    static void onMediaConfigure(GstRTSPMediaFactory* factory, GstRTSPMedia* media, gpointer param);
    static void onMediaClosed(gpointer param);
    static void onStartFeed(GstElement* source, guint length, gpointer param);
    static void onStopFeed(GstElement* source, gpointer param);
    static gboolean onPushData(gpointer param);

    BufferStoragePtr m_storage;
    StartedCallback m_startedCallback;
    StoppedCallback m_stoppedCallback;
    /// Serialises the use of the storage, the caps and the application source.
    std::mutex m_storageMutex;
    std::unique_ptr<zelt::gst::RtspServerImpl> m_server;
    FactoryPtr m_factory;
    CapsPtr m_caps;
    bool m_capsLoaded = false;
    GstElement* m_source = nullptr;
    GstClockTime m_lastPTS = 0;
    /// Unset until the current media pushed its first buffer.
    std::optional<GstClockTime> m_startPTS;
    /// Guards m_pushDataHandleId alone: "enough-data" is emitted from inside a push, which holds
    /// m_storageMutex.
    std::mutex m_idleMutex;
    guint m_pushDataHandleId = 0;
    std::shared_ptr<MediaContext> m_context;
};

} // namespace rtp
} // namespace archive
} // namespace orvex
