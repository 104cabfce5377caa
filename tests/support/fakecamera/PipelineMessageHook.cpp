#include "PipelineMessageHook.h"

#include <QMetaObject>

#include <mutex>
#include <vector>

namespace zelttest {

namespace {

/// The tracer that carries the process's hooks; GStreamer keeps hooks until it ends, so it is
/// made once and dispatches to the hook armed at the time.
struct HookTracer
{
    GstTracer parent;
};

struct HookTracerClass
{
    GstTracerClass parent;
};

GType hookTracerType()
{
    static const GType type
        = g_type_register_static_simple(GST_TYPE_TRACER, "ZeltTestPipelineMessageHookTracer", sizeof(HookTracerClass),
                                        nullptr, sizeof(HookTracer), nullptr, GTypeFlags(0));
    return type;
}

std::mutex& armedMutex()
{
    static std::mutex mutex;
    return mutex;
}

PipelineMessageHook*& armed()
{
    static PipelineMessageHook* hook = nullptr;
    return hook;
}

/// For each post under way in this thread, outermost first: whether it is the moment.
thread_local std::vector<bool> posts;

} // namespace

PipelineMessageHook::PipelineMessageHook()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        auto* tracer = static_cast<GstTracer*>(g_object_new(hookTracerType(), nullptr));
        gst_tracing_register_hook(tracer, "element-post-message-pre", G_CALLBACK(&PipelineMessageHook::messagePosting));
        gst_tracing_register_hook(tracer, "element-post-message-post", G_CALLBACK(&PipelineMessageHook::messagePosted));
        // The hooks hold the tracer from now on.
        gst_object_unref(tracer);
    });
}

PipelineMessageHook::~PipelineMessageHook()
{
    disarm();
}

void PipelineMessageHook::arm(Match match, When when, QObject* context, std::function<void()> action)
{
    std::lock_guard<std::mutex> lock(armedMutex());
    m_match = std::move(match);
    m_when = when;
    m_context = context;
    m_action = std::move(action);
    m_fired = false;
    armed() = this;
}

void PipelineMessageHook::disarm()
{
    std::lock_guard<std::mutex> lock(armedMutex());
    if (armed() == this)
        armed() = nullptr;
}

QString PipelineMessageHook::sourceLocation(GstElement* pipeline)
{
    GstElement* source = gst_bin_get_by_name(GST_BIN(pipeline), "Source");
    if (!source)
        return QString();
    gchar* location = nullptr;
    g_object_get(source, "location", &location, nullptr);
    const QString text = QString::fromLocal8Bit(location ? location : "");
    g_free(location);
    gst_object_unref(source);
    return text;
}

PipelineMessageHook::Match PipelineMessageHook::playing(const QString& location)
{
    return [location](GstElement* pipeline, GstMessage* message) {
        if (GST_MESSAGE_TYPE(message) != GST_MESSAGE_STATE_CHANGED || GST_MESSAGE_SRC(message) != GST_OBJECT(pipeline))
            return false;
        GstState oldState;
        GstState newState;
        gst_message_parse_state_changed(message, &oldState, &newState, nullptr);
        return newState == GST_STATE_PLAYING && oldState != newState && sourceLocation(pipeline) == location;
    };
}

PipelineMessageHook::Match PipelineMessageHook::failing(const QString& location)
{
    return [location](GstElement* pipeline, GstMessage* message) {
        return (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR || GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS)
            && sourceLocation(pipeline) == location;
    };
}

void PipelineMessageHook::messagePosting(GObject*, GstClockTime, GstElement* element, GstMessage* message)
{
    bool moment = false;
    if (GST_IS_PIPELINE(element)) {
        std::lock_guard<std::mutex> lock(armedMutex());
        PipelineMessageHook* hook = armed();
        moment = hook && !hook->m_fired && hook->m_match(element, message);
        if (moment && hook->m_when == When::BeforeItsHandler) {
            hook->fire();
            moment = false;
        }
    }
    posts.push_back(moment);
}

void PipelineMessageHook::messagePosted(GObject*, GstClockTime, GstElement*, gboolean)
{
    if (posts.empty())
        return;
    const bool moment = posts.back();
    posts.pop_back();
    if (!moment)
        return;
    std::lock_guard<std::mutex> lock(armedMutex());
    PipelineMessageHook* hook = armed();
    // The pipeline's bus handler has seen the message: what it queued is ahead of this.
    if (hook && !hook->m_fired)
        hook->fire();
}

void PipelineMessageHook::fire()
{
    m_fired = true;
    armed() = nullptr;
    QMetaObject::invokeMethod(m_context, m_action, Qt::QueuedConnection);
}

} // namespace zelttest
