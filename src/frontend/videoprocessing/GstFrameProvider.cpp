#include "frontend/videoprocessing/GstFrameProvider.h"
#include "frontend/videoprocessing/PiP.h"

#include <zeltgst/PtrGObject>
#include <zeltnet/StableLinkController>

#include <log/DelayTimer>
#include <log/Log2>
#include <qt/Strings>

#include <gst/rtp/gstrtpbuffer.h>
#include <gst/video/video.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <QDateTime>
#include <QMetaObject>

#include <algorithm>
#include <cstring>
#include <limits>
#include <shared_mutex>

namespace videoprocessing {

/// What the pipeline's callbacks reach their provider through: each callback holds the read lock
/// while it runs and finds the provider, or nothing once the provider, under the write lock,
/// has let go of it. A streaming thread or a bus message that outlives a stop that timed out
/// therefore never reaches a destroyed provider.
struct ProviderLife
{
    std::shared_mutex mutex;
    GstFrameProvider* provider = nullptr;
};

using appkit::logger::SeverityLevel;
using zelt::gst::PtrGObject;

namespace {

/// Process-wide gates of the repeated log lines: one line a minute each, for all providers.
appkit::logger::DelayTimer& busErrorGate()
{
    static appkit::logger::DelayTimer gate;
    return gate;
}

appkit::logger::DelayTimer& openCvErrorGate()
{
    static appkit::logger::DelayTimer gate;
    return gate;
}

appkit::logger::DelayTimer& metaOrderGate()
{
    static appkit::logger::DelayTimer gate;
    return gate;
}

appkit::logger::DelayTimer& timestampGate()
{
    static appkit::logger::DelayTimer gate;
    return gate;
}

constexpr std::uint64_t noTime = std::numeric_limits<std::uint64_t>::max();

using LifePin = std::shared_ptr<ProviderLife>;

/// The user data of one callback: its own share of the provider's life.
gpointer shareLife(const LifePin& life)
{
    return new LifePin(life);
}

void dropLife(gpointer data)
{
    delete static_cast<LifePin*>(data);
}

void dropLifeClosure(gpointer data, GClosure*)
{
    dropLife(data);
}

/// The provider that a callback's user data reaches, held for the callback's duration; null
/// once the provider let go of it.
class Reach
{
public:
    explicit Reach(void* data)
        : m_life(*static_cast<LifePin*>(data))
        , m_lock(m_life->mutex)
    { }

