// The RTP archive library on loopback: a JPEG test stream served by the RTSP server is recorded
// by the collector, and what was recorded is served by the reproducer and read back by a second
// collector over TCP. Qt's event loop iterates the GLib default context, where both servers run.
#include "MemoryStorage.h"

#include "EventLoop.h"
#include "LogCapture.h"

#include <relvo/Collector>
#include <relvo/Reproducer>

#include <zeltgst/PtrGstRtsp>
#include <zeltgst/RtspServer>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

using namespace orvex::archive::rtp;
using zelt::gst::PtrGObject;
using zelt::gst::RtspProtocols;
using zelttest::MemoryStorage;
using zelttest::spinEventLoop;
using zelttest::spinUntil;

namespace {

/// Values a callback received, from whichever thread it ran on.
struct Calls
{
    void add(TimeStamp value)
    {
        std::lock_guard<std::mutex> lock(mutex);
        values.push_back(value);
    }
    std::vector<TimeStamp> get() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return values;
    }
    size_t size() const { return get().size(); }
    mutable std::mutex mutex;
    std::vector<TimeStamp> values;
};

/// A JPEG test picture over RTSP at rtsp://127.0.0.1:<port>/cam.
std::unique_ptr<zelt::gst::RtspServerImpl> makeCamera()
{
    auto server = std::make_unique<zelt::gst::RtspServerImpl>(zelt::gst::RtspServerConfig {"127.0.0.1", 0});
    PtrGObject<GstRTSPMediaFactory> factory(gst_rtsp_media_factory_new());
    gst_rtsp_media_factory_set_launch(
        factory.get(),
        "( videotestsrc is-live=true ! video/x-raw,format=I420,width=160,height=120,framerate=30/1"
        " ! jpegenc ! rtpjpegpay name=pay0 pt=26 )");
    gst_rtsp_mount_points_add_factory(server->mountpoints().get(), "/cam", factory.get());
    server->start();
    return server;
}

std::string urlOf(int port, const char* path)
{
    return "rtsp://127.0.0.1:" + std::to_string(port) + path;
}

zelt::net::StableLinkPolicySettings quickPolicy()
{
    zelt::net::StableLinkPolicySettings settings;
    settings.connectingDelay = std::chrono::milliseconds(200);
    settings.connectingTimeout = std::chrono::milliseconds(15000);
    settings.respondingTimeout = std::chrono::milliseconds(10000);
    return settings;
}

struct Recorder
{
    explicit Recorder(RtspProtocols::Protocols protocols = RtspProtocols::TCP)
        : state(std::make_shared<MemoryStorage::State>())
        , collector(std::make_unique<Collector>(
              "recorder", protocols, quickPolicy(), std::make_unique<MemoryStorage>(state),
              [this](TimeStamp t) { started.add(t); }, [this](TimeStamp t) { stopped.add(t); }))
    { }

    std::shared_ptr<MemoryStorage::State> state;
    Calls started;
    Calls stopped;
    std::unique_ptr<Collector> collector;
};

void killClients(zelt::gst::RtspServerImpl& server)
{
    gst_rtsp_server_client_filter(
        server.get(), [](GstRTSPServer*, GstRTSPClient*, gpointer) { return GST_RTSP_FILTER_REMOVE; }, nullptr);
}

class RelvoTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { gst_init(nullptr, nullptr); }
};

