// A stream's addresses changed while its pictures play, through the program's camera objects and
// GStreamer frame providers, against three fake RTSP cameras, each of its own colour and in a
// process of its own. Addresses come as the stream page writes them (through the stream's QML
// adapter) and as settings synchronisation writes them (into the device record, which the camera
// mirrors into its streams); the full-size picture is asked for as the camera window asks for it.
#include "EventLoop.h"
#include "FakeCameraProcess.h"
#include "LogCapture.h"
#include "PipelineMessageHook.h"

#include "core/devices/DeviceManager.h"
#include "frontend/cameras/CameraQml.h"
#include "frontend/cameras/CameraStreamImpl.h"
#include "frontend/cameras/CameraStreamQml.h"
#include "frontend/cameras/CamerasHelper.h"
#include "frontend/videoprocessing/CameraSource.h"

#include <QAbstractVideoSurface>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QVideoFrame>
#include <QVideoSurfaceFormat>

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <iostream>
#include <memory>
#include <random>

using oculon::CameraStreamImpl;
using videoprocessing::FrameEmitterSignals;
using videoprocessing::FrameProvider;
using zelt::net::StableLinkState;
using zelttest::FakeCameraProcess;

// Named, not anonymous: the fixture below holds these types.
namespace streamaddresses {

constexpr int cameraCount = 3;
const QColor colours[cameraCount] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)};
const char* const colourNames[cameraCount] = {"red", "green", "blue"};

/// The camera whose colour \a image shows in its middle, or -1.
int cameraIn(const QImage& image)
{
    if (image.isNull())
        return -1;
    const QRgb pixel = image.pixel(image.width() / 2, image.height() / 2);
    for (int i = 0; i < cameraCount; ++i) {
        if (std::abs(qRed(pixel) - colours[i].red()) <= 80 && std::abs(qGreen(pixel) - colours[i].green()) <= 80
            && std::abs(qBlue(pixel) - colours[i].blue()) <= 80)
            return i;
    }
    return -1;
}

QString cameraName(int camera)
{
    return camera >= 0 ? QString::fromLatin1(colourNames[camera]) : QStringLiteral("no camera");
}

class NoCameraClient : public oculon::BackendCameraClient
{
public:
    void setCameraAddress(const oculon::ID&, const orvexcore::NetworkAddress&) override { }
};

/// What a video output is shown: the camera of every frame.
class CameraSurface : public QAbstractVideoSurface
{
public:
    QList<QVideoFrame::PixelFormat> supportedPixelFormats(QAbstractVideoBuffer::HandleType) const override
    {
        return {QVideoFrame::Format_RGB32};
    }

    bool present(const QVideoFrame& frame) override
    {
        cameras.push_back(cameraIn(frame.image()));
        return true;
    }

    std::vector<int> cameras;
};

/// The frames and link reports of one frame provider since the last mark.
struct Feed
{
    void mark()
    {
        cameras.clear();
        reports.clear();
    }

    std::vector<int> cameras;
    std::vector<StableLinkState> reports;
    int frames = 0;
};

QString stateName(StableLinkState state)
{
    return zelt::net::StableLinkStateQt::toQString(zelt::net::StableLinkStateQt::Value(state));
}

/// The records of the stream's two link controllers in \a log.
std::string linkLines(const zelttest::LogCapture& log)
{
    std::string lines;
    for (const std::string& message : log.messages()) {
        if (message.find("Provider]") != std::string::npos)
            lines += message + "\n";
    }
    return lines;
}

/// \a cameras after the first frame of \a camera: only \a camera; empty when so, else what came.
QString strayAfterFirst(const std::vector<int>& cameras, int camera)
{
    auto first = std::find(cameras.begin(), cameras.end(), camera);
    for (auto it = first; it != cameras.end(); ++it) {
        if (*it != camera)
            return QStringLiteral("a frame of %1 after the first of %2").arg(cameraName(*it), cameraName(camera));
    }
    return QString();
}

/// What the stream was last told, as the model of what it plays.
struct Wanted
{
    QString full;
    QString preview;
    /// The preview is wanted online: the stream's switch online, or a new preview address.
    bool online = true;
    bool useFullSize = false;
    std::array<bool, cameraCount> up {{true, true, true}};
    /// The device, and so the stream, is there.
    bool present = true;

    bool fullPlays() const { return present && useFullSize && !full.isEmpty(); }
    bool previewPlays() const { return present && online && !preview.isEmpty(); }
};

} // namespace streamaddresses

using namespace streamaddresses;

class StreamAddressTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!gst_is_initialized())
            gst_init(nullptr, nullptr);
    }

    void SetUp() override
    {
        for (int i = 0; i < cameraCount; ++i) {
            cameras[size_t(i)] = std::make_unique<FakeCameraProcess>(QStringList {
                "--size", "160x90", "--rate", "10", "--block", "0,0,160,90", "--color", colours[i].name()});
            ASSERT_GT(cameras[size_t(i)]->port(), 0) << colourNames[i];
        }
    }

    QString url(int camera) const { return camera >= 0 ? cameras[size_t(camera)]->url() : QString(); }

    int cameraOf(const QString& address) const
    {
        for (int i = 0; i < cameraCount; ++i) {
            if (address == url(i))
                return i;
        }
        return -1;
    }

    /// The camera objects over one device whose one stream has \a full and \a preview, the
    /// stream's picture shown on a surface, and every report and frame of its providers recorded.
    void start(const QString& full, const QString& preview)
    {
        const oculon::FrameProviderFactory gst = oculon::gstFrameProviderFactory();
        insertDevice(full, preview);
        helper = std::make_unique<oculon::CamerasHelper>(
            dir.filePath("vizors.conf"), config, &client, &registry, nullptr,
            [this, gst](const QString& name, const videoprocessing::VizorsSettings& settings,
                        zelt::gst::RtspProtocols::Protocols protocols,
                        const zelt::net::StableLinkPolicySettings& policy, QObject* parent) {
                FrameProvider* provider = gst(name, settings, protocols, policy, parent);
                made.push_back(provider);
                return provider;
            });
        watchStream();
    }

    /// Starts with red's full size and green's preview, as the generated sequences begin.
    Wanted startOnRedAndGreen()
    {
        Wanted wanted;
        wanted.full = url(0);
        wanted.preview = url(1);
        start(wanted.full, wanted.preview);
        return wanted;
    }

    /// The device added to the registry, as its device service announces it.
    void insertDevice(const QString& full, const QString& preview)
    {
        orvexcore::Device device(QStringLiteral("East"), Model::TQ_210, {});
        device.setId(uid);
        orvexcore::CameraSettings camera = device.settings().camera();
        camera.streams = {{QStringLiteral("Main"), full, preview}};
        device.settings().setCamera(camera);
        registry.insert(std::move(device));
    }

    /// The device removed from the registry: its camera and streams go.
    void removeDevice()
    {
        registry.remove(uid);
        fullProvider = previewProvider = nullptr;
        stream = nullptr;
        adapter = nullptr;
    }

    /// The device's stream made last: its picture shown on the surface, and every report and
    /// frame of its providers recorded.
    void watchStream()
    {
        ASSERT_GE(made.size(), 2u);
        fullProvider = made[made.size() - 2];
        previewProvider = made.back();
        stream = qobject_cast<CameraStreamImpl*>(dynamic_cast<QObject*>(fullProvider)->parent());
        ASSERT_TRUE(stream);
        adapter = helper->getCamera(uid)->streams().at(0);
        for (auto [provider, feed] : {std::pair {fullProvider, &fullFeed}, std::pair {previewProvider, &previewFeed}}) {
            QObject::connect(provider->emitterSignals().get(), &FrameEmitterSignals::frameReady, stream,
                             [feed = feed](const QImage& image) {
                                 feed->cameras.push_back(cameraIn(image));
                                 ++feed->frames;
                             });
            QObject::connect(provider->linkSignals().get(), &zelt::net::StableLinkSignals::linkStateChanged, stream,
                             [feed = feed](const StableLinkState& state) { feed->reports.push_back(state); });
        }
        // A new stream announces its own states.
        streamReports.clear();
        QObject::connect(stream->linkSignals().get(), &zelt::net::StableLinkSignals::linkStateChanged, stream,
                         [this](const StableLinkState& state) { streamReports.push_back(state); });
        auto* source = qobject_cast<videoprocessing::CameraSource*>(adapter->source());
        ASSERT_TRUE(source);
        source->setVideoSurface(&surface);
    }

    /// Writes the stream's entry of the device record, as settings synchronisation does; the
    /// camera's model is changed with it, so that the record changes even when the entry does not.
    void synchronise(const QString& full, const QString& preview)
    {
        orvexcore::CameraSettings camera = registry.find(uid)->settings().camera();
        camera.streams.at(0).fullSizeUrl = full;
        camera.streams.at(0).previewUrl = preview;
        camera.model = QStringLiteral("sync %1").arg(++synchronisations);
        registry.find(uid)->settings().setCamera(camera);
    }

    /// What is still to happen before the stream has done what \a wanted says it was told;
    /// empty once done. A device that is gone leaves every camera without a connection.
    QString unsettledFor(const Wanted& wanted)
    {
        if (!wanted.present) {
            QStringList why;
            for (int i = 0; i < cameraCount; ++i) {
                if (open(i) != 0)
                    why << QStringLiteral("%1 has %2 connections, not 0").arg(cameraName(i)).arg(open(i));
            }
            return why.join(QStringLiteral("; "));
        }
        QStringList why;
        const auto link = [&](const char* name, FrameProvider* provider, const Feed& feed, bool plays,
                              const QString& address) {
            const int camera = cameraOf(address);
            if (!plays) {
                if (provider->linkState() != StableLinkState::OFFLINE)
                    why << QStringLiteral("the %1 link is %2, not offline")
                               .arg(name)
                               .arg(stateName(provider->linkState()));
                return;
            }
            // A link to a camera that is down keeps trying; it has nothing to show.
            if (!wanted.up[size_t(camera)])
                return;
            if (provider->linkState() != StableLinkState::CONNECTED || feed.cameras.empty()
                || feed.cameras.back() != camera)
                why << QStringLiteral("the %1 shows %2, not %3 (link %4)")
                           .arg(name, cameraName(feed.cameras.empty() ? -1 : feed.cameras.back()), cameraName(camera))
                           .arg(stateName(provider->linkState()));
        };
        link("preview", previewProvider, previewFeed, wanted.previewPlays(), wanted.preview);
        link("full size", fullProvider, fullFeed, wanted.fullPlays(), wanted.full);
        const int fullCamera = cameraOf(wanted.full);
        const int previewCamera = cameraOf(wanted.preview);
        const int shown = wanted.fullPlays() && wanted.up[size_t(fullCamera)]
            ? fullCamera
            : (wanted.previewPlays() && wanted.up[size_t(previewCamera)] ? previewCamera : -1);
        if (shown >= 0 && (surface.cameras.empty() || surface.cameras.back() != shown))
            why << QStringLiteral("the picture shows %1, not %2")
                       .arg(cameraName(surface.cameras.empty() ? -1 : surface.cameras.back()), cameraName(shown));
        FrameProvider* shownLink = wanted.preview.isEmpty() ? fullProvider : previewProvider;
        if (stream->linkState() != shownLink->linkState())
            why << QStringLiteral("the stream reports %1, its link is %2")
                       .arg(stateName(stream->linkState()))
                       .arg(stateName(shownLink->linkState()));
        else if (!streamReports.empty() && streamReports.back() != stream->linkState())
            why << QStringLiteral("the stream last announced %1, it is %2")
                       .arg(stateName(streamReports.back()))
                       .arg(stateName(stream->linkState()));
        if (!why.isEmpty())
            return why.join(QStringLiteral("; "));
        for (int i = 0; i < cameraCount; ++i) {
            const int expected = !wanted.up[size_t(i)]
                ? 0
                : int(wanted.previewPlays() && previewCamera == i) + int(wanted.fullPlays() && fullCamera == i);
            const int connections = open(i);
            if (connections != expected)
                why << QStringLiteral("%1 has %2 connections, not %3")
                           .arg(cameraName(i))
                           .arg(connections)
                           .arg(expected);
        }
        return why.join(QStringLiteral("; "));
    }

    /// The open RTSP connections of camera \a i, or -1 when it did not answer.
    int open(int i)
    {
        int count = -1;
        return cameras[size_t(i)]->clients(&count) ? count : -1;
    }
    int accepted(int i)
    {
        int count = -1;
        int total = -1;
        return cameras[size_t(i)]->clients(&count, &total) ? total : -1;
    }

    std::array<std::unique_ptr<FakeCameraProcess>, cameraCount> cameras;
    QTemporaryDir dir;
    CameraSurface surface;
    oculon::OculonConfig config;
    NoCameraClient client;
    orvexcore::DeviceManagerImpl registry {dir.filePath(QStringLiteral("devices.json"))};
    const QString uid = QStringLiteral("uid-east");
    int synchronisations = 0;
    Feed fullFeed;
    Feed previewFeed;
    std::vector<StableLinkState> streamReports;
    std::vector<FrameProvider*> made;
    // Last: its streams stop their pipelines before the cameras and the records above go.
    std::unique_ptr<oculon::CamerasHelper> helper;
    FrameProvider* fullProvider = nullptr;
    FrameProvider* previewProvider = nullptr;
    CameraStreamImpl* stream = nullptr;
    oculon::CameraStreamQml* adapter = nullptr;
};