    GstFrameProvider* provider() const { return m_life->provider; }
    /// Lets go before work that may post a message in this thread, whose handler reaches again.
    void release() { m_lock.unlock(); }

private:
    LifePin m_life;
    std::shared_lock<std::shared_mutex> m_lock;
};

/// Marks a source pad with the id of the metadata probe it carries.
GQuark metadataProbeQuark()
{
    static const GQuark quark = g_quark_from_static_string("zelt-metadata-probe");
    return quark;
}

/// Makes one element; logs the factory and the element name when its plug-in is missing.
GstElement* makeElement(const char* factory, const char* name)
{
    GstElement* element = gst_element_factory_make(factory, name);
    if (!element) {
        APPKIT_LOG(SeverityLevel::Error) << "Failed to create element '" << name << "' of factory '" << factory
                                         << "': its GStreamer plug-in is missing";
    }
    return element;
}

} // namespace

GstFrameProvider::GstFrameProvider(const QString& name, const VizorsSettings& vizorSettings,
                                   zelt::gst::RtspProtocols::Protocols protocols,
                                   const zelt::net::StableLinkPolicySettings& linkPolicySettings, QObject* parent)
    : QObject(parent)
    , m_vizorSettings(vizorSettings)
    , m_protocols(protocols)
    , m_emitterSignals(new FrameEmitterSignals(this))
    , m_life(std::make_shared<ProviderLife>())
{
    m_life->provider = this;
    m_linkController = new zelt::net::StableLinkController(
        std::make_unique<zelt::net::PeriodicalLinkPolicy>(linkPolicySettings), this);
    m_pipeline = gst_pipeline_new(nullptr);
    // A missing plug-in leaves the provider without a stream, not the process without a client.
    if (m_pipeline)
        gst_object_ref_sink(m_pipeline);
    m_source = makeElement("rtspsrc", "Source");
    m_videoDecoder = makeElement("decodebin", "Video decoder");
    m_queue = makeElement("queue", "Queue");
    m_videoConverter1 = makeElement("videoconvert", "Video converter 1");
    m_capsFilter = makeElement("capsfilter", "Caps filter");
    m_videoConverter2 = makeElement("videoconvert", "Video converter 2");
    m_broken = !m_pipeline || !m_source || !m_videoDecoder || !m_queue || !m_videoConverter1 || !m_capsFilter
        || !m_videoConverter2;
    if (m_broken) {
        // Elements made but never added to a bin are floating: sink and drop them.
        for (GstElement* element :
             {m_source, m_videoDecoder, m_queue, m_videoConverter1, m_capsFilter, m_videoConverter2}) {
            if (element)
                gst_object_unref(gst_object_ref_sink(element));
        }
        m_source = m_videoDecoder = m_queue = m_videoConverter1 = m_capsFilter = m_videoConverter2 = nullptr;
    } else {
        setupGstPipeline();
    }
    setupLinkController(name);
}

GstFrameProvider::~GstFrameProvider()
{
    m_linkController->switchToOffline();
    // Nothing of the pipeline may call into the provider from here on, whatever state the link
    // left it in: its callbacks are detached before it is stopped and released.
    detachPipeline();
    if (m_pipeline) {
        if (gst_element_set_state(m_pipeline, GST_STATE_NULL) == GST_STATE_CHANGE_FAILURE)
            APPKIT_LOG(SeverityLevel::Error) << "Failed to stop playing";
        reachNullState();
        gst_object_unref(m_pipeline);
        m_pipeline = nullptr;
    }
    std::lock_guard<std::mutex> lock(m_metasMutex);
    m_metas.clear();
}

void GstFrameProvider::setupGstPipeline()
{
    GstElement* sink = makeElement("fakesink", "Sink");
    if (!sink) {
        m_broken = true;
        return;
    }
    // A painting thread that falls behind drops the oldest decoded frames instead of showing
    // every later frame late: the queue keeps a few frames, not a second of them.
    g_object_set(m_queue, "leaky", 2, "max-size-buffers", 3u, "max-size-bytes", 0u, "max-size-time",
                 static_cast<guint64>(0), nullptr);
    // Frames are shown as they are painted; a sink that waited for each frame's clock time would
    // hold the queue's thread and add the pipeline's latency to every frame.
    g_object_set(sink, "sync", FALSE, nullptr);
    m_sourcePadHandler = g_signal_connect_data(m_source, "pad-added", G_CALLBACK(&GstFrameProvider::linkSource),
                                               shareLife(m_life), &dropLifeClosure, GConnectFlags(0));
    m_decoderPadHandler
        = g_signal_connect_data(m_videoDecoder, "pad-added", G_CALLBACK(&GstFrameProvider::linkVideoDecoder),
                                shareLife(m_life), &dropLifeClosure, GConnectFlags(0));
    gst_bin_add_many(GST_BIN(m_pipeline), m_source, m_videoDecoder, m_queue, m_videoConverter1, m_capsFilter,
                     m_videoConverter2, sink, nullptr);
    if (!gst_element_link_many(m_queue, m_videoConverter1, m_capsFilter, m_videoConverter2, sink, nullptr))
        APPKIT_LOG(SeverityLevel::Error) << "Elements could not be linked";

    PtrGObject<GstCaps> caps(gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", nullptr));
    g_object_set(m_capsFilter, "caps", caps.get(), nullptr);
    g_object_set(m_source, "latency", static_cast<guint>(std::max(0, m_vizorSettings.rtspSettings.latency)), nullptr);
    g_object_set(m_source, "protocols", zelt::gst::RtspProtocols::protocolsToGst(m_protocols), nullptr);

    PtrGObject<GstPad> pad(gst_element_get_static_pad(m_videoConverter2, "sink"));
    m_paintProbe = gst_pad_add_probe(pad.get(), GST_PAD_PROBE_TYPE_BUFFER, &GstFrameProvider::paintFrame,
                                     shareLife(m_life), &dropLife);
    PtrGObject<GstBus> bus(gst_element_get_bus(m_pipeline));
    gst_bus_set_sync_handler(bus.get(), &GstFrameProvider::handlePipelineMessage, shareLife(m_life), &dropLife);
}

void GstFrameProvider::detachPipeline()
{
    {
        // Waits for the callbacks under way; those that come later find no provider.
        std::unique_lock<std::shared_mutex> lock(m_life->mutex);
        m_life->provider = nullptr;
    }
    if (!m_pipeline || m_broken)
        return;
    PtrGObject<GstBus> bus(gst_element_get_bus(m_pipeline));
    gst_bus_set_sync_handler(bus.get(), nullptr, nullptr, nullptr);
    PtrGObject<GstPad> pad(gst_element_get_static_pad(m_videoConverter2, "sink"));
    if (m_paintProbe)
        gst_pad_remove_probe(pad.get(), m_paintProbe);
    m_paintProbe = 0;
    GstIterator* pads = gst_element_iterate_src_pads(m_source);
    GValue item = G_VALUE_INIT;
    bool done = false;
    while (!done) {
        switch (gst_iterator_next(pads, &item)) {
        case GST_ITERATOR_OK: {
            auto* sourcePad = static_cast<GstPad*>(g_value_get_object(&item));
            if (const gulong probe = GPOINTER_TO_SIZE(g_object_get_qdata(G_OBJECT(sourcePad), metadataProbeQuark())))
                gst_pad_remove_probe(sourcePad, probe);
            g_value_reset(&item);
            break;
        }
        case GST_ITERATOR_RESYNC:
            gst_iterator_resync(pads);
            break;
        default:
            done = true;
            break;
        }
    }
    g_value_unset(&item);
    gst_iterator_free(pads);
    if (m_sourcePadHandler)
        g_signal_handler_disconnect(m_source, m_sourcePadHandler);
    if (m_decoderPadHandler)
        g_signal_handler_disconnect(m_videoDecoder, m_decoderPadHandler);
    m_sourcePadHandler = m_decoderPadHandler = 0;
}

void GstFrameProvider::setupLinkController(const QString& name)
{
    m_linkController->setObjectName(name);
    using Controller = zelt::net::StableLinkController;
    // The playing signals are emitted on the provider's thread once their run was found current
    // there (see report()), so they reach the controller at once: a queue between would let a
    // restart begin a new run before the controller took the old one's report.
    connect(this, &GstFrameProvider::playingStarted, m_linkController, &Controller::linkConnected,
            Qt::DirectConnection);
    connect(this, &GstFrameProvider::playingStopped, m_linkController, &Controller::linkDisconnected,
            Qt::DirectConnection);
    connect(this, &GstFrameProvider::playingInterrupted, m_linkController, &Controller::linkInterrupted,
            Qt::DirectConnection);
    connect(m_emitterSignals, &FrameEmitterSignals::frameReady, m_linkController, &Controller::linkResponded,
            Qt::QueuedConnection);
    connect(m_linkController, &Controller::connectLink, this, [this] { startPlaying(); });
    connect(m_linkController, &Controller::disconnectLink, this, [this] { stopPlaying(); });
    connect(m_linkController, &Controller::abortLink, this, [this] { stopPlaying(); });
    // Made before any user's connection: the pipeline is stopped before a user acts on OFFLINE.
    connect(m_linkController->linkSignals().get(), &zelt::net::StableLinkSignals::linkStateChanged, this,
            [this](const zelt::net::StableLinkState& state) {
                if (state == zelt::net::StableLinkState::OFFLINE)
                    haltPipeline();
            });
}

QSize GstFrameProvider::frameSize() const
{
    return m_frameSize;
}

int GstFrameProvider::fps() const
{
    return m_currentFps;
}

FrameEmitter::EmitterSignalsPin GstFrameProvider::emitterSignals() const
{
    return m_emitterSignals;
}

void GstFrameProvider::switchToOnline()
{
    // Without its elements the provider cannot play: the link stays offline.
    if (m_broken)
        return;
    m_linkController->switchToOnline();
}

void GstFrameProvider::switchToOffline()
{
    m_linkController->switchToOffline();
}

GstFrameProvider::LinkState GstFrameProvider::linkState() const
{
    return m_linkController->linkState();
}

GstFrameProvider::LinkSignalsPin GstFrameProvider::linkSignals() const
{
    return m_linkController->linkSignals();
}

QString GstFrameProvider::url() const
{
    return m_url;
}

void GstFrameProvider::setUrl(const QString& url)
{
    // The source reads its address from its own threads while it runs, and a new one written
    // then frees what they read: it takes the address when it next starts.
    m_url = url;
}

void GstFrameProvider::setStopTimeout(std::chrono::milliseconds timeout)
{
    m_stopTimeout = timeout;
}

void GstFrameProvider::startPlaying()
{
    // A start follows a stop, which brought the pipeline to NULL, unless the controller gave up
    // a run that still goes on (a report that ended its attempt while the pipeline went on
    // starting), and its retry finds the pipeline started, or playing the address it had when
    // the stream's address changed. Asked for PLAYING again, such a pipeline would report
    // nothing and keep that address: it is stopped first. When a stop times out the source may
    // still run, and keeps the address it has until a later start.
    GstState state = GST_STATE_VOID_PENDING;
    GstState pending = GST_STATE_VOID_PENDING;
    gst_element_get_state(m_pipeline, &state, &pending, 0);
    if (state != GST_STATE_NULL || pending != GST_STATE_VOID_PENDING) {
        if (gst_element_set_state(m_pipeline, GST_STATE_NULL) == GST_STATE_CHANGE_FAILURE)
            APPKIT_LOG(SeverityLevel::Error) << "Failed to stop playing";
        reachNullState();
        gst_element_get_state(m_pipeline, &state, &pending, 0);
    }
    if (m_source && state == GST_STATE_NULL && pending == GST_STATE_VOID_PENDING)
        g_object_set(m_source, "location", m_url.toLocal8Bit().constData(), nullptr);
    const std::uint64_t run = beginRun();
    if (gst_element_set_state(m_pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        APPKIT_LOG(SeverityLevel::Error) << "Failed to start playing";
        notifyInterrupted(run);
    }
    resetFps();
}

std::uint64_t GstFrameProvider::beginRun()
{
    return ++m_run;
}

bool GstFrameProvider::reachNullState()
{
    const auto timeout = static_cast<GstClockTime>(m_stopTimeout.count()) * GST_MSECOND;
    if (gst_element_get_state(m_pipeline, nullptr, nullptr, timeout) != GST_STATE_CHANGE_SUCCESS) {
        APPKIT_LOG(SeverityLevel::Error) << "Failed to go into NULL state";
        return false;
    }
    return true;
}

void GstFrameProvider::stopPlaying()
{
    const bool requested = gst_element_set_state(m_pipeline, GST_STATE_NULL) != GST_STATE_CHANGE_FAILURE;
    if (!requested)
        APPKIT_LOG(SeverityLevel::Error) << "Failed to stop playing";
    // A teardown that hangs must not freeze the interface: the wait is bounded.
    const bool stopped = reachNullState();
    // Once the pipeline is stopped no thread of the run that ends posts anything more; the
    // stop's own reports belong to the run that follows.
    const std::uint64_t run = beginRun();
    if (requested)
        notifyPlayingStopped(run);
    else
        notifyInterrupted(run);
    if (!stopped)
        notifyInterrupted(run);
    resetFps();
}

void GstFrameProvider::interruptPlaying(std::uint64_t run)
{
    // A failure of an earlier run must not stop the current one, nor end its attempt.
    if (run != m_run)
        return;
    if (gst_element_set_state(m_pipeline, GST_STATE_NULL) == GST_STATE_CHANGE_FAILURE)
        APPKIT_LOG(SeverityLevel::Error) << "Failed to stop playing";
    notifyInterrupted(beginRun());
    resetFps();
}

void GstFrameProvider::haltPipeline()
{
    if (!m_pipeline || m_broken)
        return;
    GstState state = GST_STATE_VOID_PENDING;
    GstState pending = GST_STATE_VOID_PENDING;
    gst_element_get_state(m_pipeline, &state, &pending, 0);
    if (state == GST_STATE_NULL && pending == GST_STATE_VOID_PENDING)
        return;
    APPKIT_LOG(SeverityLevel::Info) << "Stopping the pipeline of a link that went offline while it ran";
    if (gst_element_set_state(m_pipeline, GST_STATE_NULL) == GST_STATE_CHANGE_FAILURE)
        APPKIT_LOG(SeverityLevel::Error) << "Failed to stop playing";
    reachNullState();
    beginRun();
    resetFps();
}

void GstFrameProvider::notifyPlayingStarted(std::uint64_t run)
{
    report(&GstFrameProvider::playingStarted, run);
}

void GstFrameProvider::notifyPlayingStopped(std::uint64_t run)
{
    report(&GstFrameProvider::playingStopped, run);
}

void GstFrameProvider::notifyInterrupted(std::uint64_t run)
{
    report(&GstFrameProvider::playingInterrupted, run);
}

void GstFrameProvider::report(void (GstFrameProvider::*signal)(), std::uint64_t run)
{
    // Queued also from the provider's own thread, as a report of a streaming thread is: the
    // controller takes a report after the step of its state machine that asked for it.
    QMetaObject::invokeMethod(
        this,
        [this, signal, run] {
            if (run == m_run)
                (this->*signal)();
        },
        Qt::QueuedConnection);
}

void GstFrameProvider::resetFps()
{
    m_currentFps = 0;
    m_currentFramesCount = 0;
    m_lastFpsMSecs = getCurrentTime();
}

void GstFrameProvider::linkSource(GstElement*, GstPad* newPad, void* data)
{
    Reach reach(data);
    GstFrameProvider* provider = reach.provider();
    if (!provider)
        return;
    PtrGObject<GstCaps> caps(gst_pad_get_current_caps(newPad));
    if (!caps || gst_caps_get_size(caps.get()) == 0)
        return;
    const GstStructure* structure = gst_caps_get_structure(caps.get(), 0);
    if (!g_str_has_prefix(gst_structure_get_name(structure), "application/x-rtp")
        || !gst_structure_has_field(structure, "media"))
        return;
    const GValue* media = gst_structure_get_value(structure, "media");
    const gchar* mediaText = G_VALUE_HOLDS_STRING(media) ? g_value_get_string(media) : nullptr;
    if (!mediaText || !g_str_has_prefix(mediaText, "video"))
        return;
    // Only a video pad takes the decoder: an audio pad announced first must not take its place.
    const gulong probe = gst_pad_add_probe(newPad, GST_PAD_PROBE_TYPE_BUFFER, &GstFrameProvider::parseExtensionHeader,
                                           shareLife(provider->m_life), &dropLife);
    g_object_set_qdata(G_OBJECT(newPad), metadataProbeQuark(), GSIZE_TO_POINTER(probe));
    // The decoder belongs to the pipeline, which outlives this call; linking it plugs elements
    // whose messages reach the bus handler in this thread.
    PtrGObject<GstPad> sinkPad(gst_element_get_static_pad(provider->m_videoDecoder, "sink"));
    reach.release();
    gst_pad_link(newPad, sinkPad.get());
}

void GstFrameProvider::linkVideoDecoder(GstElement*, GstPad* newPad, void* data)
{
    Reach reach(data);
    GstFrameProvider* provider = reach.provider();
    if (!provider)
        return;
    PtrGObject<GstPad> sinkPad(gst_element_get_static_pad(provider->m_queue, "sink"));
    reach.release();
    gst_pad_link(newPad, sinkPad.get());
}

GstBusSyncReply GstFrameProvider::handlePipelineMessage(GstBus*, GstMessage* message, void* data)
{
    const Reach reach(data);
    GstFrameProvider* provider = reach.provider();
    if (!provider)
        return GST_BUS_PASS;
    // The run the message belongs to: the one under way when it was posted.
    const std::uint64_t run = provider->m_run;
    bool interrupt = false;
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR:
        if (busErrorGate().check()) {
            GError* error = nullptr;
            gchar* debug = nullptr;
            gst_message_parse_error(message, &error, &debug);
            APPKIT_LOG(SeverityLevel::Error)
                << "Error received from element" << GST_OBJECT_NAME(message->src) << ": " << error->message;
            APPKIT_LOG(SeverityLevel::Error) << "Debugging information: " << (debug ? debug : "none");
            g_error_free(error);
            g_free(debug);
        }
        interrupt = true;
        break;
    case GST_MESSAGE_EOS:
        APPKIT_LOG(SeverityLevel::Info) << "End-Of-Stream reached";
        interrupt = true;
        break;
    case GST_MESSAGE_STATE_CHANGED:
        if (GST_MESSAGE_SRC(message) == GST_OBJECT(provider->m_pipeline)) {
            GstState oldState;
            GstState newState;
            GstState pending;
            gst_message_parse_state_changed(message, &oldState, &newState, &pending);
            if (oldState != newState) {
                if (newState == GST_STATE_NULL)
                    provider->notifyPlayingStopped(run);
                else if (newState == GST_STATE_PLAYING)
                    provider->notifyPlayingStarted(run);
            }
            APPKIT_LOG(SeverityLevel::Trace) << "Pipeline state changed from " << gst_element_state_get_name(oldState)
                                             << " to " << gst_element_state_get_name(newState);
        }
        break;
    default:
        break;
    }
    if (interrupt)
        QMetaObject::invokeMethod(
            provider, [provider, run] { provider->interruptPlaying(run); }, Qt::QueuedConnection);
    return GST_BUS_PASS;
}

void GstFrameProvider::storeMeta(const zydo::DroneMeta& meta)
{
    std::lock_guard<std::mutex> lock(m_metasMutex);
    if (!m_metas.empty() && m_metas.back().timestamp > meta.timestamp && metaOrderGate().check())
        APPKIT_LOG(SeverityLevel::Warning) << "DroneMeta timestamps do not grow";
    if (!m_metas.empty() && m_metas.back().timestamp == meta.timestamp) {
        m_metas.back() = meta;
        return;
    }
    m_metas.push_back(meta);
    // While no frame is painted the records would pile up: the oldest go first.
    while (m_metas.size() > maxMetas)
        m_metas.pop_front();
}

GstPadProbeReturn GstFrameProvider::parseExtensionHeader(GstPad*, GstPadProbeInfo* info, void* data)
{
    const Reach reach(data);
    GstFrameProvider* provider = reach.provider();
    if (!provider)
        return GST_PAD_PROBE_OK;
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    if (!buffer)
        return GST_PAD_PROBE_OK;
    std::uint64_t bufferTimestamp = noTime;
    bool found = false;
    GstRTPBuffer rtp = GST_RTP_BUFFER_INIT;
    if (!gst_rtp_buffer_map(buffer, GST_MAP_READ, &rtp))
        return GST_PAD_PROBE_OK;
    guint8 appBits = 0;
    gpointer element = nullptr;
    guint size = 0;
    // A shorter element than a whole record is no record; a longer one is read for its record.
    if (gst_rtp_buffer_get_extension_twobytes_header(&rtp, &appBits, zydo::DRONE_META_RTP_ID, 0, &element, &size)
        && element && size >= sizeof(zydo::DroneMetaRTPParam)) {
        zydo::DroneMetaRTPParam param;
        std::memcpy(&param, element, sizeof(param));
        bufferTimestamp = param.bufferTimestamp;
        found = true;
        provider->storeMeta(param.meta);
    }
    gst_rtp_buffer_unmap(&rtp);
    if (!found || bufferTimestamp == noTime)
        return GST_PAD_PROBE_OK;
    buffer = gst_buffer_make_writable(buffer);
    GST_PAD_PROBE_INFO_DATA(info) = buffer;
    PtrGObject<GstCaps> reference(gst_caps_new_any());
    if (!gst_buffer_add_reference_timestamp_meta(buffer, reference.get(), bufferTimestamp, 0)
        && timestampGate().check())
        APPKIT_LOG(SeverityLevel::Error) << "Timestamp adding failed";
    return GST_PAD_PROBE_OK;
}

GstPadProbeReturn GstFrameProvider::paintFrame(GstPad* pad, GstPadProbeInfo* info, void* data)
{
    const Reach reach(data);
    GstFrameProvider* provider = reach.provider();
    if (!provider)
        return GST_PAD_PROBE_OK;
    const std::uint64_t run = provider->m_run;
    PtrGObject<GstCaps> caps(gst_pad_get_current_caps(pad));
    GstVideoInfo videoInfo;
    if (!caps || !gst_video_info_from_caps(&videoInfo, caps.get()))
        return GST_PAD_PROBE_OK;
    const int width = GST_VIDEO_INFO_WIDTH(&videoInfo);
    const int height = GST_VIDEO_INFO_HEIGHT(&videoInfo);
    if (width <= 0 || height <= 0)
        return GST_PAD_PROBE_OK;
    GstBuffer* buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
    GST_PAD_PROBE_INFO_DATA(info) = buffer;
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, static_cast<GstMapFlags>(GST_MAP_READ | GST_MAP_WRITE)))
        return GST_PAD_PROBE_OK;
    const auto stride = static_cast<size_t>(GST_VIDEO_INFO_PLANE_STRIDE(&videoInfo, 0));
    if (map.size < stride * static_cast<size_t>(height) || stride < static_cast<size_t>(width) * 4) {
        gst_buffer_unmap(buffer, &map);
        return GST_PAD_PROBE_OK;
    }
    cv::Mat frame(height, width, CV_8UC4, map.data, stride);

