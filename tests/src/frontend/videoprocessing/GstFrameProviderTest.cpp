#include "frontend/videoprocessing/GstFrameProvider.h"
#include "frontend/cameras/CameraStreamImpl.h"

#include "EventLoop.h"
#include "FakeCameraProcess.h"
#include "LogCapture.h"
#include "PipelineMessageHook.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <random>
#include <thread>

using videoprocessing::FrameEmitterSignals;
using videoprocessing::GstFrameProvider;
using zelt::net::StableLinkState;
using zelttest::FakeCameraProcess;
using namespace std::chrono_literals;

namespace {

/// Retries quickly so that the reconnect cases stay short.
zelt::net::StableLinkPolicySettings shortPolicy()
{
    return {std::nullopt, 200ms, 10000ms, 1500ms, zelt::net::StableLinkPolicy::Action::Reconnect};
}

/// Waits for the stream as long as it takes and never reconnects: a camera that encodes large
/// frames on a loaded machine may take longer to start and between frames than shortPolicy()
/// allows, and a reconnect would start its stream anew.
zelt::net::StableLinkPolicySettings patientPolicy()
{
    return {std::nullopt, 200ms, std::nullopt, std::nullopt, zelt::net::StableLinkPolicy::Action::Reconnect};
}

/// A provider with the frames it handed out and the link states it reported.
struct Player
{
    explicit Player(const QString& url = QString(), const videoprocessing::VizorsSettings& settings = {},
                    const zelt::net::StableLinkPolicySettings& policy = shortPolicy())
        : provider(QStringLiteral("TestProvider"), settings, zelt::gst::RtspProtocols::TCP, policy, nullptr)
    {
        QObject::connect(provider.emitterSignals().get(), &FrameEmitterSignals::frameReady,
                         [this](const QImage& image) {
                             events.push_back("frame");
                             last = image;
                             ++frames;
                         });
        QObject::connect(provider.emitterSignals().get(), &FrameEmitterSignals::frameSizeChanged,
                         [this](const QSize& size) { events.push_back("size " + std::to_string(size.width())); });
        QObject::connect(provider.linkSignals().get(), &zelt::net::StableLinkSignals::linkStateChanged,
                         [this](const StableLinkState& state) { states.push_back(state); });
        if (!url.isEmpty())
            provider.setUrl(url);
    }

    bool waitFrames(int count, int timeoutMs = 30000)
    {
        const int target = frames + count;
        return zelttest::spinUntil([&] { return frames >= target; }, timeoutMs);
    }

    bool waitState(StableLinkState state, int timeoutMs = 30000)
    {
        return zelttest::spinUntil([&] { return provider.linkState() == state; }, timeoutMs);
    }

    std::vector<std::string> events;
    std::vector<StableLinkState> states;
    QImage last;
    int frames = 0;
    // Last: its destruction still reports link states into the members above.
    GstFrameProvider provider;
};

bool near(QRgb pixel, QColor expected, int tolerance = 64)
{
    return std::abs(qRed(pixel) - expected.red()) <= tolerance
        && std::abs(qGreen(pixel) - expected.green()) <= tolerance
        && std::abs(qBlue(pixel) - expected.blue()) <= tolerance;
}

/// The client connections \a camera has open now; -1 when it did not answer.
int openConnections(FakeCameraProcess& camera)
{
    int open = -1;
    return camera.clients(&open) ? open : -1;
}

/// A camera that shows one colour all over, ten frames a second.
QStringList colouredCamera(const QColor& colour)
{
    return {"--size", "160x90", "--rate", "10", "--block", "0,0,160,90", "--color", colour.name()};
}

/// A retry long after the attempt, so that whatever the test does meets the link waiting for it.
zelt::net::StableLinkPolicySettings distantRetryPolicy()
{
    return {std::nullopt, 60000ms, 10000ms, std::nullopt, zelt::net::StableLinkPolicy::Action::Reconnect};
}

/// A camera of one colour and a provider that plays it throughout, whose frames and reports time
/// what happens to the camera meanwhile.
struct WitnessedCamera
{
    explicit WitnessedCamera(const QColor& colour)
        : camera(colouredCamera(colour))
        , witness(camera.url())
    {
        witness.provider.switchToOnline();
    }

    /// The camera serves and the witness plays it.
    bool playing() { return camera.port() > 0 && witness.waitFrames(3); }