/// The preview and the full-size picture, each playing one camera, each given another camera's
/// address by the stream page while it plays: within a few seconds its frames, and the picture
/// shown, come from the new camera, the old camera has no connection left and the new one has
/// one; the same address written again by the page or by settings synchronisation restarts
/// nothing.
TEST_F(StreamAddressTest, AnAddressEditedWhileItsPicturePlaysSwitchesItsLinkAndTheSameAddressRestartsNothing)
{
    // Red plays the full-size picture, blue the preview; each is moved to green.
    start(url(0), url(2));
    adapter->setUseFullSize(false);
    struct Case
    {
        const char* name;
        bool fullSize;
        int from;
    };
    const Case cases[] = {{"preview", false, 2}, {"full size", true, 0}};
    constexpr int limitMs = 10000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        adapter->setUseFullSize(c.fullSize);
        FrameProvider* provider = c.fullSize ? fullProvider : previewProvider;
        Feed& feed = c.fullSize ? fullFeed : previewFeed;
        const auto plays = [&](int camera) {
            return provider->linkState() == StableLinkState::CONNECTED && !feed.cameras.empty()
                && feed.cameras.back() == camera && !surface.cameras.empty() && surface.cameras.back() == camera;
        };
        feed.mark();
        surface.cameras.clear();
        ASSERT_TRUE(zelttest::spinUntil([&] { return plays(c.from); }, 60000))
            << "plays " << colourNames[c.from] << " first";

        // The same address, from the page and from the device record: nothing restarts.
        const int before = accepted(c.from);
        feed.mark();
        c.fullSize ? adapter->setFullSizeUrl(url(c.from)) : adapter->setPreviewUrl(url(c.from));
        synchronise(adapter->fullSizeUrl(), adapter->previewUrl());
        EXPECT_TRUE(feed.reports.empty()) << "the link was restarted";
        const int frames = feed.frames;
        ASSERT_TRUE(zelttest::spinUntil([&] { return feed.frames >= frames + 5; }, 30000));
        if (feed.reports.empty()) {
            EXPECT_EQ(accepted(c.from), before) << "a new connection to the same camera";
        }

        // Another camera's address while it plays.
        feed.mark();
        surface.cameras.clear();
        QElapsedTimer clock;
        clock.start();
        c.fullSize ? adapter->setFullSizeUrl(url(1)) : adapter->setPreviewUrl(url(1));
        EXPECT_EQ(c.fullSize ? registry.find(uid)->settings().camera().streams.at(0).fullSizeUrl
                             : registry.find(uid)->settings().camera().streams.at(0).previewUrl,
                  url(1))
            << "the device record";
        const bool switched = zelttest::spinUntil([&] { return plays(1); }, limitMs);
        EXPECT_TRUE(switched) << "the picture still came from "
                              << cameraName(feed.cameras.empty() ? -1 : feed.cameras.back()).toStdString() << " "
                              << clock.elapsed() << " ms after the address of green was set, with the link "
                              << stateName(provider->linkState()).toStdString();
        if (switched)
            std::cout << c.name << " switched to green in " << clock.elapsed() << " ms\n";
        EXPECT_EQ(strayAfterFirst(feed.cameras, 1), QString());
        EXPECT_EQ(strayAfterFirst(surface.cameras, 1), QString());
        EXPECT_TRUE(zelttest::spinUntil([&] { return open(c.from) == 0 && open(1) == 1; }, limitMs))
            << colourNames[c.from] << " has " << open(c.from) << " connections, green " << open(1);
        EXPECT_EQ(stream->linkState(), previewProvider->linkState()) << "the stream reports the preview's link";
        ASSERT_FALSE(streamReports.empty());
        EXPECT_EQ(streamReports.back(), stream->linkState());

        // Back to its own camera for the next case.
        c.fullSize ? adapter->setFullSizeUrl(url(c.from)) : adapter->setPreviewUrl(url(c.from));
        feed.mark();
        surface.cameras.clear();
        ASSERT_TRUE(zelttest::spinUntil([&] { return plays(c.from); }, 60000));
    }
}