    std::uint64_t frameTime = noTime;
    if (GstReferenceTimestampMeta* meta = gst_buffer_get_reference_timestamp_meta(buffer, nullptr))
        frameTime = meta->timestamp;

    bool draw = false;
    zydo::DroneMeta record {};
    {
        std::lock_guard<std::mutex> lock(provider->m_metasMutex);
        auto& metas = provider->m_metas;
        auto found = std::find_if(metas.begin(), metas.end(),
                                  [frameTime](const zydo::DroneMeta& meta) { return meta.timestamp >= frameTime; });
        if (found != metas.end() && found->timestamp == frameTime) {
            record = *found;
            draw = true;
        }
        metas.erase(metas.begin(), found);
    }
    if (draw) {
        try {
            const zydo::Drone& drone = record.drons[0];
            const cv::Rect box(drone.x, drone.y, drone.width, drone.height);
            const PiPSettings& pip = provider->m_vizorSettings.pipSettings;
            const cv::Size pipSize = calcPiPSize(frame, pip.widthScale, pip.pipAspectWidth, pip.pipAspectHeight);
            createPiP(frame, box, pipSize, PiPCorner::RightBottom);
            const QRgba64 color = provider->m_color;
            cv::rectangle(
                frame, box,
                cv::Scalar(color.blue() / 256.0, color.green() / 256.0, color.red() / 256.0, color.alpha() / 256.0), 1,
                cv::LINE_8, 0);
        } catch (const cv::Exception& error) {
            if (openCvErrorGate().check())
                APPKIT_LOG(SeverityLevel::Error) << "OpenCV error: " << error.what();
        }
    }
    QImage image = convertFrame(frame).copy();
    gst_buffer_unmap(buffer, &map);
    provider->postFrame(std::move(image), run);
    return GST_PAD_PROBE_OK;
}