    FakeCameraProcess camera;
    Player witness;
};

/// Brings \a player's link to its wait for a retry while its pipeline plays on: the link
/// connects, is restarted as a stream restarts a link whose address changed, and a late
/// interruption report that the link takes for the new run's (the provider's own report, as
/// the link hears it) ends the new attempt while its pipeline goes on to play.
::testing::AssertionResult playsWhileItsLinkWaitsForARetry(Player& player)
{
    player.provider.switchToOnline();
    if (!player.waitState(StableLinkState::CONNECTED))
        return ::testing::AssertionFailure() << "the link never connected";
    player.provider.switchToOffline();
    if (!player.waitState(StableLinkState::OFFLINE))
        return ::testing::AssertionFailure() << "the link never went offline";
    const size_t reports = player.states.size();
    player.provider.switchToOnline();
    emit player.provider.playingInterrupted();
    if (!player.waitFrames(5))
        return ::testing::AssertionFailure() << "the pipeline does not play while its link waits";
    // Only the restart's CONNECTING: a link that took the pipeline's start would be CONNECTED.
    const std::vector<StableLinkState> since(player.states.begin() + long(reports), player.states.end());
    if (player.provider.linkState() != StableLinkState::CONNECTING
        || since != std::vector<StableLinkState> {StableLinkState::CONNECTING})
        return ::testing::AssertionFailure()
            << "the link does not wait for its retry: it reported " << since.size() << " states since its restart";
    return ::testing::AssertionSuccess();
}

} // namespace

class GstFrameProviderTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!gst_is_initialized())
            gst_init(nullptr, nullptr);
    }
};

TEST_F(GstFrameProviderTest, PlaysReportsSizeFirstCountsFpsAndStops)
{
    FakeCameraProcess camera({"--size", "320x180"});
    ASSERT_GT(camera.port(), 0);
    Player player(camera.url());
    EXPECT_EQ(player.provider.frameSize(), QSize(-1, -1));
    EXPECT_EQ(player.provider.fps(), 0);
    EXPECT_EQ(player.provider.url(), camera.url());

    player.provider.switchToOnline();
    ASSERT_TRUE(player.waitFrames(40));
    EXPECT_EQ(player.provider.linkState(), StableLinkState::CONNECTED);
    ASSERT_GE(player.events.size(), 2u);
    EXPECT_EQ(player.events[0], "size 320");
    EXPECT_EQ(std::count(player.events.begin(), player.events.end(), "size 320"), 1);
    EXPECT_EQ(player.provider.frameSize(), QSize(320, 180));
    EXPECT_EQ(player.last.format(), QImage::Format_RGB32);
    EXPECT_GT(player.provider.fps(), 5);

    // A new address while playing restarts nothing: frames go on and the link state stays.
    const auto statesBefore = player.states.size();
    player.provider.setUrl(QStringLiteral("rtsp://127.0.0.1:1/elsewhere"));
    EXPECT_EQ(player.provider.url(), "rtsp://127.0.0.1:1/elsewhere");
    ASSERT_TRUE(player.waitFrames(10));
    EXPECT_EQ(player.states.size(), statesBefore);

    player.provider.switchToOffline();
    ASSERT_TRUE(player.waitState(StableLinkState::OFFLINE));
    EXPECT_EQ(player.provider.fps(), 0);
    EXPECT_EQ(player.provider.frameSize(), QSize(320, 180));
}

TEST_F(GstFrameProviderTest, ReconnectsAfterRefuseDropAndStall)
{
    FakeCameraProcess camera;
    ASSERT_GT(camera.port(), 0);
    ASSERT_TRUE(camera.command("refuse"));
    Player player(camera.url());
    player.provider.switchToOnline();
    zelttest::spinEventLoop(1500);
    EXPECT_NE(player.provider.linkState(), StableLinkState::CONNECTED);
    EXPECT_EQ(player.frames, 0);

    ASSERT_TRUE(camera.command("accept"));
    ASSERT_TRUE(player.waitFrames(5));

    ASSERT_TRUE(camera.command("drop"));
    ASSERT_TRUE(zelttest::spinUntil(
        [&] { return std::count(player.states.begin(), player.states.end(), StableLinkState::CONNECTED) >= 2; },
        30000));
    ASSERT_TRUE(player.waitFrames(5));

    // Frames stop but the session stays: the silence is noticed and the link reconnected.
    ASSERT_TRUE(camera.command("stall"));
    ASSERT_TRUE(zelttest::spinUntil([&] { return player.provider.linkState() != StableLinkState::CONNECTED; }, 30000));
    ASSERT_TRUE(camera.command("resume"));
    ASSERT_TRUE(player.waitFrames(5));
    EXPECT_EQ(player.provider.linkState(), StableLinkState::CONNECTED);
}