/// A preview address given by the page starts the preview, or restarts it while it plays
/// another camera, and the stream switched offline at once ends that start: the link ends
/// offline, the camera of the new address has no connection open at any moment after, while the
/// full-size picture is asked for, plays a third camera and is given up again, and has accepted
/// no connection but that of the attempt. The attempt's connection often reaches that camera,
/// and its client closes it at once; the camera's server takes such a connection from its queue,
/// and drops it, only when its threads get to it, and a count of the server's clients showed it
/// open until then (a link that played nothing seen with a connection).
TEST_F(StreamAddressTest, AStartEndedAtOnceLeavesTheCameraItDialledNoConnection)
{
    // Red plays the full-size picture when asked for; green is what the preview plays before,
    // blue is the new address.
    start(url(0), QString());
    adapter->setUseFullSize(false);
    struct Case
    {
        const char* name;
        /// The preview plays green before blue's address comes; else it has no address.
        bool playing;
    };
    constexpr int rounds = 10;
    constexpr int limitMs = 30000;
    for (const Case c : {Case {"from no address", false}, Case {"from green playing", true}}) {
        SCOPED_TRACE(c.name);
        int seen = 0;
        QStringList where;
        for (int round = 0; round < rounds; ++round) {
            if (c.playing) {
                adapter->setPreviewUrl(url(1));
                adapter->switchToOnline();
                ASSERT_TRUE(zelttest::spinUntil(
                    [&] {
                        return previewProvider->linkState() == StableLinkState::CONNECTED
                            && !previewFeed.cameras.empty() && previewFeed.cameras.back() == 1 && open(1) == 1;
                    },
                    limitMs))
                    << "the preview plays green";
            }
            const int acceptedBefore = accepted(2);
            previewFeed.mark();
            adapter->setPreviewUrl(url(2));
            adapter->switchToOffline();
            ASSERT_TRUE(zelttest::spinUntil(
                [&] {
                    return std::count(previewFeed.reports.begin(), previewFeed.reports.end(), StableLinkState::OFFLINE)
                        > 0;
                },
                limitMs))
                << "the preview reports OFFLINE";
            QString last;
            const auto blueClear = [&](const char* when) {
                const int connections = open(2);
                if (connections == 0)
                    return;
                ++seen;
                const QString what = QStringLiteral("round %1, %2: %3").arg(round).arg(when).arg(connections);
                if (what != last)
                    where << what;
                last = what;
            };
            blueClear("at once");
            adapter->setUseFullSize(true);
            ASSERT_TRUE(zelttest::spinUntil(
                [&] {
                    blueClear("while red starts");
                    return fullProvider->linkState() == StableLinkState::CONNECTED && !fullFeed.cameras.empty()
                        && fullFeed.cameras.back() == 0 && open(0) == 1;
                },
                limitMs))
                << "the full size plays red";
            adapter->setUseFullSize(false);
            ASSERT_TRUE(zelttest::spinUntil(
                [&] {
                    blueClear("while red stops");
                    return fullProvider->linkState() == StableLinkState::OFFLINE && open(0) == 0;
                },
                limitMs))
                << "the full size stops";
            EXPECT_EQ(previewProvider->linkState(), StableLinkState::OFFLINE) << "round " << round;
            EXPECT_EQ(open(1), 0) << "green, round " << round;
            EXPECT_EQ(accepted(2), acceptedBefore + int(accepted(2) > acceptedBefore))
                << "at most the attempt's own connection, round " << round;
            adapter->setPreviewUrl(QString());
            fullFeed.mark();
        }
        EXPECT_EQ(seen, 0) << "readings of blue with a connection, in rounds and phases:\n"
                           << where.join("\n").toStdString();
    }
}

