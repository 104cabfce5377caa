#include <zeltgst/PtrGObject>
#include <zeltgst/PtrGstRtsp>

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <sstream>

using appkit::logger::SeverityLevel;
using zelt::gst::PtrGObject;

namespace {

std::string pointerText(const void* pointer)
{
    std::ostringstream text;
    text << pointer;
    return text.str();
}

void noteFinalized(gpointer flag, GObject*)
{
    *static_cast<bool*>(flag) = true;
}

template<typename T>
int miniObjectRefs(T* object)
{
    return GST_MINI_OBJECT_REFCOUNT_VALUE(object);
}

} // namespace

class PtrGObjectTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { gst_init(nullptr, nullptr); }

    zelttest::LogCapture m_log {SeverityLevel::Debug};
};

TEST_F(PtrGObjectTest, LastOwnerDropsTheOneReferenceAndLogsIt)
{
    auto* object = static_cast<GObject*>(g_object_new(G_TYPE_OBJECT, nullptr));
    bool finalized = false;
    g_object_weak_ref(object, &noteFinalized, &finalized);
    {
        PtrGObject<GObject> holder(object);
        EXPECT_EQ(object->ref_count, 1u);
        PtrGObject<GObject> copy = holder;
        holder.reset();
        EXPECT_FALSE(finalized);
        EXPECT_TRUE(m_log.messages().empty());
    }
    EXPECT_TRUE(finalized);
    EXPECT_EQ(m_log.messages(SeverityLevel::Debug), std::vector<std::string> {"Delete GObject " + pointerText(object)});
}

TEST_F(PtrGObjectTest, NullIsHeldAndReleasedSilently)
{
    {
        PtrGObject<GObject> object(nullptr);
        PtrGObject<GstElement> element(nullptr);
        PtrGObject<GstCaps> caps(nullptr);
        EXPECT_FALSE(object);
    }
    EXPECT_TRUE(m_log.messages().empty());
}

TEST_F(PtrGObjectTest, ElementIsStoppedBeforeItsReferenceIsDropped)
{
    GstElement* pipeline = gst_parse_launch("videotestsrc ! fakesink", nullptr);
    ASSERT_NE(pipeline, nullptr);
    gst_object_ref_sink(pipeline);
    ASSERT_NE(gst_element_set_state(pipeline, GST_STATE_PAUSED), GST_STATE_CHANGE_FAILURE);
    gst_element_get_state(pipeline, nullptr, nullptr, 10 * GST_SECOND);
    gst_object_ref(pipeline); // the test's own, to look at it afterwards
    PtrGObject<GstElement> {pipeline}.reset();

    GstState state = GST_STATE_VOID_PENDING;
    gst_element_get_state(pipeline, &state, nullptr, 0);
    EXPECT_EQ(state, GST_STATE_NULL);
    EXPECT_EQ(G_OBJECT(pipeline)->ref_count, 1u);
    gst_object_unref(pipeline);
    EXPECT_TRUE(m_log.messages().empty());
}

TEST_F(PtrGObjectTest, CapsBuffersAndSamplesDropOneMiniObjectReference)
{
    GstCaps* caps = gst_caps_new_empty_simple("video/x-raw");
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, 16, nullptr);
    GstSample* sample = gst_sample_new(buffer, caps, nullptr, nullptr);
    for (GstMiniObject* object :
         {GST_MINI_OBJECT_CAST(caps), GST_MINI_OBJECT_CAST(buffer), GST_MINI_OBJECT_CAST(sample)})
        gst_mini_object_ref(object);
    const int capsRefs = miniObjectRefs(caps);
    const int bufferRefs = miniObjectRefs(buffer);
    const int sampleRefs = miniObjectRefs(sample);

    PtrGObject<GstCaps> {caps}.reset();
    PtrGObject<GstBuffer> {buffer}.reset();
    PtrGObject<GstSample> {sample}.reset();
    EXPECT_EQ(miniObjectRefs(caps), capsRefs - 1);
    EXPECT_EQ(miniObjectRefs(buffer), bufferRefs - 1);
    EXPECT_EQ(miniObjectRefs(sample), sampleRefs - 1);
    EXPECT_TRUE(m_log.messages().empty());

    gst_sample_unref(sample);
    gst_buffer_unref(buffer);
    gst_caps_unref(caps);
}

TEST_F(PtrGObjectTest, MediaFactoryIsLoggedButKeepsItsReference)
{
    GstRTSPMediaFactory* factory = gst_rtsp_media_factory_new();
    PtrGObject<GstRTSPMediaFactory> {factory}.reset();
    EXPECT_EQ(G_OBJECT(factory)->ref_count, 1u);
    EXPECT_EQ(m_log.messages(SeverityLevel::Debug),
              std::vector<std::string> {"Delete GstRTSPMediaFactory " + pointerText(factory)});
    g_object_unref(factory);
}