TEST_F(RelvoTest, CollectorStoresCapsOncePerRunAndEveryBuffer)
{
    auto camera = makeCamera();
    const int port = gst_rtsp_server_get_bound_port(camera->get());
    Recorder recorder;
    recorder.collector->setUrl(urlOf(port, "/cam").c_str());
    EXPECT_TRUE(recorder.stopped.get().empty());
    recorder.collector->start();
    ASSERT_TRUE(spinUntil([&] { return recorder.state->size() >= 30; }, 30000));

    const auto buffers = recorder.state->copy();
    {
        std::lock_guard<std::mutex> lock(recorder.state->mutex);
        EXPECT_EQ(recorder.state->calls.front(), "setCaps");
        EXPECT_EQ(recorder.state->calls.count("setCaps"), 1);
        EXPECT_EQ(recorder.state->caps.rfind("application/x-rtp", 0), 0u) << recorder.state->caps;
    }
    ASSERT_EQ(recorder.started.size(), 1u);
    EXPECT_EQ(recorder.started.get().front(), buffers.front().timestamp);
    for (const auto& buffer : buffers)
        EXPECT_GT(buffer.bytes.size(), 12u) << "an RTP packet with its header";

    // Stopped while connected: the stopped callback twice, both with the last stored second.
    recorder.collector->stop();
    const auto afterStop = recorder.state->copy();
    ASSERT_EQ(recorder.stopped.size(), 2u);
    EXPECT_EQ(recorder.stopped.get()[0], afterStop.back().timestamp);
    EXPECT_EQ(recorder.stopped.get()[1], afterStop.back().timestamp);
    spinEventLoop(500);
    EXPECT_EQ(recorder.state->size(), afterStop.size()) << "nothing stored after the stop";

    // Started again, it records a new run with its own caps and start.
    recorder.collector->start();
    ASSERT_TRUE(spinUntil([&] { return recorder.state->count("setCaps") == 2; }, 30000));
    ASSERT_TRUE(spinUntil([&] { return recorder.started.size() == 2; }, 30000));
    ASSERT_TRUE(spinUntil([&] { return recorder.state->size() > afterStop.size() + 5; }, 30000));

    // Destroyed while playing: the pipeline stops first and nothing is called afterwards.
    recorder.collector.reset();
    EXPECT_TRUE(recorder.state->destroyed);
    const int calls = recorder.state->calls.size();
    const size_t stoppedCalls = recorder.stopped.size();
    spinEventLoop(500);
    EXPECT_EQ(recorder.state->calls.size(), calls);
    EXPECT_EQ(recorder.stopped.size(), stoppedCalls);
}

TEST_F(RelvoTest, CollectorWithoutAStreamReportsNothingStored)
{
    // Nobody listens at this address: no caps, no buffer, no start; a stop reports -1.
    Recorder recorder;
    recorder.collector->setUrl("rtsp://127.0.0.1:1/none");
    recorder.collector->start();
    spinEventLoop(1000);
    recorder.collector->stop();
    EXPECT_EQ(recorder.state->calls.size(), 0);
    EXPECT_TRUE(recorder.started.get().empty());
    ASSERT_FALSE(recorder.stopped.get().empty());
    for (TimeStamp value : recorder.stopped.get())
        EXPECT_EQ(value, -1);
}

TEST_F(RelvoTest, CollectorReconnectsAfterTheStreamBreaks)
{
    auto camera = makeCamera();
    const int port = gst_rtsp_server_get_bound_port(camera->get());
    Recorder recorder;
    recorder.collector->setUrl(urlOf(port, "/cam").c_str());
    recorder.collector->start();
    ASSERT_TRUE(spinUntil([&] { return recorder.state->size() >= 10; }, 30000));
    killClients(*camera);
    ASSERT_TRUE(spinUntil([&] { return recorder.started.size() >= 2; }, 30000)) << "a new run after the break";
    const size_t before = recorder.state->size();
    ASSERT_TRUE(spinUntil([&] { return recorder.state->size() >= before + 10; }, 30000));
    EXPECT_GE(recorder.state->count("setCaps"), 2);
    recorder.collector->stop();
}

/// A storage filled with a recording of the test stream.
std::shared_ptr<MemoryStorage::State> recordSome(size_t count)
{
    auto camera = makeCamera();
    Recorder recorder;
    recorder.collector->setUrl(urlOf(gst_rtsp_server_get_bound_port(camera->get()), "/cam").c_str());
    recorder.collector->start();
    EXPECT_TRUE(spinUntil([&] { return recorder.state->size() >= count; }, 30000));
    recorder.collector->stop();
    recorder.collector.reset();
    std::lock_guard<std::mutex> lock(recorder.state->mutex);
    recorder.state->buffers.resize(std::min(count, recorder.state->buffers.size()));
    recorder.state->calls.clear();
    recorder.state->destroyed = false;
    return recorder.state;
}

struct Playback
{
    explicit Playback(std::shared_ptr<MemoryStorage::State> storageState)
        : state(std::move(storageState))
        , reproducer(std::make_unique<Reproducer>(
              "127.0.0.1", 0, "archive", std::make_unique<MemoryStorage>(state),
              [this](TimeStamp t) { started.add(t); }, [this](TimeStamp t) { stopped.add(t); }))
    {
        reproducer->start();
    }
    std::string url() const { return urlOf(reproducer->boundPort(), "/archive"); }

    std::shared_ptr<MemoryStorage::State> state;
    Calls started;
    Calls stopped;
    std::unique_ptr<Reproducer> reproducer;
};