/// Random sequences of steps, each of a few actions in a row, taken at once or on the next
/// report of a link that is connecting or disconnecting: a new address, the same address, no
/// address or an earlier one, for the preview and for the full-size picture, written by the page
/// or by settings synchronisation; the stream switched online and offline; the full-size picture
/// asked for and given up; a camera going down and coming up. After every step, and waiting for
/// it, each link plays the camera of the last address it was given when it is wanted and that
/// camera is up and is offline when it is not wanted, the picture shown comes from the camera of
/// the link that feeds it, no frame of another camera follows the first one of the expected
/// camera, every camera has exactly the connections of the links that play it, and the stream
/// reports the state of the link it shows. A step of the same addresses restarts nothing: no
/// link reports a state and no camera accepts a new connection.
TEST_F(StreamAddressTest, GeneratedAddressChangesEndOnTheLastAddressWithOneLinkEach)
{
    zelttest::LogCapture log;
    std::mt19937 random {20270114};
    const auto pick = [&random](int count) { return int(random() % unsigned(count)); };
    Wanted wanted = startOnRedAndGreen();
    constexpr int rounds = 45;
    constexpr int limitMs = 15000;
    QStringList history;
    int restartsChecked = 0;
    int sameSteps = 0;
    qint64 slowest = 0;

    const auto unsettled = [&] { return unsettledFor(wanted); };
    const auto address = [&](const QString& current) {
        const int choice = pick(cameraCount + 2);
        return choice < cameraCount ? url(choice) : (choice == cameraCount ? QString() : current);
    };
    const auto describe = [&](const QString& address) {
        return address.isEmpty() ? QStringLiteral("none") : cameraName(cameraOf(address));
    };
    // Waits for the next report of a link that is connecting or disconnecting, so that the next
    // action meets it there; a link at rest is met at once.
    const auto meet = [&](FrameProvider* provider, Feed& feed) {
        const StableLinkState state = provider->linkState();
        if (state == StableLinkState::CONNECTED || state == StableLinkState::OFFLINE)
            return QStringLiteral("at once");
        const size_t reports = feed.reports.size();
        zelttest::spinUntil([&] { return feed.reports.size() > reports; }, limitMs);
        return QStringLiteral("at a report %1 of the %2")
            .arg(stateName(provider->linkState()), provider == fullProvider ? "full size" : "preview");
    };

    ASSERT_TRUE(zelttest::spinUntil([&] { return unsettled().isEmpty(); }, 60000)) << unsettled().toStdString();
    for (int round = 0; round < rounds; ++round) {
        if (pick(5) == 0) {
            // Only the same addresses and switches: nothing may restart.
            ++sameSteps;
            std::array<int, cameraCount> acceptedBefore {};
            for (int i = 0; i < cameraCount; ++i)
                acceptedBefore[size_t(i)] = accepted(i);
            const size_t fullReports = fullFeed.reports.size();
            const size_t previewReports = previewFeed.reports.size();
            QStringList done;
            for (int action = pick(3) + 1; action > 0; --action) {
                switch (pick(4)) {
                case 0:
                    adapter->setPreviewUrl(wanted.preview);
                    done << "the page's same preview";
                    break;
                case 1:
                    adapter->setFullSizeUrl(wanted.full);
                    done << "the page's same full size";
                    break;
                case 2:
                    synchronise(wanted.full, wanted.preview);
                    done << "a synchronisation of the same addresses";
                    break;
                default:
                    adapter->setUseFullSize(wanted.useFullSize);
                    done << "the same full-size choice";
                    break;
                }
            }
            history << QStringLiteral("%1: %2").arg(round).arg(done.join(", "));
            ASSERT_EQ(fullFeed.reports.size(), fullReports)
                << "the full-size link restarted after " << history.join("\n").toStdString();
            ASSERT_EQ(previewFeed.reports.size(), previewReports)
                << "the preview link restarted after " << history.join("\n").toStdString();
            // The links go on playing: a few frames of each that plays a camera that is up.
            const int fullFrames = fullFeed.frames;
            const int previewFrames = previewFeed.frames;
            const bool fullOn = wanted.fullPlays() && wanted.up[size_t(cameraOf(wanted.full))];
            const bool previewOn = wanted.previewPlays() && wanted.up[size_t(cameraOf(wanted.preview))];
            ASSERT_TRUE(zelttest::spinUntil(
                [&] {
                    return (!fullOn || fullFeed.frames >= fullFrames + 3)
                        && (!previewOn || previewFeed.frames >= previewFrames + 3);
                },
                limitMs));
            // A link that the busy machine let fall silent meanwhile reconnects on its own.
            const bool quiet = (!fullOn || fullFeed.reports.size() == fullReports)
                && (!previewOn || previewFeed.reports.size() == previewReports);
            for (int i = 0; quiet && i < cameraCount; ++i) {
                if (wanted.up[size_t(i)]) {
                    EXPECT_EQ(accepted(i), acceptedBefore[size_t(i)])
                        << cameraName(i).toStdString() << " accepted a new connection after "
                        << history.join("\n").toStdString();
                }
            }
            continue;
        }
        QStringList done;
        for (int action = pick(4) + 1; action > 0; --action) {
            QString when = QStringLiteral("at once");
            if (pick(2))
                when = pick(2) ? meet(fullProvider, fullFeed) : meet(previewProvider, previewFeed);
            const int kind = pick(10);
            QString what;
            if (kind < 3) {
                const QString before = wanted.preview;
                wanted.preview = address(before);
                if (pick(2)) {
                    adapter->setPreviewUrl(wanted.preview);
                    what = "the page sets the preview to " + describe(wanted.preview);
                } else {
                    synchronise(wanted.full, wanted.preview);
                    what = "a synchronisation sets the preview to " + describe(wanted.preview);
                }
                // A new preview address switches the preview online, also after the stream was
                // switched offline; no address takes it offline.
                if (wanted.preview != before)
                    wanted.online = !wanted.preview.isEmpty();
            } else if (kind < 6) {
                wanted.full = address(wanted.full);
                if (pick(2)) {
                    adapter->setFullSizeUrl(wanted.full);
                    what = "the page sets the full size to " + describe(wanted.full);
                } else {
                    synchronise(wanted.full, wanted.preview);
                    what = "a synchronisation sets the full size to " + describe(wanted.full);
                }
            } else if (kind == 6) {
                wanted.online = pick(2);
                wanted.online ? adapter->switchToOnline() : adapter->switchToOffline();
                what = wanted.online ? "the stream is switched online" : "the stream is switched offline";
            } else if (kind == 7) {
                wanted.useFullSize = pick(2);
                adapter->setUseFullSize(wanted.useFullSize);
                what = wanted.useFullSize ? "the full-size picture is asked for" : "the full-size picture is given up";
            } else {
                const int camera = pick(cameraCount);
                wanted.up[size_t(camera)] = !wanted.up[size_t(camera)];
                if (wanted.up[size_t(camera)]) {
                    ASSERT_TRUE(cameras[size_t(camera)]->command("accept"));
                } else {
                    ASSERT_TRUE(cameras[size_t(camera)]->command("refuse"));
                    ASSERT_TRUE(cameras[size_t(camera)]->command("drop"));
                }
                what = cameraName(camera) + (wanted.up[size_t(camera)] ? " comes up" : " goes down");
            }
            done << when + ", " + what;
        }
        history << QStringLiteral("%1: %2").arg(round).arg(done.join("; "));
        fullFeed.mark();
        previewFeed.mark();
        surface.cameras.clear();
        QElapsedTimer clock;
        clock.start();
        log.clear();
        const bool settled = zelttest::spinUntil([&] { return unsettled().isEmpty(); }, limitMs);
        ASSERT_TRUE(settled) << unsettled().toStdString() << ", " << clock.elapsed() << " ms after\n"
                             << history.join("\n").toStdString() << "\nthe links meanwhile:\n"
                             << linkLines(log);
        slowest = std::max(slowest, clock.elapsed());
        history.back() += QStringLiteral(" (settled in %1 ms)").arg(clock.elapsed());
        for (auto [name, seen, given, plays] :
             {std::tuple {"preview", &previewFeed.cameras, wanted.preview, wanted.previewPlays()},
              std::tuple {"full size", &fullFeed.cameras, wanted.full, wanted.fullPlays()}}) {
            if (plays && wanted.up[size_t(cameraOf(given))]) {
                ++restartsChecked;
                EXPECT_EQ(strayAfterFirst(*seen, cameraOf(given)), QString())
                    << name << " after " << history.join("\n").toStdString();
            }
        }
    }
    std::cout << rounds << " steps (" << sameSteps << " of the same addresses), " << restartsChecked
              << " links checked, the slowest step settled in " << slowest << " ms\n"
              << history.join("\n").toStdString() << "\n";
}

