#pragma once

#include <gst/gst.h>

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>

namespace zelttest {

/// Takes an action at a chosen moment of a GStreamer pipeline of this process: as the pipeline
/// posts a message that the hook waits for, just before its bus handler sees it or just after.
/// The action is queued to the thread of its context object from the posting thread: before
/// the handler, it runs ahead of what the handler queues for the message; after it, behind what
/// the handler queued and ahead of what those queued calls queue in turn. So a test meets a
/// client just before or just after it learnt of a pipeline's failure or start, and before its
/// reports of them reach whoever takes them. Armed once at a time, it fires once; only one
/// hook is armed in a process at a time.
class PipelineMessageHook
{
public:
    /// Whether \a message, posted by \a pipeline, is the moment.
    using Match = std::function<bool(GstElement* pipeline, GstMessage* message)>;
    enum class When { BeforeItsHandler, AfterItsHandler };

    PipelineMessageHook();
    /// Disarms; an action already queued still runs (or is dropped with its context).
    ~PipelineMessageHook();
    PipelineMessageHook(const PipelineMessageHook&) = delete;
    PipelineMessageHook& operator=(const PipelineMessageHook&) = delete;

    void arm(Match match, When when, QObject* context, std::function<void()> action);
    void disarm();
    /// The action was queued.
    bool fired() const { return m_fired; }

    /// The address the pipeline's RTSP source named "Source" plays, or empty.
    static QString sourceLocation(GstElement* pipeline);
    /// A pipeline playing \a location reached PLAYING.
    static Match playing(const QString& location);
    /// A pipeline playing \a location reported an error or the end of its stream.
    static Match failing(const QString& location);

private:
    static void messagePosting(GObject*, GstClockTime, GstElement* element, GstMessage* message);
    static void messagePosted(GObject*, GstClockTime, GstElement* element, gboolean);

    void fire();

    Match m_match;
    When m_when = When::AfterItsHandler;
    QObject* m_context = nullptr;
    std::function<void()> m_action;
    std::atomic<bool> m_fired {false};
};

} // namespace zelttest