TEST_F(RelvoTest, ReproducerPlaysARecordingBackInOrder)
{
    const auto recording = recordSome(60);
    ASSERT_EQ(recording->size(), 60u);
    const auto original = recording->copy();
    zelttest::LogCapture log(appkit::logger::SeverityLevel::Info);
    Playback playback(recording);
    playback.reproducer->seek(0);
    Recorder reader;
    reader.collector->setUrl(playback.url().c_str());

    // A GLib timeout keeps firing while the data flows: the main context never blocks.
    std::atomic<int> ticks {0};
    const guint timer = g_timeout_add(
        10,
        [](gpointer count) -> gboolean {
            ++*static_cast<std::atomic<int>*>(count);
            return G_SOURCE_CONTINUE;
        },
        &ticks);
    reader.collector->start();
    const bool complete = spinUntil([&] { return reader.state->size() >= original.size(); }, 30000);
    g_source_remove(timer);
    EXPECT_TRUE(complete) << reader.state->size();
    EXPECT_GT(ticks.load(), 10);
    ASSERT_TRUE(spinUntil([&] { return log.contains("Get new buffer size error"); }, 30000))
        << "the storage's end ends the stream";
    reader.collector->stop();

    const auto readBack = reader.state->copy();
    ASSERT_GE(readBack.size(), original.size());
    for (size_t i = 0; i < original.size(); ++i)
        EXPECT_EQ(readBack[i].bytes, original[i].bytes) << "packet " << i;
    EXPECT_EQ(playback.started.get(), std::vector<TimeStamp> {0}) << "configured at the sought position";
    {
        std::lock_guard<std::mutex> lock(playback.state->mutex);
        EXPECT_EQ(playback.state->calls.mid(0, 3), (QStringList {"getCaps", "getCaps", "seek"}));
    }
}

TEST_F(RelvoTest, ReproducerEndsTheStreamOnBadData)
{
    const auto recording = recordSome(20);
    const struct
    {
        const char* name;
        std::function<void(MemoryStorage::State&)> spoil;
        const char* line;
    } cases[] = {
        {"no caps", [](MemoryStorage::State& s) { s.caps.clear(); }, "Caps empty"},
        {"time going back", [](MemoryStorage::State& s) { s.buffers[5].presentation = s.buffers[4].presentation - 1; },
         "Segment completed. Reset connection."},
        {"size mismatch", [](MemoryStorage::State& s) { s.buffers.resize(8); }, "Get new buffer size error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto state = std::make_shared<MemoryStorage::State>();
        state->caps = recording->caps;
        state->buffers = recording->copy();
        c.spoil(*state);
        zelttest::LogCapture log(appkit::logger::SeverityLevel::Info);
        Playback playback(state);
        playback.reproducer->seek(0);
        Recorder reader;
        reader.collector->setUrl(playback.url().c_str());
        reader.collector->start();
        EXPECT_TRUE(spinUntil([&] { return log.contains(c.line); }, 30000));
        reader.collector->stop();
    }
}

TEST_F(RelvoTest, ReproducerPlayedBeforeAnySeekLoadsTheCaps)
{
    const auto recording = recordSome(20);
    zelttest::LogCapture log(appkit::logger::SeverityLevel::Error);
    Playback playback(recording);
    Recorder reader;
    reader.collector->setUrl(playback.url().c_str());
    reader.collector->start();
    EXPECT_TRUE(spinUntil([&] { return reader.state->size() >= 20; }, 30000));
    EXPECT_FALSE(log.contains("Caps empty"));
    reader.collector->stop();
}

TEST_F(RelvoTest, ReproducerDestroyedWithAClientCallsNothingLater)
{
    const auto recording = recordSome(300);
    auto playback = std::make_unique<Playback>(recording);
    playback->reproducer->seek(0);
    Recorder reader;
    reader.collector->setUrl(playback->url().c_str());
    reader.collector->start();
    ASSERT_TRUE(spinUntil([&] { return reader.state->size() >= 5; }, 30000));
    Calls* stopped = &playback->stopped;
    const size_t stoppedBefore = stopped->size();
    playback->reproducer.reset();
    EXPECT_TRUE(recording->destroyed);
    const int calls = recording->calls.size();
    EXPECT_EQ(stopped->size(), stoppedBefore);
    spinEventLoop(1000);
    EXPECT_EQ(recording->calls.size(), calls) << "the storage is not reached after destruction";
    EXPECT_EQ(stopped->size(), stoppedBefore);
    reader.collector->stop();
}

} // namespace