namespace streamaddresses {

/// One thing done to the stream in a step: what it did, as the history tells it.
struct Action
{
    std::function<QString()> perform;
    /// Taken a turn of the event loop after the one before, so after what that one queued.
    bool turnLater = false;
};

} // namespace streamaddresses

/// Random sequences of steps over the stream's links, through the stream's own calls (the page's
/// adapter, settings synchronisation, the device registry) against three fake cameras: new,
/// same and no addresses, the stream switched offline and online, the full-size picture asked
/// for and given up, cameras going down and up, the device removed and added back. A step may
/// take its later actions at the moment a pipeline of one of the stream's addresses has
/// reported its start or its failure and before the link takes that report (a late report of
/// the run before), each of them in that same turn or a turn later. After every step, and
/// waiting for it: a link that is not wanted is offline and its camera has no connection from
/// it, a wanted link plays its current address when its camera is up, and the stream shows the
/// state of the link it reports. Throughout: no link hands out a frame while it is offline, and
/// no link reports CONNECTED on an address whose camera has been down since it was given.
TEST_F(StreamAddressTest, GeneratedLateReportsAndSwitchesLeaveNoUnwantedLinkPlaying)
{
    const unsigned seed = qEnvironmentVariableIsSet("ZELT_TEST_SEED")
        ? unsigned(qEnvironmentVariableIntValue("ZELT_TEST_SEED"))
        : unsigned(std::random_device {}());
    SCOPED_TRACE(::testing::Message() << "seed " << seed << " (ZELT_TEST_SEED repeats it)");
    std::cout << "seed " << seed << "\n";
    zelttest::LogCapture log;
    std::mt19937 random {seed};
    const auto pick = [&random](int count) { return int(random() % unsigned(count)); };
    Wanted wanted = startOnRedAndGreen();
    constexpr int rounds = 30;
    constexpr int limitMs = 15000;
    QStringList history;
    QStringList faults;
    int lateSteps = 0;
    // Per link (0 the preview, 1 the full size): its address names a camera that has been down
    // ever since the address was given, so no run of that address can have connected.
    std::array<bool, 2> givenDown {{false, false}};
    const auto given = [&](int link, const QString& address) {
        const int camera = cameraOf(address);
        givenDown[size_t(link)] = camera >= 0 && !wanted.up[size_t(camera)];
    };
    const auto watchLinks = [&] {
        for (int link = 0; link < 2; ++link) {
            FrameProvider* provider = link == 0 ? previewProvider : fullProvider;
            const char* name = link == 0 ? "preview" : "full size";
            QObject::connect(provider->linkSignals().get(), &zelt::net::StableLinkSignals::linkStateChanged, stream,
                             [&, link, provider, name](const StableLinkState& state) {
                                 if (state == StableLinkState::CONNECTED && givenDown[size_t(link)])
                                     faults << QStringLiteral("the %1 reported CONNECTED on %2, down since it was "
                                                              "given, at step %3")
                                                   .arg(name, cameraName(cameraOf(provider->url())))
                                                   .arg(history.size());
                             });
            QObject::connect(provider->emitterSignals().get(), &FrameEmitterSignals::frameReady, stream,
                             [&, provider, name](const QImage& image) {
                                 if (provider->linkState() == StableLinkState::OFFLINE)
                                     faults
                                         << QStringLiteral("the %1 handed out a frame of %2 while offline, at step %3")
                                                .arg(name, cameraName(cameraIn(image)))
                                                .arg(history.size());
                             });
        }
    };
    watchLinks();
    const auto describe = [&](const QString& address) {
        return address.isEmpty() ? QStringLiteral("none") : cameraName(cameraOf(address));
    };
    // Its camera object switches the new stream online; the full-size picture is not asked for.
    const auto addBack = [&] {
        insertDevice(wanted.full, wanted.preview);
        wanted.present = true;
        wanted.online = true;
        wanted.useFullSize = false;
        watchStream();
        watchLinks();
        given(0, wanted.preview);
        given(1, wanted.full);
        return QStringLiteral("the device is added back");
    };
    // The actions, each made now and taken when its turn comes, against the model as it is
    // then; any action on a stream whose device is gone adds the device back instead.
    using Perform = std::function<QString()>;
    const auto setAddress = [&](int link, bool page, int camera) -> Perform {
        return [&, link, page, camera]() -> QString {
            if (!wanted.present)
                return addBack();
            const QString address = camera < cameraCount ? url(camera) : QString();
            if (link == 0) {
                const QString before = wanted.preview;
                wanted.preview = address;
                given(0, address);
                page ? adapter->setPreviewUrl(address) : synchronise(wanted.full, wanted.preview);
                // A new preview address switches the preview online; no address takes it offline.
                if (address != before)
                    wanted.online = !address.isEmpty();
            } else {
                wanted.full = address;
                given(1, address);
                page ? adapter->setFullSizeUrl(address) : synchronise(wanted.full, wanted.preview);
            }
            return QStringLiteral("%1 sets the %2 to %3")
                .arg(page ? "the page" : "a synchronisation", link == 0 ? "preview" : "full size", describe(address));
        };
    };
    const auto switchLink = [&](int link, bool on) -> Perform {
        return [&, link, on]() -> QString {
            if (!wanted.present)
                return addBack();
            if (link == 0) {
                wanted.online = on;
                on ? adapter->switchToOnline() : adapter->switchToOffline();
                return on ? QStringLiteral("the stream is switched online")
                          : QStringLiteral("the stream is switched offline");
            }
            wanted.useFullSize = on;
            adapter->setUseFullSize(on);
            return on ? QStringLiteral("the full-size picture is asked for")
                      : QStringLiteral("the full-size picture is given up");
        };
    };
    const auto toggleCamera = [&](int camera) -> Perform {
        return [&, camera]() -> QString {
            wanted.up[size_t(camera)] = !wanted.up[size_t(camera)];
            if (wanted.up[size_t(camera)]) {
                EXPECT_TRUE(cameras[size_t(camera)]->command("accept"));
                for (int link = 0; link < 2; ++link) {
                    if (cameraOf(link == 0 ? wanted.preview : wanted.full) == camera)
                        givenDown[size_t(link)] = false;
                }
            } else {
                EXPECT_TRUE(cameras[size_t(camera)]->command("refuse"));
                EXPECT_TRUE(cameras[size_t(camera)]->command("drop"));
            }
            return cameraName(camera) + (wanted.up[size_t(camera)] ? " comes up" : " goes down");
        };
    };
    const Perform removeDevice = [&]() -> QString {
        if (!wanted.present)
            return addBack();
        wanted.present = false;
        this->removeDevice();
        return QStringLiteral("the device is removed");
    };
    const auto draw = [&]() -> Perform {
        const int kind = pick(12);
        if (kind < 5)
            return setAddress(kind < 3 ? 0 : 1, pick(2), pick(cameraCount + 1));
        if (kind < 9)
            return switchLink(kind < 7 ? 0 : 1, pick(2));
        if (kind < 11)
            return toggleCamera(pick(cameraCount));
        return removeDevice;
    };
    // An action that meets \a link where a late report of its run before finds it: a new address
    // for it, its switch off, the device removed, or any other.
    const auto drawFor = [&](int link) -> Perform {
        const int kind = pick(10);
        if (kind < 4)
            return setAddress(link, pick(2), pick(cameraCount + 1));
        if (kind < 6)
            return switchLink(link, false);
        if (kind == 6)
            return removeDevice;
        return draw();
    };

    QObject turns;
    zelttest::PipelineMessageHook hook;
    ASSERT_TRUE(zelttest::spinUntil([&] { return unsettledFor(wanted).isEmpty(); }, 60000))
        << unsettledFor(wanted).toStdString();
    for (int round = 0; round < rounds; ++round) {
        std::vector<Action> actions;
        QStringList done;
        bool finished = false;
        std::function<void(size_t)> run = [&](size_t i) {
            for (; i < actions.size(); ++i) {
                if (actions[i].turnLater && i > 0) {
                    actions[i].turnLater = false;
                    done << QStringLiteral("[a turn later:]");
                    QMetaObject::invokeMethod(
                        &turns, [&run, i] { run(i); }, Qt::QueuedConnection);
                    return;
                }
                done << actions[i].perform();
            }
            finished = true;
        };
        // A link that is starting or failing on one of the stream's addresses, met at a pipeline's
        // report of it in two steps of three: the actions before it are taken at once.
        int target = -1;
        if (pick(3) != 0) {
            for (int count = pick(3); count > 0; --count)
                done << draw()();
            for (int link = 0; link < 2; ++link) {
                FrameProvider* provider = link == 0 ? previewProvider : fullProvider;
                const QString& address = link == 0 ? wanted.preview : wanted.full;
                if (wanted.present && !address.isEmpty() && provider->linkState() != StableLinkState::OFFLINE
                    && provider->linkState() != StableLinkState::CONNECTED && (target < 0 || pick(2)))
                    target = link;
            }
        }
        for (int count = pick(3) + 1; count > 0; --count)
            actions.push_back({target >= 0 ? drawFor(target) : draw(), !actions.empty() && pick(2) == 0});
        if (target < 0) {
            run(0);
        } else {
            const QString address = target == 0 ? wanted.preview : wanted.full;
            const bool starting = wanted.up[size_t(cameraOf(address))];
            const bool before = pick(2);
            done << QStringLiteral("[at the %1 of the %2's pipeline on %3, %4 its handler:]")
                        .arg(starting ? "start" : "failure", target == 0 ? "preview" : "full size", describe(address),
                             before ? "before" : "after");
            hook.arm(starting ? zelttest::PipelineMessageHook::playing(address)
                              : zelttest::PipelineMessageHook::failing(address),
                     before ? zelttest::PipelineMessageHook::When::BeforeItsHandler
                            : zelttest::PipelineMessageHook::When::AfterItsHandler,
                     &turns, [&run] { run(0); });
            zelttest::spinUntil([&] { return hook.fired(); }, 8000);
            hook.disarm();
            if (hook.fired()) {
                ++lateSteps;
            } else {
                done << QStringLiteral("[it did not come: at once]");
                run(0);
            }
        }
        ASSERT_TRUE(zelttest::spinUntil([&] { return finished; }, limitMs)) << "the step's turns";
        history << QStringLiteral("%1: %2").arg(round).arg(done.join("; "));
        QElapsedTimer clock;
        clock.start();
        log.clear();
        const bool settled = zelttest::spinUntil([&] { return unsettledFor(wanted).isEmpty(); }, limitMs);
        ASSERT_TRUE(settled) << unsettledFor(wanted).toStdString() << ", " << clock.elapsed() << " ms after\n"
                             << history.join("\n").toStdString() << "\nthe links meanwhile:\n"
                             << linkLines(log);
        ASSERT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString() << "\n" << history.join("\n").toStdString();
        history.back() += QStringLiteral(" (settled in %1 ms)").arg(clock.elapsed());
    }
    std::cout << rounds << " steps, " << lateSteps << " of them met a late report\n"
              << history.join("\n").toStdString() << "\n";
}