TEST_F(GstFrameProviderTest, ABlockedGuiThreadGetsOneFrameNotABacklog)
{
    FakeCameraProcess camera({"--size", "320x180", "--rate", "30"});
    ASSERT_GT(camera.port(), 0);
    Player player(camera.url());
    player.provider.switchToOnline();
    ASSERT_TRUE(player.waitFrames(5));
    const int before = player.frames;
    std::this_thread::sleep_for(2s);
    QCoreApplication::sendPostedEvents();
    EXPECT_LE(player.frames - before, 2) << "frames queued while the thread was blocked";
    EXPECT_GE(player.frames - before, 1);
}

// Run by NoPluginsNeitherAbortsNorGoesOnline in a child without any GStreamer plug-in.
TEST_F(GstFrameProviderTest, ChildWithoutPlugins)
{
    if (qEnvironmentVariableIsEmpty("ZELT_NO_PLUGINS_CHILD"))
        GTEST_SKIP() << "runs only as the child of NoPluginsNeitherAbortsNorGoesOnline";
    zelttest::LogCapture log;
    Player player(QStringLiteral("rtsp://127.0.0.1:1/none"));
    EXPECT_TRUE(log.contains("Failed to create element 'Source' of factory 'rtspsrc'"));
    player.provider.switchToOnline();
    zelttest::spinEventLoop(500);
    EXPECT_EQ(player.provider.linkState(), StableLinkState::OFFLINE);
    EXPECT_TRUE(player.states.empty());
}


TEST_F(GstFrameProviderTest, AnAudioStreamAnnouncedFirstLeavesTheVideoPlaying)
{
    FakeCameraProcess camera({"--size", "320x180", "--audio-first"});
    ASSERT_GT(camera.port(), 0);
    Player player(camera.url());
    player.provider.switchToOnline();
    ASSERT_TRUE(player.waitFrames(10));
    EXPECT_EQ(player.provider.linkState(), StableLinkState::CONNECTED);
    EXPECT_EQ(player.provider.frameSize(), QSize(320, 180));
    ASSERT_FALSE(player.events.empty());
    EXPECT_EQ(player.events[0], "size 320");
}

namespace {

/// Runs this program's test \a test alone in a child with \a extra added to the environment;
/// returns the child's output after checking that it ran and passed.
QString runChild(const char* test, const std::vector<std::pair<QString, QString>>& extra)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : extra)
        environment.insert(name, value);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=GstFrameProviderTest.") + QString::fromLatin1(test)});
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        ADD_FAILURE() << test << " did not end in time";
    }
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    return output;
}

} // namespace

