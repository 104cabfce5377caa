#include <zeltgst/PtrGObject>
#include <zeltgst/PtrGstRtsp>

#include <log/Log2>

namespace zelt {
namespace gst {
namespace detail {

using appkit::logger::SeverityLevel;

void unrefGObject(gpointer object)
{
    if (!object)
        return;
    APPKIT_LOG(SeverityLevel::Debug) << "Delete GObject " << static_cast<const void*>(object);
    g_object_unref(object);
}

void releaseElement(GstElement* element)
{
    if (!element)
        return;
    gst_element_set_state(element, GST_STATE_NULL);
    g_object_unref(element);
}

void unrefMiniObject(GstMiniObject* object)
{
    if (object)
        gst_mini_object_unref(object);
}

void releaseMediaFactory(GstRTSPMediaFactory* factory)
{
    APPKIT_LOG(SeverityLevel::Debug) << "Delete GstRTSPMediaFactory " << static_cast<const void*>(factory);
}

} // namespace detail
} // namespace gst
} // namespace zelt