/// A link whose camera is down, given a camera that is up at the moment its pipeline learnt of
/// its attempt's failure and before the link took that failure (a site that reconfigures a
/// camera sends its drop and its new address together), then switched off a turn later, while
/// the late failure keeps the link waiting for its retry and the new pipeline goes on to play:
/// the address emptied, the stream switched offline, the full-size picture given up, the device
/// removed. The link ends offline, hands out no frame from then on, and the camera that is up
/// keeps no connection from it. Its pipeline had played on, with the camera's connection open,
/// while the link and the stream reported OFFLINE.
TEST_F(StreamAddressTest, ALinkSwitchedOffWhileALateFailureHoldsItsNewRunLeavesNothingPlaying)
{
    start(QString(), QString());
    ASSERT_TRUE(cameras[0]->command("refuse"));
    struct Case
    {
        const char* name;
        bool fullSize;
        std::function<void()> switchOff;
    };
    const Case cases[] = {
        {"the preview's address emptied", false, [this] { adapter->setPreviewUrl(QString()); }},
        {"the stream switched offline", false, [this] { adapter->switchToOffline(); }},
        {"the full size given up", true, [this] { adapter->setUseFullSize(false); }},
        {"the full size's address emptied", true, [this] { adapter->setFullSizeUrl(QString()); }},
        {"the device removed with its preview", false, [this] { removeDevice(); }},
        {"the device removed with its full size", true, [this] { removeDevice(); }},
    };
    QObject turns;
    zelttest::PipelineMessageHook hook;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!stream) {
            insertDevice(QString(), QString());
            watchStream();
        }
        FrameProvider* provider = c.fullSize ? fullProvider : previewProvider;
        int offlineFrames = 0;
        QObject::connect(provider->emitterSignals().get(), &FrameEmitterSignals::frameReady, &turns, [&, provider] {
            if (provider->linkState() == StableLinkState::OFFLINE)
                ++offlineFrames;
        });
        bool switchedOff = false;
        hook.arm(zelttest::PipelineMessageHook::failing(url(0)), zelttest::PipelineMessageHook::When::AfterItsHandler,
                 &turns, [&] {
                     c.fullSize ? adapter->setFullSizeUrl(url(1)) : adapter->setPreviewUrl(url(1));
                     QMetaObject::invokeMethod(
                         &turns,
                         [&] {
                             c.switchOff();
                             switchedOff = true;
                         },
                         Qt::QueuedConnection);
                 });
        // Red refuses: the attempt fails.
        if (c.fullSize) {
            adapter->setFullSizeUrl(url(0));
            adapter->setUseFullSize(true);
        } else {
            adapter->setPreviewUrl(url(0));
        }
        ASSERT_TRUE(zelttest::spinUntil([&] { return switchedOff; }, 30000)) << "red's attempt failed";
        QElapsedTimer clock;
        clock.start();
        const bool clear = zelttest::spinUntil([&] { return open(1) == 0 && offlineFrames == 0; }, 10000);
        EXPECT_TRUE(clear) << "green has " << open(1) << " connections " << clock.elapsed()
                           << " ms after the link was switched off, which handed out " << offlineFrames
                           << " frames while offline";
        if (stream) {
            EXPECT_EQ(provider->linkState(), StableLinkState::OFFLINE);
            EXPECT_EQ(stream->linkState(), StableLinkState::OFFLINE);
        }
        // The next frames would have come within a few tenths of a second.
        const int frames = offlineFrames;
        ASSERT_TRUE(cameras[1]->command("drop"));
        EXPECT_TRUE(zelttest::spinUntil([&] { return open(1) == 0; }, 10000));
        EXPECT_EQ(offlineFrames, frames);
        std::cout << c.name << ": green " << (clear ? "left" : "kept its connection") << ", " << offlineFrames
                  << " frames while offline\n";
        if (stream) {
            adapter->setUseFullSize(false);
            adapter->setPreviewUrl(QString());
            adapter->setFullSizeUrl(QString());
        }
    }
}