TEST_F(GstFrameProviderTest, DrawsTheRecordedBoxAndItsInsetAt1080p)
{
    const QColor green(0, 255, 0);
    struct Case
    {
        const char* name;
        QStringList extra;
        bool drawn;
    };
    const std::vector<Case> cases {
        {"matching record", {}, true},
        {"record one later", {"--record-offset", "1"}, false},
        {"short element", {"--short-element"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCameraProcess camera(QStringList {"--size", "1920x1080", "--rate", "10", "--block", "100,50,40,30",
                                              "--color", "#00ff00", "--record"}
                                 + c.extra);
        ASSERT_GT(camera.port(), 0);
        // One stream from start to end: a stream started anew sends its records with timestamps
        // from the start again, which the provider, keeping the records of the stream before,
        // matches to no frame for a while.
        Player player(camera.url(), {}, patientPolicy());
        player.provider.switchToOnline();
        // Later frames are past the encoder's first, blurrier pictures.
        ASSERT_TRUE(player.waitFrames(4, 60000));
        const QImage frame = player.last;
        ASSERT_EQ(frame.size(), QSize(1920, 1080));
        const QColor white(255, 255, 255);
        const QColor black(0, 0, 0);
        // The inset: 384 x 288 at (1439, 737), the block's colour when drawn, black otherwise.
        EXPECT_TRUE(near(frame.pixel(1439 + 192, 737 + 144), c.drawn ? green : black))
            << std::hex << frame.pixel(1439 + 192, 737 + 144);
        // The outline on columns 100 to 139 and rows 50 to 79.
        for (const QPoint corner : {QPoint(100, 50), QPoint(139, 50), QPoint(100, 79), QPoint(139, 79)}) {
            EXPECT_EQ(frame.pixel(corner) == qRgb(255, 255, 255), c.drawn)
                << corner.x() << "," << corner.y() << " " << std::hex << frame.pixel(corner);
        }
        EXPECT_TRUE(near(frame.pixel(120, 65), green));
        EXPECT_FALSE(near(frame.pixel(98, 48), white, 60));
    }
}

TEST_F(GstFrameProviderTest, NoPluginsNeitherAbortsNorGoesOnline)
{
    QTemporaryDir dir;
    runChild("ChildWithoutPlugins", {{"ZELT_NO_PLUGINS_CHILD", "1"},
                                     {"GST_PLUGIN_SYSTEM_PATH_1_0", dir.path()},
                                     {"GST_PLUGIN_SYSTEM_PATH", dir.path()},
                                     {"GST_PLUGIN_PATH", dir.path()},
                                     {"GST_PLUGIN_PATH_1_0", dir.path()},
                                     {"GST_REGISTRY_1_0", dir.filePath("registry.bin")},
                                     {"GST_REGISTRY", dir.filePath("registry.bin")}});
}

namespace {

int entries(const char* directory)
{
    return QDir(QString::fromLatin1(directory)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size();
}

} // namespace

TEST_F(GstFrameProviderTest, ThreadsAndDescriptorsReturnAfterManyCycles)
{
    FakeCameraProcess camera({"--size", "160x90"});
    ASSERT_GT(camera.port(), 0);
    const auto cycle = [&](Player& player) {
        player.provider.switchToOnline();
        ASSERT_TRUE(player.waitFrames(3));
        player.provider.switchToOffline();
        ASSERT_TRUE(player.waitState(StableLinkState::OFFLINE));
    };
    {
        // GStreamer's own thread pools and plug-ins settle with the first provider.
        Player warmUp(camera.url());
        cycle(warmUp);
    }
    zelttest::spinEventLoop(500);
    const int threads = entries("/proc/self/task");
    const int descriptors = entries("/proc/self/fd");
    {
        Player player(camera.url());
        for (int i = 0; i < 8; ++i)
            cycle(player);
    }
    // Pool threads may linger briefly after their task.
    ASSERT_TRUE(zelttest::spinUntil([&] { return entries("/proc/self/task") <= threads + 2; }, 15000))
        << entries("/proc/self/task") << " threads, " << threads << " before";
    EXPECT_LE(entries("/proc/self/fd"), descriptors + 2);
}

// Run by ManyCyclesLeaveNoGStreamerObjectAlive in a child under GStreamer's leaks tracer: the
// tracer reports every object still alive when GStreamer is deinitialised.
TEST_F(GstFrameProviderTest, ChildCyclingUnderTheLeaksTracer)
{
    const QString url = qEnvironmentVariable("ZELT_LEAKS_CHILD_URL");
    if (url.isEmpty())
        GTEST_SKIP() << "runs only as the child of ManyCyclesLeaveNoGStreamerObjectAlive";
    bool tracing = false;
    GList* tracers = gst_tracing_get_active_tracers();
    for (GList* tracer = tracers; tracer; tracer = tracer->next)
        tracing = tracing || g_str_equal(G_OBJECT_TYPE_NAME(tracer->data), "GstLeaksTracer");
    g_list_free_full(tracers, gst_object_unref);
    ASSERT_TRUE(tracing) << "the leaks tracer is not active";
    {
        Player player(url);
        for (int i = 0; i < 6; ++i) {
            player.provider.switchToOnline();
            ASSERT_TRUE(player.waitFrames(3));
            player.provider.switchToOffline();
            ASSERT_TRUE(player.waitState(StableLinkState::OFFLINE));
        }
        // A last start that the destruction itself has to end.
        player.provider.switchToOnline();
        ASSERT_TRUE(player.waitFrames(2));
    }
    zelttest::spinEventLoop(300);
    gst_deinit();
}

TEST_F(GstFrameProviderTest, ManyCyclesLeaveNoGStreamerObjectAlive)
{
    FakeCameraProcess camera({"--size", "160x90"});
    ASSERT_GT(camera.port(), 0);
    const QString output = runChild("ChildCyclingUnderTheLeaksTracer", {{"ZELT_LEAKS_CHILD_URL", camera.url()},
                                                                        {"GST_TRACERS", "leaks"},
                                                                        {"GST_DEBUG", "GST_TRACER:7"},
                                                                        {"GST_DEBUG_NO_COLOR", "1"}});
    // A leaked object is one "object-alive" record (the tracer's format lines carry "%s").
    EXPECT_FALSE(output.contains(QRegularExpression(QStringLiteral(R"(object-alive, type-name=\(string\)[^%])"))))
        << output.toStdString();
    EXPECT_FALSE(output.contains("Leaks detected")) << output.toStdString();
}

// Run by BusErrorsAreLoggedOnceAMinuteForAllProviders in a child of its own.
TEST_F(GstFrameProviderTest, ChildLogsBusErrorsOnceAMinute)
{
    if (qEnvironmentVariableIsEmpty("ZELT_BUS_ERRORS_CHILD"))
        GTEST_SKIP() << "runs only as the child of BusErrorsAreLoggedOnceAMinuteForAllProviders";
    zelttest::LogCapture log;
    Player first(QStringLiteral("rtsp://127.0.0.1:1/none"));
    Player second(QStringLiteral("rtsp://127.0.0.1:2/none"));
    first.provider.switchToOnline();
    second.provider.switchToOnline();
    // Several failed attempts of each, every one interrupting its link.
    ASSERT_TRUE(zelttest::spinUntil(
        [&] {
            return std::count(first.states.begin(), first.states.end(), StableLinkState::CONNECTING) >= 3
                && std::count(second.states.begin(), second.states.end(), StableLinkState::CONNECTING) >= 3;
        },
        30000));
    int errors = 0;
    int debugging = 0;
    for (const std::string& message : log.messages()) {
        errors += message.rfind("Error received from element", 0) == 0;
        debugging += message.rfind("Debugging information: ", 0) == 0;
    }
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(debugging, 1);
    EXPECT_EQ(first.frames + second.frames, 0);
}

// The once-a-minute limit of the bus errors holds for the whole process, so a provider of an
// earlier test in the same process may have used this minute's line: the providers run in a
// process that has logged nothing before.
TEST_F(GstFrameProviderTest, BusErrorsAreLoggedOnceAMinuteForAllProviders)
{
    runChild("ChildLogsBusErrorsOnceAMinute", {{"ZELT_BUS_ERRORS_CHILD", "1"}});
}

namespace {

/// Watches every address an RTSP source takes, through GStreamer's debug log of the source, and
/// counts those it takes while it is not stopped: its streaming threads read the address while it
/// runs. The log's usual output is held back meanwhile.
class SourceAddressWatch
{
public:
    SourceAddressWatch()
    {
        gst_debug_remove_log_function(gst_debug_log_default);
        gst_debug_add_log_function(&SourceAddressWatch::log, this, nullptr);
        gst_debug_set_threshold_for_name("rtspsrc", GST_LEVEL_DEBUG);
    }
    ~SourceAddressWatch()
    {
        gst_debug_unset_threshold_for_name("rtspsrc");
        gst_debug_remove_log_function(&SourceAddressWatch::log);
        gst_debug_add_log_function(gst_debug_log_default, nullptr, nullptr);
    }

    int taken() const { return m_taken; }
    int takenWhileRunning() const { return m_takenWhileRunning; }

private:
    static void log(GstDebugCategory* category, GstDebugLevel, const gchar*, const gchar* function, gint,
                    GObject* object, GstDebugMessage* message, gpointer data)
    {
        if (!object || std::strcmp(gst_debug_category_get_name(category), "rtspsrc") != 0
            || std::strcmp(function, "gst_rtspsrc_uri_set_uri") != 0
            || std::strcmp(gst_debug_message_get(message), "parsing URI") != 0)
            return;
        auto* watch = static_cast<SourceAddressWatch*>(data);
        ++watch->m_taken;
        GstElement* source = GST_ELEMENT(object);
        if (GST_STATE(source) != GST_STATE_NULL || GST_STATE_PENDING(source) != GST_STATE_VOID_PENDING)
            ++watch->m_takenWhileRunning;
    }

    std::atomic<int> m_taken {0};
    std::atomic<int> m_takenWhileRunning {0};
};

} // namespace

/// Addresses changed while links start, connect, fail and stop, as a stream does when its
/// addresses are edited: no source takes an address while it runs (its threads read the one it
/// has, and a new one written then frees it under them), and the address given last is the one
/// each provider plays once it starts again.
TEST_F(GstFrameProviderTest, AnAddressReachesTheSourceOnlyWhileItIsStopped)
{
    FakeCameraProcess camera({"--size", "160x90"});
    ASSERT_GT(camera.port(), 0);
    const QString addresses[] = {
        QString(),
        QStringLiteral("rtsp://127.0.0.1:1/refused"),
        QStringLiteral("rtsp://admin:p*ss@127.0.0.1:1/refused"),
        QStringLiteral("admin:s3cr*t@127.0.0.1:1/camera"),
        QStringLiteral("rtsp://"),
        camera.url(),
    };
    SourceAddressWatch watch;
    std::vector<std::unique_ptr<Player>> players;
    for (int i = 0; i < 3; ++i)
        players.push_back(std::make_unique<Player>(addresses[1]));
    std::mt19937 random {20261223};
    const auto pick = [&random](int count) { return int(random() % unsigned(count)); };
    for (int step = 0; step < 600; ++step) {
        GstFrameProvider& provider = players[size_t(pick(int(players.size())))]->provider;
        const QString address = addresses[pick(int(std::size(addresses)))];
        switch (pick(4)) {
        case 0: // a preview: the address, then online unless there is none
            provider.setUrl(address);
            if (address.isEmpty())
                provider.switchToOffline();
            else
                provider.switchToOnline();
            break;
        case 1: // a full-size picture restarted on its new address
            provider.switchToOffline();
            provider.setUrl(address);
            provider.switchToOnline();
            break;
        case 2:
            provider.setUrl(address);
            break;
        default:
            provider.switchToOffline();
            break;
        }
        zelttest::spinEventLoop(pick(4));
    }
    for (auto& player : players) {
        player->provider.setUrl(camera.url());
        player->provider.switchToOnline();
    }
    for (auto& player : players)
        EXPECT_TRUE(player->waitFrames(3)) << "plays the address given last";
    EXPECT_GT(watch.taken(), 0) << "the watch sees the addresses the sources take";
    EXPECT_EQ(watch.takenWhileRunning(), 0) << "of " << watch.taken() << " addresses taken";
}

/// A report of an earlier run that reaches the link controller late (the failure of an attempt,
/// queued before the link was restarted on a new address) ends the new run's attempt while its
/// pipeline goes on starting. The retry, or a restart on yet another address made meanwhile, is
/// a new run on the current address: it reports its start and plays that address, where asking
/// the still playing pipeline for PLAYING again reported nothing until the connecting time-out
/// and left the old address playing.
TEST_F(GstFrameProviderTest, ARetryAfterALateReportOfAnEarlierRunPlaysTheCurrentAddress)
{
    const QColor red(255, 0, 0);
    const QColor green(0, 255, 0);
    const QColor blue(0, 0, 255);
    const char* const stateNames[] = {"OFFLINE", "DISCONNECTED", "CONNECTING", "CONNECTED"};
    FakeCameraProcess first(colouredCamera(red));
    FakeCameraProcess second(colouredCamera(green));
    FakeCameraProcess third(colouredCamera(blue));
    ASSERT_GT(first.port(), 0);
    ASSERT_GT(second.port(), 0);
    ASSERT_GT(third.port(), 0);
    // The retry waits long enough for the pipeline to play meanwhile; an attempt gives up after
    // 10 s.
    const zelt::net::StableLinkPolicySettings policy {std::nullopt, 1500ms, 10000ms, std::nullopt,
                                                      zelt::net::StableLinkPolicy::Action::Reconnect};
    struct Case
    {
        const char* name;
        /// Restarts the link on the third camera while it waits for its retry.
        bool restartMeanwhile;
    };
    for (const Case c : {Case {"the retry", false}, Case {"a restart meanwhile", true}}) {
        SCOPED_TRACE(c.name);
        Player player(first.url(), {}, policy);
        const auto shows
            = [&](const QColor& colour) { return !player.last.isNull() && near(player.last.pixel(80, 45), colour); };
        player.provider.switchToOnline();
        ASSERT_TRUE(zelttest::spinUntil(
            [&] { return shows(red) && player.provider.linkState() == StableLinkState::CONNECTED; }, 30000));

        // Restarted on the second camera, as a stream restarts a link whose address changed.
        player.provider.switchToOffline();
        ASSERT_TRUE(player.waitState(StableLinkState::OFFLINE));
        player.provider.setUrl(second.url());
        player.provider.switchToOnline();
        // The late report of the run before.
        emit player.provider.playingInterrupted();
        ASSERT_TRUE(zelttest::spinUntil(
            [&] { return std::count(player.states.begin(), player.states.end(), StableLinkState::CONNECTING) >= 2; },
            10000))
            << "the attempt ended and waits for its retry";
        ASSERT_TRUE(zelttest::spinUntil([&] { return shows(green); }, 30000)) << "the pipeline plays meanwhile";
        EXPECT_NE(player.provider.linkState(), StableLinkState::CONNECTED);

        const QColor expected = c.restartMeanwhile ? blue : green;
        if (c.restartMeanwhile) {
            player.provider.switchToOffline();
            player.provider.setUrl(third.url());
            player.provider.switchToOnline();
        }
        QElapsedTimer clock;
        clock.start();
        const int frames = player.frames;
        EXPECT_TRUE(zelttest::spinUntil(
            [&] {
                return player.provider.linkState() == StableLinkState::CONNECTED && player.frames > frames
                    && shows(expected);
            },
            6000))
            << "after " << clock.elapsed() << " ms the link is " << stateNames[int(player.provider.linkState())]
            << " and shows " << QColor(player.last.pixel(80, 45)).name().toStdString();
    }
}

/// A link restarted on another camera at the moment its pipeline learnt that its attempt failed,
/// before that failure reached the link (as a site that reconfigures a camera sends the camera's
/// drop and its new address together), and the provider destroyed while the new camera's
/// picture plays, as a removed device destroys its streams: the camera keeps no connection from
/// it, and the camera's end reaches nothing of it. The late failure had ended the new run's
/// attempt while its pipeline went on to play, the destruction released that playing pipeline
/// with its bus handler and probes still calling into the freed provider, the camera kept the
/// connection, and the camera's end crashed the client.
TEST_F(GstFrameProviderTest, AProviderDestroyedWhileItsPipelinePlaysLeavesNothingThatCallsIntoIt)
{
    FakeCameraProcess down(colouredCamera(QColor(255, 0, 0)));
    FakeCameraProcess up(colouredCamera(QColor(0, 255, 0)));
    ASSERT_GT(down.port(), 0);
    ASSERT_GT(up.port(), 0);
    ASSERT_TRUE(down.command("refuse"));
    // Plays the camera that is up from before the destruction until after the camera's end.
    Player witness(up.url());
    witness.provider.switchToOnline();
    ASSERT_TRUE(witness.waitFrames(3));

    auto player = std::make_unique<Player>(down.url(), videoprocessing::VizorsSettings {}, distantRetryPolicy());
    GstFrameProvider& provider = player->provider;
    QObject turns;
    zelttest::PipelineMessageHook hook;
    hook.arm(zelttest::PipelineMessageHook::failing(down.url()), zelttest::PipelineMessageHook::When::AfterItsHandler,
             &turns, [&] {
                 provider.switchToOffline();
                 provider.setUrl(up.url());
                 provider.switchToOnline();
             });
    provider.switchToOnline();
    ASSERT_TRUE(zelttest::spinUntil([&] { return hook.fired(); }, 20000)) << "the attempt on the refusing camera";
    const auto green = [&] { return !player->last.isNull() && near(player->last.pixel(80, 45), QColor(0, 255, 0)); };
    ASSERT_TRUE(zelttest::spinUntil([&] { return green() && openConnections(up) == 2; }, 20000))
        << "the provider plays the camera that is up; it has " << openConnections(up) << " connections";
    const StableLinkState before = provider.linkState();
    const char* const stateNames[] = {"OFFLINE", "DISCONNECTED", "CONNECTING", "CONNECTED"};
    std::cout << "the link is " << stateNames[int(before)] << " while its pipeline plays\n";

    player.reset();
    EXPECT_TRUE(zelttest::spinUntil([&] { return openConnections(up) == 1; }, 10000))
        << "the camera has " << openConnections(up) << " connections, the witness's and "
        << "the destroyed provider's";

    // The camera's end reaches every pipeline that still plays it, as it reaches the witness's.
    const size_t reports = witness.states.size();
    ASSERT_TRUE(up.command("drop"));
    ASSERT_TRUE(zelttest::spinUntil(
        [&] {
            return std::find(witness.states.begin() + long(reports), witness.states.end(), StableLinkState::CONNECTED)
                != witness.states.end();
        },
        30000))
        << "the witness learns of the camera's end and plays again";
    EXPECT_EQ(openConnections(up), 1);
}

/// A provider deleted while its pipeline plays and its link waits for a retry, as a removed
/// device's stream deletes its providers, with no stop before: the camera loses the
/// provider's connection, and the camera's end and restart reach nothing of the provider.
/// The link's switch offline from its wait stops nothing by itself: were the pipeline neither
/// stopped as the link went offline nor by the destruction, it would be released playing, its
/// probes and bus handler calling into the freed provider.
TEST_F(GstFrameProviderTest, AProviderDeletedWhileItsPipelinePlaysLetsGoOfItsCameraAndOutlivesItsEnd)
{
    WitnessedCamera witnessed(QColor(0, 255, 0));
    ASSERT_TRUE(witnessed.playing());
    FakeCameraProcess& camera = witnessed.camera;
    Player& witness = witnessed.witness;

    auto player = std::make_unique<Player>(camera.url(), videoprocessing::VizorsSettings {}, distantRetryPolicy());
    ASSERT_TRUE(playsWhileItsLinkWaitsForARetry(*player));
    ASSERT_TRUE(zelttest::spinUntil([&] { return openConnections(camera) == 2; }, 10000))
        << "the camera has " << openConnections(camera) << " connections, not the witness's and the provider's";

    // Whatever the provider or its signal objects hand out once it is deleted.
    bool deleted = false;
    int heardAfter = 0;
    QObject listener;
    QObject::connect(player->provider.emitterSignals().get(), &FrameEmitterSignals::frameReady, &listener,
                     [&] { heardAfter += deleted; });
    QObject::connect(player->provider.linkSignals().get(), &zelt::net::StableLinkSignals::linkStateChanged, &listener,
                     [&] { heardAfter += deleted; });
    player.reset();
    deleted = true;
    EXPECT_TRUE(zelttest::spinUntil([&] { return openConnections(camera) == 1; }, 10000))
        << "the camera has " << openConnections(camera) << " connections, the witness's and the deleted provider's";

    // The camera ends every session and takes none, then serves again.
    const size_t reports = witness.states.size();
    ASSERT_TRUE(camera.command("refuse"));
    ASSERT_TRUE(camera.command("drop"));
    ASSERT_TRUE(zelttest::spinUntil([&] { return witness.provider.linkState() != StableLinkState::CONNECTED; }, 30000))
        << "the witness learns of the camera's end";
    ASSERT_TRUE(camera.command("accept"));
    ASSERT_TRUE(zelttest::spinUntil(
        [&] {
            return std::count(witness.states.begin() + long(reports), witness.states.end(), StableLinkState::CONNECTED)
                > 0;
        },
        30000))
        << "the witness plays the restarted camera";
    ASSERT_TRUE(witness.waitFrames(5));
    EXPECT_EQ(openConnections(camera), 1);
    EXPECT_EQ(heardAfter, 0);
}

/// A link switched offline by its stream while its pipeline plays and the link waits for a
/// retry, in each way a stream switches one off: once OFFLINE, no pipeline plays, the camera
/// loses the provider's connection and no frame is handed out. The way from the wait to
/// offline stops nothing by itself: the pipeline played on, connected, handing out frames.
TEST_F(GstFrameProviderTest, ALinkSwitchedOfflineWhileItWaitsForARetryStopsItsPipeline)
{
    WitnessedCamera witnessed(QColor(0, 0, 255));
    ASSERT_TRUE(witnessed.playing());
    FakeCameraProcess& camera = witnessed.camera;
    Player& witness = witnessed.witness;

    struct Case
    {
        const char* name;
        std::function<void(oculon::ProviderLink&)> switchOff;
    };
    const Case cases[] = {
        {"its address emptied", [](oculon::ProviderLink& link) { link.setUrl(QString(), true); }},
        {"a new address while its picture is not asked for",
         [](oculon::ProviderLink& link) { link.setUrl(QStringLiteral("rtsp://127.0.0.1:1/elsewhere"), false); }},
        {"its picture given up, or its stream switched off", [](oculon::ProviderLink& link) { link.stop(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player player(camera.url(), {}, distantRetryPolicy());
        oculon::ProviderLink link(&player.provider);
        QObject::connect(player.provider.linkSignals().get(), &zelt::net::StableLinkSignals::linkStateChanged,
                         [&link](const StableLinkState& state) { link.stateReported(state); });
        ASSERT_TRUE(playsWhileItsLinkWaitsForARetry(player));
        ASSERT_TRUE(zelttest::spinUntil([&] { return openConnections(camera) == 2; }, 10000))
            << "the camera has " << openConnections(camera) << " connections";

        c.switchOff(link);
        ASSERT_EQ(player.provider.linkState(), StableLinkState::OFFLINE);
        const int frames = player.frames;
        EXPECT_TRUE(zelttest::spinUntil([&] { return openConnections(camera) == 1; }, 10000))
            << "the camera has " << openConnections(camera) << " connections, the witness's and the offline link's";
        // A second of the camera's frames, as the witness receives them.
        ASSERT_TRUE(witness.waitFrames(10));
        EXPECT_EQ(player.frames, frames) << "frames handed out while offline";
        EXPECT_EQ(openConnections(camera), 1);
        EXPECT_EQ(player.provider.linkState(), StableLinkState::OFFLINE);
    }
}
