#include "GstReproducerPrivate.h"

#include <log/Log2>

#include <gst/app/gstappsrc.h>

namespace orvex {
namespace archive {
namespace rtp {

using appkit::logger::SeverityLevel;

namespace {

/// The application source is not blocking: a push never stalls the main context, and pushing
/// pauses at "enough-data" until the next "need-data".
const char* const launchLine = "(appsrc name=serversource is-live=true block=false ! queue name=pay0 )";

/// The caps of a recording are those its RTSP client gave it, with the attributes of the
/// recorded session's description ("a-...") and its participants' names ("ssrc-<n>-cname").
/// Served again they would describe another session, and a participant's name in the new
/// description makes clients reject the whole stream; this server writes its own.
gboolean keepServedField(GQuark field, GValue*, gpointer)
{
    const char* name = g_quark_to_string(field);
    return !g_str_has_prefix(name, "a-") && !g_str_has_prefix(name, "ssrc-");
}

GstCaps* servedCaps(const std::string& text)
{
    GstCaps* caps = gst_caps_from_string(text.c_str());
    if (!caps)
        return nullptr;
    caps = gst_caps_make_writable(caps);
    for (guint i = 0; i < gst_caps_get_size(caps); ++i)
        gst_structure_filter_and_map_in_place(gst_caps_get_structure(caps, i), &keepServedField, nullptr);
    return caps;
}

} // namespace

GstReproducerPrivate::GstReproducerPrivate(const std::string& hostname, unsigned port, const std::string& path,
                                           BufferStoragePtr storage, StartedCallback startedCallback,
                                           StoppedCallback stoppedCallback)
    : m_storage(std::move(storage))
    , m_startedCallback(std::move(startedCallback))
    , m_stoppedCallback(std::move(stoppedCallback))
    , m_factory(gst_rtsp_media_factory_new())
    , m_caps(gst_caps_new_empty())
    , m_context(std::make_shared<MediaContext>())
{
    m_context->owner = this;
    const std::string mountPoint = "/" + path;
    m_server = std::make_unique<zelt::gst::RtspServerImpl>(zelt::gst::RtspServerConfig {hostname, port});
    const auto mountPoints = m_server->mountpoints();
    gst_rtsp_media_factory_set_launch(m_factory.get(), launchLine);
    gst_rtsp_media_factory_set_shared(m_factory.get(), TRUE);
    gst_rtsp_media_factory_set_protocols(m_factory.get(),
                                         GstRTSPLowerTrans(GST_RTSP_LOWER_TRANS_UDP_MCAST | GST_RTSP_LOWER_TRANS_TCP));
    g_signal_connect(m_factory.get(), "media-configure", G_CALLBACK(&GstReproducerPrivate::onMediaConfigure), this);
    gst_rtsp_mount_points_add_factory(mountPoints.get(), mountPoint.c_str(), m_factory.get());
    APPKIT_LOG(SeverityLevel::Info) << "Stream ready at rtsp://" << hostname << ":" << port << mountPoint;
}

GstReproducerPrivate::~GstReproducerPrivate()
{
    {
        std::lock_guard<std::mutex> lock(m_context->mutex);
        m_context->owner = nullptr;
    }
    g_signal_handlers_disconnect_by_data(m_factory.get(), this);
    m_server->stop();
    // Clients still connected are closed; their medias then find the context dead.
    gst_rtsp_server_client_filter(
        m_server->get(), [](GstRTSPServer*, GstRTSPClient*, gpointer) { return GST_RTSP_FILTER_REMOVE; }, nullptr);
    removeIdleSource();
    std::lock_guard<std::mutex> lock(m_storageMutex);
    if (m_source) {
        g_signal_handlers_disconnect_by_data(m_source, this);
        gst_object_unref(m_source);
        m_source = nullptr;
    }
}

gsl::not_null<BufferStorage*> GstReproducerPrivate::storage() const
{
    return m_storage.get();
}

void GstReproducerPrivate::initCaps()
{
    std::lock_guard<std::mutex> lock(m_storageMutex);
    initCapsLocked();
}

void GstReproducerPrivate::initCapsLocked()
{
    m_capsLoaded = true;
    // Asked once to know whether there are caps, and again for the text to parse.
    m_caps = storage()->getCaps().empty() ? CapsPtr() : CapsPtr(servedCaps(storage()->getCaps()));
}

void GstReproducerPrivate::start()
{
    m_server->start();
}

void GstReproducerPrivate::stop()
{
    m_server->stop();
}

void GstReproducerPrivate::seek(TimeStamp timestamp)
{
    std::lock_guard<std::mutex> lock(m_storageMutex);
    storage()->seek(timestamp);
}

int GstReproducerPrivate::boundPort() const
{
    return gst_rtsp_server_get_bound_port(m_server->get());
}

void GstReproducerPrivate::closeConnection()
{
    if (m_source && gst_app_src_end_of_stream(GST_APP_SRC(m_source)) != GST_FLOW_OK)
        APPKIT_LOG(SeverityLevel::Info) << "Send EOS error";
}

void GstReproducerPrivate::removeIdleSource()
{
    std::lock_guard<std::mutex> lock(m_idleMutex);
    if (m_pushDataHandleId != 0) {
        g_source_remove(m_pushDataHandleId);
        m_pushDataHandleId = 0;
    }
}

void GstReproducerPrivate::onMediaConfigure(GstRTSPMediaFactory*, GstRTSPMedia* media, gpointer param)
{
    auto* self = static_cast<GstReproducerPrivate*>(param);
    APPKIT_LOG(SeverityLevel::Info) << "Media configure";
    GstElement* element = gst_rtsp_media_get_element(media);
    GstElement* source = gst_bin_get_by_name_recurse_up(GST_BIN(element), "serversource");
    gst_object_unref(element);
    if (!source) {
        APPKIT_LOG(SeverityLevel::Error) << "Source is null";
        return;
    }
    g_object_set(source, "format", GST_FORMAT_TIME, nullptr);
    self->removeIdleSource();
    std::optional<TimeStamp> started;
    {
        std::lock_guard<std::mutex> lock(self->m_storageMutex);
        if (self->m_source) {
            g_signal_handlers_disconnect_by_data(self->m_source, self);
            gst_object_unref(self->m_source);
        }
        self->m_source = source;
        self->m_lastPTS = 0;
        self->m_startPTS.reset();
        // Played before any seek: the stored caps, not the empty ones of construction.
        if (!self->m_capsLoaded)
            self->initCapsLocked();
        // Known before the first buffer, so that the server can describe the stream.
        if (self->m_caps)
            g_object_set(source, "caps", self->m_caps.get(), nullptr);
        started = self->storage()->currentTimeStamp();
    }
    g_object_set_data_full(G_OBJECT(media), "rtsp-extra-data", new std::shared_ptr<MediaContext>(self->m_context),
                           &GstReproducerPrivate::onMediaClosed);
    g_signal_connect(source, "need-data", G_CALLBACK(&GstReproducerPrivate::onStartFeed), self);
    g_signal_connect(source, "enough-data", G_CALLBACK(&GstReproducerPrivate::onStopFeed), self);
    if (started)
        self->m_startedCallback(*started);
}

void GstReproducerPrivate::onMediaClosed(gpointer param)
{
    std::unique_ptr<std::shared_ptr<MediaContext>> context(static_cast<std::shared_ptr<MediaContext>*>(param));
    std::lock_guard<std::mutex> contextLock((*context)->mutex);
    GstReproducerPrivate* self = (*context)->owner;
    if (!self)
        return;
    APPKIT_LOG(SeverityLevel::Info) << "Media closed";
    self->removeIdleSource();
    std::optional<TimeStamp> stopped;
    {
        std::lock_guard<std::mutex> lock(self->m_storageMutex);
        if (self->m_source) {
            g_signal_handlers_disconnect_by_data(self->m_source, self);
            gst_object_unref(self->m_source);
            self->m_source = nullptr;
        }
        stopped = self->storage()->currentTimeStamp();
    }
    if (stopped)
        self->m_stoppedCallback(*stopped);
}

void GstReproducerPrivate::onStartFeed(GstElement*, guint, gpointer param)
{
    auto* self = static_cast<GstReproducerPrivate*>(param);
    std::lock_guard<std::mutex> lock(self->m_idleMutex);
    if (self->m_pushDataHandleId == 0)
        self->m_pushDataHandleId = g_idle_add(&GstReproducerPrivate::onPushData, self);
}

void GstReproducerPrivate::onStopFeed(GstElement*, gpointer param)
{
    static_cast<GstReproducerPrivate*>(param)->removeIdleSource();
}

gboolean GstReproducerPrivate::onPushData(gpointer param)
{
    auto* self = static_cast<GstReproducerPrivate*>(param);
    const auto end = [self]() {
        std::lock_guard<std::mutex> lock(self->m_idleMutex);
        // Only this source's own mark: "need-data" may have added a newer one meanwhile.
        GSource* current = g_main_current_source();
        if (current && g_source_get_id(current) == self->m_pushDataHandleId)
            self->m_pushDataHandleId = 0;
        return G_SOURCE_REMOVE;
    };

    std::lock_guard<std::mutex> lock(self->m_storageMutex);
    if (!self->m_source) {
        APPKIT_LOG(SeverityLevel::Error) << "Source is null";
        return end();
    }
    if (!self->m_caps) {
        APPKIT_LOG(SeverityLevel::Error) << "Caps empty";
        self->closeConnection();
        return end();
    }
    BufferStorage::Buffer stored;
    if (self->storage()->getNewBufferSize(stored.size) != BufferStorage::Result::Ok) {
        APPKIT_LOG(SeverityLevel::Error) << "Get new buffer size error";
        self->closeConnection();
        return end();
    }
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, gsize(stored.size), nullptr);
    if (!buffer)
        return G_SOURCE_CONTINUE;
    GstMapInfo map;
    BufferStorage::Result result = BufferStorage::Result::Error;
    if (gst_buffer_map(buffer, &map, GST_MAP_WRITE)) {
        stored.data = map.data;
        result = self->storage()->getNewBuffer(stored);
        gst_buffer_unmap(buffer, &map);
    }
    if (result != BufferStorage::Result::Ok) {
        APPKIT_LOG(SeverityLevel::Error) << "Get new buffer[" << stored.size
                                         << "] error: " << static_cast<std::int32_t>(result);
        gst_buffer_unref(buffer);
        self->closeConnection();
        return end();
    }
    const auto presentation = static_cast<GstClockTime>(stored.presentation);
    if (presentation < self->m_lastPTS) {
        APPKIT_LOG(SeverityLevel::Info) << "Segment completed. Reset connection.";
        gst_buffer_unref(buffer);
        self->closeConnection();
        return end();
    }
    if (!self->m_startPTS)
        self->m_startPTS = presentation;
    self->m_lastPTS = presentation;
    GST_BUFFER_PTS(buffer) = presentation - *self->m_startPTS;
    GST_BUFFER_DTS(buffer) = GST_CLOCK_TIME_NONE;
    GST_BUFFER_DURATION(buffer) = GST_CLOCK_TIME_NONE;
    GST_BUFFER_OFFSET(buffer) = GST_BUFFER_OFFSET_NONE;
    GST_BUFFER_OFFSET_END(buffer) = GST_BUFFER_OFFSET_NONE;
    GstSample* sample = gst_sample_new(buffer, self->m_caps.get(), nullptr, nullptr);
    gst_buffer_unref(buffer);
    const GstFlowReturn pushed = gst_app_src_push_sample(GST_APP_SRC(self->m_source), sample);
    gst_sample_unref(sample);
    if (pushed != GST_FLOW_OK) {
        APPKIT_LOG(SeverityLevel::Error) << "Push sample to source error: " << static_cast<int>(pushed);
        self->closeConnection();
        return end();
    }
    return G_SOURCE_CONTINUE;
}

} // namespace rtp
} // namespace archive
} // namespace orvex