/// A preview given a camera that is up and, at the moment its pipeline started to play that
/// camera and before the link took that start, given a camera that never answers: the stream
/// never shows CONNECTED on it, and no picture of the camera before follows. The start of the
/// run before was taken for the new run's, and the stream showed CONNECTED with the old camera's
/// picture until the silence was noticed.
TEST_F(StreamAddressTest, AStartOfTheRunBeforeIsNotShownAsTheNewAddresssConnection)
{
    start(QString(), url(0));
    ASSERT_TRUE(zelttest::spinUntil(
        [&] {
            return previewProvider->linkState() == StableLinkState::CONNECTED && !previewFeed.cameras.empty()
                && previewFeed.cameras.back() == 0;
        },
        30000))
        << "the preview plays red";
    ASSERT_TRUE(cameras[2]->command("refuse"));
    QObject turns;
    zelttest::PipelineMessageHook hook;
    bool moved = false;
    hook.arm(zelttest::PipelineMessageHook::playing(url(1)), zelttest::PipelineMessageHook::When::BeforeItsHandler,
             &turns, [&] {
                 adapter->setPreviewUrl(url(2));
                 previewFeed.mark();
                 streamReports.clear();
                 surface.cameras.clear();
                 moved = true;
             });
    adapter->setPreviewUrl(url(1));
    ASSERT_TRUE(zelttest::spinUntil([&] { return moved; }, 30000)) << "green started to play";
    // Blue's first attempt fails: by then a report of green's run has been taken or dropped.
    bool failed = false;
    hook.arm(zelttest::PipelineMessageHook::failing(url(2)), zelttest::PipelineMessageHook::When::AfterItsHandler,
             &turns, [&] { failed = true; });
    ASSERT_TRUE(zelttest::spinUntil([&] { return failed; }, 30000)) << "blue's attempt failed";
    const auto connected = std::count(streamReports.begin(), streamReports.end(), StableLinkState::CONNECTED);
    EXPECT_EQ(connected, 0) << "the stream showed CONNECTED on blue";
    EXPECT_EQ(std::count(surface.cameras.begin(), surface.cameras.end(), 1), 0) << "green's picture was shown";
    std::cout << "CONNECTED shown " << connected << " times, " << surface.cameras.size()
              << " frames shown after blue was given\n";
}
