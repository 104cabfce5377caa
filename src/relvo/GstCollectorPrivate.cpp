#include "GstCollectorPrivate.h"

#include <exception/General>
#include <exception/KeyInfo>
#include <log/Log2>

#include <gst/app/gstappsink.h>

#include <chrono>
#include <string>

namespace orvex {
namespace archive {
namespace rtp {

using appkit::logger::SeverityLevel;

namespace {

/// A slow storage then holds the stream back instead of letting memory grow.
constexpr guint sinkMaxBuffers = 64;
constexpr GstClockTime nullStateWait = 5 * GST_SECOND;
/// A burst of a fast stream over UDP must fit in the socket while the streaming thread stores.
constexpr int udpBufferBytes = 4 * 1024 * 1024;

GstElement* makeElement(const char* factory, const char* name)
{
    GstElement* element = gst_element_factory_make(factory, name);
    if (!element) {
        BOOST_THROW_EXCEPTION(exception::General()
                              << exception::KeyInfo(std::string("Cannot create the GStreamer element ") + factory));
    }
    return element;
}

TimeStamp wallClockSecond()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 1000000000;
}

} // namespace

GstCollectorPrivate::GstCollectorPrivate(const QString& name, zelt::gst::RtspProtocols::Protocols protocols,
                                         const zelt::net::StableLinkPolicySettings& linkPolicySettings,
                                         BufferStoragePtr storage, StartedCallback startedCallback,
                                         StoppedCallback stoppedCallback, QObject* parent)
    : QObject(parent)
    , m_protocols(protocols)
    , m_storage(std::move(storage))
    , m_startedCallback(std::move(startedCallback))
    , m_stoppedCallback(std::move(stoppedCallback))
    , m_linkController(new zelt::net::StableLinkController(
          std::make_unique<zelt::net::PeriodicalLinkPolicy>(linkPolicySettings), this))
{
    m_pipeline = gst_pipeline_new(nullptr);
    try {
        m_source = makeElement("rtspsrc", "Source");
        m_queue = makeElement("queue", "Queue");
        m_sink = makeElement("appsink", "Sink");
    } catch (...) {
        for (GstElement* element : {m_source, m_queue, m_sink}) {
            if (element)
                gst_object_unref(gst_object_ref_sink(element));
        }
        gst_object_unref(m_pipeline);
        throw;
    }
    g_object_set(m_source, "latency", 0, "udp-buffer-size", udpBufferBytes, nullptr);
    setupGstPipeline();
    setupLinkController(name);
}

GstCollectorPrivate::~GstCollectorPrivate()
{
    // Nothing may reach this object once it is being destroyed: the streaming threads stop with
    // the pipeline, and the bus handler goes before the pipeline.
    m_running = false;
    toNull();
    GstBus* bus = gst_pipeline_get_bus(GST_PIPELINE(m_pipeline));
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    g_signal_handlers_disconnect_by_data(m_sink, this);
    g_signal_handlers_disconnect_by_data(m_source, this);
    gst_object_unref(m_pipeline);
    // The controller, a child, goes with the QObject base: it emits nothing then.
}

gsl::not_null<BufferStorage*> GstCollectorPrivate::storage() const
{
    return m_storage.get();
}

void GstCollectorPrivate::setupGstPipeline()
{
    gst_bin_add_many(GST_BIN(m_pipeline), m_source, m_queue, m_sink, nullptr);
    if (!gst_element_link(m_queue, m_sink))
        APPKIT_LOG(SeverityLevel::Error) << "Elements could not be linked";
    g_signal_connect(m_source, "pad-added", G_CALLBACK(&GstCollectorPrivate::onLinkSource), this);
    g_object_set(m_sink, "emit-signals", TRUE, "max-buffers", sinkMaxBuffers, "drop", FALSE, nullptr);
    g_signal_connect(m_sink, "new-sample", G_CALLBACK(&GstCollectorPrivate::onNewSampleFromSink), this);
    GstBus* bus = gst_pipeline_get_bus(GST_PIPELINE(m_pipeline));
    gst_bus_set_sync_handler(bus, &GstCollectorPrivate::onBusMessage, this, nullptr);
    gst_object_unref(bus);
}

void GstCollectorPrivate::setupLinkController(const QString& name)
{
    using zelt::net::StableLinkController;
    m_linkController->setObjectName(name);
    connect(this, &GstCollectorPrivate::playingStarted, m_linkController, &StableLinkController::linkConnected,
            Qt::QueuedConnection);
    connect(this, &GstCollectorPrivate::playingStopped, m_linkController, &StableLinkController::linkDisconnected,
            Qt::QueuedConnection);
    connect(this, &GstCollectorPrivate::playingInterrupted, m_linkController, &StableLinkController::linkInterrupted,
            Qt::QueuedConnection);
    connect(this, &GstCollectorPrivate::playingResponded, m_linkController, &StableLinkController::linkResponded,
            Qt::QueuedConnection);
    connect(m_linkController, &StableLinkController::connectLink, this, &GstCollectorPrivate::startPlaying);
    connect(m_linkController, &StableLinkController::disconnectLink, this, &GstCollectorPrivate::disconnectPlaying);
    connect(m_linkController, &StableLinkController::abortLink, this, &GstCollectorPrivate::stopPlaying);
}

void GstCollectorPrivate::setUrl(const char* url)
{
    g_object_set(m_source, "latency", 0, "protocols", zelt::gst::RtspProtocols::protocolsToGst(m_protocols), "location",
                 url, nullptr);
}

void GstCollectorPrivate::start()
{
    m_linkController->switchToOnline();
}

void GstCollectorPrivate::stop()
{
    m_linkController->switchToOffline();
    m_stoppedCallback(m_lastTimeStamp);
}

void GstCollectorPrivate::startPlaying()
{
    APPKIT_LOG(SeverityLevel::Debug) << "RTP collector start";
    // A run that broke left its elements in error: they start again from NULL.
    GstState current = GST_STATE_NULL;
    gst_element_get_state(m_pipeline, &current, nullptr, 0);
    if (current != GST_STATE_NULL)
        toNull();
    m_firstCall = true;
    m_lastTimeStamp = -1;
    m_running = true;
    if (gst_element_set_state(m_pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        APPKIT_LOG(SeverityLevel::Error) << "Failed to start playing input stream";
}

void GstCollectorPrivate::stopPlaying()
{
    APPKIT_LOG(SeverityLevel::Debug) << "RTP collector stop";
    m_running = false;
    m_stoppedCallback(m_lastTimeStamp);
    toNull();
}

void GstCollectorPrivate::disconnectPlaying()
{
    stopPlaying();
    notifyPlayingStopped();
}

bool GstCollectorPrivate::toNull()
{
    if (gst_element_set_state(m_pipeline, GST_STATE_NULL) == GST_STATE_CHANGE_FAILURE) {
        APPKIT_LOG(SeverityLevel::Error) << "Failed to stop playing input stream";
    }
    if (gst_element_get_state(m_pipeline, nullptr, nullptr, nullStateWait) != GST_STATE_CHANGE_SUCCESS) {
        APPKIT_LOG(SeverityLevel::Error) << "Failed to go into NULL state";
        return false;
    }
    return true;
}

void GstCollectorPrivate::notifyPlayingStarted(TimeStamp timestamp)
{
    m_startedCallback(timestamp);
    emit playingStarted();
}

void GstCollectorPrivate::notifyPlayingStopped()
{
    emit playingStopped();
}

void GstCollectorPrivate::notifyInterrupted()
{
    emit playingInterrupted();
}

void GstCollectorPrivate::notifyResponded()
{
    emit playingResponded();
}

GstFlowReturn GstCollectorPrivate::onNewSampleFromSink(GstElement* src, gpointer param)
{
    auto* self = static_cast<GstCollectorPrivate*>(param);
    GstSample* sample = gst_app_sink_pull_sample(GST_APP_SINK(src));
    if (!sample)
        return GST_FLOW_OK;
    const TimeStamp now = wallClockSecond();
    if (self->m_firstCall) {
        APPKIT_LOG(SeverityLevel::Debug) << "Start timestamp: " << now;
        if (GstCaps* caps = gst_sample_get_caps(sample)) {
            gchar* text = gst_caps_to_string(caps);
            self->storage()->setCaps(text);
            g_free(text);
        }
        self->m_firstCall = false;
        self->notifyPlayingStarted(now);
    }
    if (GstBuffer* buffer = gst_sample_get_buffer(sample)) {
        GstMapInfo map;
        if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            BufferStorage::Buffer stored;
            stored.timestamp = now;
            stored.presentation = static_cast<TimeStamp>(GST_BUFFER_PTS(buffer));
            stored.size = static_cast<std::int32_t>(map.size);
            stored.data = map.data;
            self->storage()->addBuffer(stored);
            gst_buffer_unmap(buffer, &map);
            self->m_lastTimeStamp = now;
            self->notifyResponded();
        } else {
            APPKIT_LOG(SeverityLevel::Warning) << "RTP collector: a buffer could not be read and was skipped";
        }
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

void GstCollectorPrivate::onLinkSource(GstElement*, GstPad* newPad, gpointer param)
{
    auto* self = static_cast<GstCollectorPrivate*>(param);
    GstPad* sinkPad = gst_element_get_static_pad(self->m_queue, "sink");
    gst_pad_link(newPad, sinkPad);
    gst_object_unref(sinkPad);
}

GstBusSyncReply GstCollectorPrivate::onBusMessage(GstBus*, GstMessage* message, gpointer param)
{
    auto* self = static_cast<GstCollectorPrivate*>(param);
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR: {
        GError* error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        APPKIT_LOG(SeverityLevel::Warning) << "RTP collector stream error: " << (error ? error->message : "");
        if (error)
            g_error_free(error);
        // One report per run: the controller aborts and retries.
        if (self->m_running.exchange(false))
            self->notifyInterrupted();
        break;
    }
    case GST_MESSAGE_EOS:
        APPKIT_LOG(SeverityLevel::Info) << "RTP collector stream ended";
        if (self->m_running.exchange(false))
            self->notifyInterrupted();
        break;
    default:
        break;
    }
    // Nobody pops this bus: every message is dropped here so that none piles up.
    return GST_BUS_DROP;
}

} // namespace rtp
} // namespace archive
} // namespace orvex