QImage GstFrameProvider::convertFrame(const cv::Mat& frame)
{
    return QImage(frame.data, frame.cols, frame.rows, static_cast<int>(frame.step), QImage::Format_RGB32);
}

void GstFrameProvider::postFrame(QImage image, std::uint64_t run)
{
    {
        std::lock_guard<std::mutex> lock(m_frameMutex);
        m_pendingFrame = std::move(image);
        m_pendingFrameRun = run;
        // A busy GUI thread finds only the newest frame, not a queue of them.
        if (m_framePosted)
            return;
        m_framePosted = true;
    }
    QMetaObject::invokeMethod(
        this,
        [this] {
            QImage frame;
            std::uint64_t run = 0;
            {
                std::lock_guard<std::mutex> lock(m_frameMutex);
                frame = std::move(m_pendingFrame);
                m_pendingFrame = QImage();
                run = m_pendingFrameRun;
                m_framePosted = false;
            }
            // A frame painted before a stop or a restart is not the current run's picture.
            if (!frame.isNull() && run == m_run)
                emitFrame(frame);
        },
        Qt::QueuedConnection);
}

void GstFrameProvider::emitFrame(const QImage& image)
{
    if (image.size() != m_frameSize) {
        m_frameSize = image.size();
        emit m_emitterSignals->frameSizeChanged(m_frameSize);
    }
    emit m_emitterSignals->frameReady(image);
    calculateFps();
}

void GstFrameProvider::calculateFps()
{
    ++m_currentFramesCount;
    const qint64 now = getCurrentTime();
    if (now - m_lastFpsMSecs >= 1000) {
        m_currentFps = m_currentFramesCount;
        m_currentFramesCount = 0;
        m_lastFpsMSecs = now;
    }
}

qint64 GstFrameProvider::getCurrentTime()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace videoprocessing
