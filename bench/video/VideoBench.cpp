// Frame rate, latency and CPU of the live video path. Each frame of the fake camera carries its
// production time (wall clock, ms) as a row of black and white blocks; both paths read it back
// from every frame they receive:
// - Latency / Latency_Baseline: one GstFrameProvider (time to frameReady) beside a bare pull
//   "rtspsrc latency=0 ! decodebin ! fakesink" read by a probe on the sink's pad; the counter
//   fps is the frame rate each received.
// - Cpu4 / Cpu4_Baseline: process CPU time of four providers beside four bare pulls.
// ZELT_VIDEO_BENCH_SECONDS sets the measuring time of each case (20 s by default).
#include "FakeCameraProcess.h"
#include "FakeRtspCamera.h"

#include "frontend/videoprocessing/GstFrameProvider.h"

#include <zeltgst/PtrGObject>

#include <benchmark/benchmark.h>

#include <gst/video/video.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QImage>

#include <sys/resource.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace {

using zelt::gst::PtrGObject;

int seconds()
{
    const int value = qEnvironmentVariableIntValue("ZELT_VIDEO_BENCH_SECONDS");
    return value > 0 ? value : 20;
}

QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_video";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

zelttest::FakeCameraProcess& camera()
{
    static zelttest::FakeCameraProcess process({"--size", "1920x1080", "--rate", "25", "--clock"});
    return process;
}

/// Reads the production time from a luma sample function (true for a white block).
template<typename IsWhite>
qint64 readClock(IsWhite isWhite)
{
    qint64 value = 0;
    for (int bit = 0; bit < zelttest::clockBits; ++bit)
        value = (value << 1)
            | (isWhite(bit * zelttest::clockBlock + zelttest::clockBlock / 2, zelttest::clockBlock / 2) ? 1 : 0);
    return value;
}

/// Latencies and frame count of one receiver, shared with streaming threads.
struct Tally
{
    void add(qint64 produced)
    {
        const qint64 latency = QDateTime::currentMSecsSinceEpoch() - produced;
        std::lock_guard<std::mutex> lock(mutex);
        // A misread clock row is no sample.
        if (latency < 0 || latency > 10000)
            return;
        ++frames;
        latencySum += latency;
    }

    std::mutex mutex;
    int frames = 0;
    qint64 latencySum = 0;
};

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void spin(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

struct Providers
{
    explicit Providers(int count)
    {
        const zelt::net::StableLinkPolicySettings policy {
            std::nullopt, std::chrono::milliseconds(1000), std::chrono::milliseconds(10000),
            std::chrono::milliseconds(2000), zelt::net::StableLinkPolicy::Action::Reconnect};
        for (int i = 0; i < count; ++i) {
            auto provider = std::make_unique<videoprocessing::GstFrameProvider>(
                "BenchProvider", videoprocessing::VizorsSettings(), zelt::gst::RtspProtocols::TCP, policy, nullptr);
            QObject::connect(provider->emitterSignals().get(), &videoprocessing::FrameEmitterSignals::frameReady,
                             [this](const QImage& image) {
                                 tally.add(readClock([&](int x, int y) { return qGreen(image.pixel(x, y)) > 128; }));
                             });
            provider->setUrl(camera().url());
            provider->switchToOnline();
            list.push_back(std::move(provider));
        }
    }

    Tally tally;
    std::vector<std::unique_ptr<videoprocessing::GstFrameProvider>> list;
};

GstPadProbeReturn readPulledFrame(GstPad* pad, GstPadProbeInfo* info, gpointer data)
{
    auto* tally = static_cast<Tally*>(data);
    PtrGObject<GstCaps> caps(gst_pad_get_current_caps(pad));
    GstVideoInfo videoInfo;
    if (!caps || !gst_video_info_from_caps(&videoInfo, caps.get()))
        return GST_PAD_PROBE_OK;
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &videoInfo, GST_PAD_PROBE_INFO_BUFFER(info), GST_MAP_READ))
        return GST_PAD_PROBE_OK;
    const auto* luma = static_cast<const guint8*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
    const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
    tally->add(readClock([&](int x, int y) { return luma[y * stride + x] > 128; }));
    gst_video_frame_unmap(&frame);
    return GST_PAD_PROBE_OK;
}

struct Pulls
{
    explicit Pulls(int count)
    {
        const std::string launch = "rtspsrc location=" + camera().url().toStdString()
            + " latency=0 protocols=tcp ! decodebin ! fakesink name=sink sync=false";
        for (int i = 0; i < count; ++i) {
            GError* error = nullptr;
            GstElement* pipeline = gst_parse_launch(launch.c_str(), &error);
            if (error) {
                g_error_free(error);
                continue;
            }
            PtrGObject<GstElement> sink(gst_bin_get_by_name(GST_BIN(pipeline), "sink"));
            PtrGObject<GstPad> pad(gst_element_get_static_pad(sink.get(), "sink"));
            gst_pad_add_probe(pad.get(), GST_PAD_PROBE_TYPE_BUFFER, &readPulledFrame, &tally, nullptr);
            gst_element_set_state(pipeline, GST_STATE_PLAYING);
            list.push_back(pipeline);
        }
    }

    ~Pulls()
    {
        for (GstElement* pipeline : list) {
            gst_element_set_state(pipeline, GST_STATE_NULL);
            gst_object_unref(pipeline);
        }
    }

    Tally tally;
    std::vector<GstElement*> list;
};

/// Runs \a Receivers for the measuring time after a warm-up; reports what \a cpu selects.
template<typename Receivers>
void measure(benchmark::State& state, int count, bool cpu)
{
    application();
    if (!gst_is_initialized())
        gst_init(nullptr, nullptr);
    if (camera().port() <= 0) {
        state.SkipWithError("fake-rtsp-camera did not start");
        return;
    }
    for (auto _ : state) {
        Receivers receivers(count);
        spin(3000);
        {
            std::lock_guard<std::mutex> lock(receivers.tally.mutex);
            receivers.tally.frames = 0;
            receivers.tally.latencySum = 0;
        }
        const double cpuBefore = cpuSeconds();
        spin(seconds() * 1000);
        const double cpuUsed = cpuSeconds() - cpuBefore;
        std::lock_guard<std::mutex> lock(receivers.tally.mutex);
        const double fps = receivers.tally.frames / double(seconds()) / count;
        const double latencyMs
            = receivers.tally.frames ? double(receivers.tally.latencySum) / receivers.tally.frames : 0;
        state.counters["fps"] = fps;
        state.counters["latency_ms"] = latencyMs;
        state.counters["cpu_s"] = cpuUsed;
        state.SetIterationTime(cpu ? cpuUsed : latencyMs / 1000.0);
    }
}

void Latency(benchmark::State& state)
{
    measure<Providers>(state, 1, false);
}

void Latency_Baseline(benchmark::State& state)
{
    measure<Pulls>(state, 1, false);
}

void Cpu4(benchmark::State& state)
{
    measure<Providers>(state, 4, true);
}

void Cpu4_Baseline(benchmark::State& state)
{
    measure<Pulls>(state, 4, true);
}

} // namespace

BENCHMARK(Latency)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Latency_Baseline)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Cpu4)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Cpu4_Baseline)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
