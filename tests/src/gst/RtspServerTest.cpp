#include <zeltgst/PtrGstRtsp>
#include <zeltgst/RtspServer>

#include "EventLoop.h"
#include "LogCapture.h"
#include "TestSupport.h"

#include <exception/General>
#include <exception/KeyInfo>

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

using zelt::gst::PtrGObject;
using zelt::gst::RtspServerConfig;
using zelt::gst::RtspServerImpl;

namespace {

const char* const mountPath = "/test";

/// Runs \a action on a thread of its own while this thread keeps iterating the default main
/// context, where the server answers: a pipeline's state change may wait for the server.
void runAside(const std::function<void()>& action)
{
    std::atomic<bool> done {false};
    std::thread worker([&] {
        action();
        done = true;
    });
    const bool finished = zelttest::spinUntil([&] { return done.load(); }, 60000);
    worker.join();
    EXPECT_TRUE(finished);
}

void countFrame(GstElement*, GstBuffer*, GstPad*, gpointer frames)
{
    ++*static_cast<std::atomic<int>*>(frames);
}

/// Decoded frames that an RTSP client receives from \a port over \a protocols ("tcp" or "udp")
/// within 30 s, stopping at \a wanted.
int pullFrames(int port, const char* protocols, int wanted)
{
    const std::string launch = "rtspsrc location=rtsp://127.0.0.1:" + std::to_string(port) + mountPath + " protocols="
        + protocols + " latency=0 ! rtpjpegdepay ! jpegdec ! fakesink name=sink signal-handoffs=true sync=false";
    GError* error = nullptr;
    PtrGObject<GstElement> pipeline(gst_parse_launch(launch.c_str(), &error));
    if (error) {
        ADD_FAILURE() << error->message;
        g_error_free(error);
        return 0;
    }
    gst_object_ref_sink(pipeline.get());
    std::atomic<int> frames {0};
    PtrGObject<GstElement> sink(gst_bin_get_by_name(GST_BIN(pipeline.get()), "sink"));
    g_signal_connect(sink.get(), "handoff", G_CALLBACK(&countFrame), &frames);
    runAside([&] { gst_element_set_state(pipeline.get(), GST_STATE_PLAYING); });
    zelttest::spinUntil([&] { return frames >= wanted; }, 30000);
    runAside([&] { gst_element_set_state(pipeline.get(), GST_STATE_NULL); });
    return frames;
}

int boundPort(const RtspServerImpl& server)
{
    return gst_rtsp_server_get_bound_port(server.get());
}

std::string property(const RtspServerImpl& server, const char* name)
{
    gchar* value = nullptr;
    g_object_get(server.get(), name, &value, nullptr);
    std::string text = value ? value : "";
    g_free(value);
    return text;
}

bool acceptsConnections(int port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    return socket.waitForConnected(2000);
}

} // namespace

class RtspServerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { gst_init(nullptr, nullptr); }

    /// A server on a free loopback port serving a JPEG test picture at mountPath.
    static std::unique_ptr<RtspServerImpl> makeServer(std::uint32_t port = 0)
    {
        auto server = std::make_unique<RtspServerImpl>(RtspServerConfig {"127.0.0.1", port});
        PtrGObject<GstRTSPMediaFactory> factory(gst_rtsp_media_factory_new());
        gst_rtsp_media_factory_set_launch(
            factory.get(),
            "( videotestsrc is-live=true ! video/x-raw,format=I420,width=160,height=120,framerate=30/1"
            " ! jpegenc ! rtpjpegpay name=pay0 pt=26 )");
        // The mount points take over the factory's one reference.
        gst_rtsp_mount_points_add_factory(server->mountpoints().get(), mountPath, factory.get());
        return server;
    }
};

TEST_F(RtspServerTest, ServesFramesOverTcpAndUdp)
{
    auto server = makeServer();
    server->start();
    const int port = boundPort(*server);
    ASSERT_GT(port, 0);
    for (const char* protocols : {"tcp", "udp"}) {
        SCOPED_TRACE(protocols);
        EXPECT_GE(pullFrames(port, protocols, 5), 5);
    }
}

TEST_F(RtspServerTest, StartsOnceAndStartsAgainAfterStop)
{
    auto server = makeServer();
    server->stop();
    EXPECT_EQ(boundPort(*server), -1);
    EXPECT_EQ(property(*server, "service"), "0");

    server->start();
    const int port = boundPort(*server);
    ASSERT_GT(port, 0);
    // A second attachment would have to bind the same port again and fail.
    EXPECT_NO_THROW(server->start());
    EXPECT_EQ(boundPort(*server), port);

    server->stop();
    EXPECT_EQ(boundPort(*server), -1);
    EXPECT_FALSE(acceptsConnections(port));
    server->stop();

    server->start();
    EXPECT_EQ(boundPort(*server), port);
    EXPECT_GE(pullFrames(port, "tcp", 3), 3);
}

TEST_F(RtspServerTest, TakenPortMakesStartThrowAndLeavesTheServerDetached)
{
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
    const quint16 port = holder.serverPort();
    auto server = makeServer(port);
    EXPECT_EQ(property(*server, "service"), std::to_string(port));
    EXPECT_EQ(property(*server, "address"), "127.0.0.1");

    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto error = zelttest::expectThrow<exception::General>([&] { server->start(); });
        ASSERT_TRUE(error);
        EXPECT_EQ(zelttest::errorItem<exception::KeyInfo>(*error),
                  std::string("Can't attach the server to the default maincontext"));
        EXPECT_EQ(boundPort(*server), -1);
    }

    holder.close();
    server->start();
    EXPECT_EQ(boundPort(*server), port);
}

TEST_F(RtspServerTest, EveryMountpointsCallHandsOutItsOwnReference)
{
    auto server = makeServer();
    GstRTSPMountPoints* table = nullptr;
    {
        const PtrGObject<GstRTSPMountPoints> first = server->mountpoints();
        const PtrGObject<GstRTSPMountPoints> second = server->mountpoints();
        ASSERT_EQ(first.get(), second.get());
        table = first.get();
        EXPECT_EQ(G_OBJECT(table)->ref_count, 3u);
    }
    EXPECT_EQ(G_OBJECT(table)->ref_count, 1u);
    EXPECT_EQ(server->mountpoints().get(), table);

    server->start();
    EXPECT_GE(pullFrames(boundPort(*server), "tcp", 1), 1);
}

TEST_F(RtspServerTest, DestroyingAnAttachedServerReleasesIt)
{
    zelttest::LogCapture log(appkit::logger::SeverityLevel::Debug);
    auto server = makeServer(0);
    server->start();
    const int port = boundPort(*server);
    GstRTSPServer* raw = server->get();
    bool finalized = false;
    g_object_weak_ref(
        G_OBJECT(raw), [](gpointer flag, GObject*) { *static_cast<bool*>(flag) = true; }, &finalized);
    std::ostringstream pointer;
    pointer << static_cast<const void*>(raw);

    server.reset();
    EXPECT_TRUE(finalized);
    EXPECT_FALSE(acceptsConnections(port));
    EXPECT_TRUE(log.contains("Delete GObject " + pointer.str()));
    // Neither source outlives the server: iterating the context now must not reach it.
    zelttest::spinEventLoop(2500);
}
