#include "ArchiveFakes.h"
#include "EventLoop.h"
#include "FakeCameraProcess.h"
#include "LogCapture.h"
#include "RecordingSurface.h"

#include <frontend/ArchiveWindowsHelper.h>
#include <frontend/archive/PlayerQml.h>
#include <frontend/archive/SegmentsProviderQml.h>
#include <frontend/archive/TimelineQml.h>
#include <frontend/archive/TrackPlayerQml.h>
#include <frontend/archive/VideoImpl.h>
#include <frontend/archive/VideoQml.h>
#include <frontend/videoprocessing/CameraSource.h>

#include <gst/gst.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QThread>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <ctime>

namespace zelttest {

using appkit::logger::SeverityLevel;
using orvex::archive::core::DatesInfo;
using orvex::archive::core::PlayerStateQt;
using orvex::archive::core::SegmentsInfo;
using orvex::archive::core::segments::Type;
using orvex::archive::frontend::PlayerQml;
using orvex::archive::frontend::SegmentsProviderQml;
using orvex::archive::frontend::TimelineQml;

/// The local time zone fixed for the test (+05:30, no daylight saving), restored afterwards.
class SegmentsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = qgetenv("TZ");
        qputenv("TZ", "Asia/Kolkata");
        tzset();
    }
    void TearDown() override
    {
        qputenv("TZ", m_saved);
        tzset();
    }

    FakeProvider provider;

private:
    QByteArray m_saved;
};

TEST_F(SegmentsTest, ClampsSegmentsToTheLocalDay)
{
    SegmentsProviderQml segments(&provider);
    QSignalSpy changed(&segments, &SegmentsProviderQml::segmentsChanged);
    EXPECT_TRUE(segments.segments().isEmpty());
    const QDate day(2024, 3, 2);
    segments.loadSegments(day, "dev");
    ASSERT_EQ(provider.segments.size(), 1u);
    // The query window is the local day, in UTC.
    EXPECT_EQ(provider.segments[0].filter.begin, QDateTime(QDate(2024, 3, 1), QTime(18, 30), Qt::UTC));
    EXPECT_EQ(provider.segments[0].filter.end, QDateTime(QDate(2024, 3, 2), QTime(18, 30), Qt::UTC));
    EXPECT_EQ(provider.segments[0].filter.deviceId, "dev");

    const QTimeZone zone("Asia/Kolkata");
    SegmentsInfo info;
    // 22:00 the day before to 01:00; 23:00 to 02:00 the day after; one inside the day.
    info.segments.push_back({Type::VIDEO, QDateTime(day.addDays(-1), QTime(22, 0), zone).toUTC(),
                             QDateTime(day, QTime(1, 0), zone).toUTC()});
    info.segments.push_back({Type::TRACKS, QDateTime(day, QTime(23, 0), zone).toUTC(),
                             QDateTime(day.addDays(1), QTime(2, 0), zone).toUTC()});
    info.segments.push_back(
        {Type::BROADCAST, QDateTime(day, QTime(10, 0), zone).toUTC(), QDateTime(day, QTime(11, 0), zone).toUTC()});
    provider.segments[0].finish({info, std::nullopt});
    // The answer reaches the object through its future's watcher, as late as the machine lets it.
    ASSERT_TRUE(spinUntil([&] { return changed.count() >= 1; }, 30000));
    ASSERT_EQ(changed.count(), 1);
    const QVariantList list = segments.segments();
    ASSERT_EQ(list.size(), 3);
    const auto local = [](const QVariant& value) { return value.toDateTime().toLocalTime(); };
    EXPECT_EQ(list[0].toMap().value("type").toInt(), 1);
    EXPECT_EQ(local(list[0].toMap().value("begin")), QDateTime(day, QTime(0, 0)));
    EXPECT_EQ(local(list[0].toMap().value("end")), QDateTime(day, QTime(1, 0)));
    EXPECT_EQ(local(list[1].toMap().value("end")), QDateTime(day, QTime(23, 59, 59, 999)));
    EXPECT_EQ(local(list[2].toMap().value("begin")), QDateTime(day, QTime(10, 0)));

    // Two days asked in a row: only the second answer counts, with its own bounds.
    segments.loadSegments(day.addDays(1), "dev");
    segments.loadSegments(day.addDays(2), "dev");
    provider.segments[1].finish({info, std::nullopt});
    provider.segments[2].finish({info, std::nullopt});
    // Until the second answer is in: the first one, finished before it, would have counted by then.
    const auto clampedTo = [&](const QDate& first) {
        const QVariantList list = segments.segments();
        return !list.isEmpty() && std::all_of(list.begin(), list.end(), [&](const QVariant& segment) {
            return segment.toMap().value("begin").toDateTime().toLocalTime() == QDateTime(first, QTime(0, 0));
        });
    };
    ASSERT_TRUE(spinUntil([&] { return changed.count() >= 2 && clampedTo(day.addDays(2)); }, 30000));
    ASSERT_EQ(changed.count(), 2);
    // Every segment lies before the second day: all clamp to its start.
    for (const QVariant& segment : segments.segments())
        EXPECT_EQ(local(segment.toMap().value("begin")), QDateTime(day.addDays(2), QTime(0, 0)));

    // A failure empties the list; writing an equal list emits nothing.
    segments.loadSegments(day, "dev");
    provider.segments[3].finish(failed<SegmentsInfo>("Timeout"));
    ASSERT_TRUE(spinUntil([&] { return changed.count() >= 3; }, 30000));
    EXPECT_EQ(changed.count(), 3);
    EXPECT_TRUE(segments.segments().isEmpty());
    segments.setSegments({});
    EXPECT_EQ(changed.count(), 3);
    segments.setSegments({QVariantMap {{"type", 0}}});
    EXPECT_EQ(changed.count(), 4);
}

TEST_F(SegmentsTest, RecordedDaysPerKind)
{
    SegmentsProviderQml segments(&provider);
    QSignalSpy changed(&segments, &SegmentsProviderQml::datesChanged);
    const QDate day(2024, 3, 2);
    EXPECT_FALSE(segments.isExistDate(1, day));
    segments.loadDates("");
    ASSERT_EQ(provider.dates.size(), 1u);
    EXPECT_EQ(provider.dates[0].filter, "Asia/Kolkata");
    DatesInfo info;
    info.dates.push_back({Type::VIDEO, day});
    info.dates.push_back({Type::TRACKS, day.addDays(1)});
    provider.dates[0].finish({info, std::nullopt});
    ASSERT_TRUE(spinUntil([&] { return changed.count() >= 1; }, 30000));
    EXPECT_TRUE(segments.isExistDate(1, day));
    EXPECT_FALSE(segments.isExistDate(0, day));
    EXPECT_FALSE(segments.isExistDate(2, day));
    EXPECT_TRUE(segments.isExistDate(2, day.addDays(1)));
    EXPECT_FALSE(segments.isExistDate(7, day));
    segments.loadDates("");
    provider.dates[1].finish({DatesInfo {{{Type::TRACKS, day.addDays(1)}}}, std::nullopt});
    ASSERT_TRUE(spinUntil([&] { return changed.count() >= 2; }, 30000));
    EXPECT_FALSE(segments.isExistDate(1, day));
    EXPECT_EQ(changed.count(), 2);
}

TEST(PlayerQmlTest, StateFollowsEventsNotCommands)
{
    auto player = std::make_shared<FakePlayer>();
    PlayerQml adapter(player);
    std::vector<std::string> events;
    QObject::connect(&adapter, &PlayerQml::stateChanged,
                     [&](PlayerStateQt::Value state) { events.push_back("state " + std::to_string(int(state))); });
    QObject::connect(&adapter, &PlayerQml::playing,
                     [&](const QDateTime& t) { events.push_back("playing " + t.toString("hh:mm").toStdString()); });
    QObject::connect(&adapter, &PlayerQml::stopped,
                     [&](const QDateTime& t) { events.push_back("stopped " + t.toString("hh:mm").toStdString()); });

    player->knownState = orvex::archive::core::PlayerState::PAUSED;
    EXPECT_EQ(adapter.state(), PlayerStateQt::Value::PAUSED);
    const QDateTime t(QDate(2024, 3, 1), QTime(8, 0));
    adapter.seek(t);
    adapter.play();
    EXPECT_EQ(player->commands, (std::vector<std::string> {"seek 2024-03-01T08:00:00", "play"}));
    EXPECT_TRUE(events.empty());
    emit player->signalHolder->playing(t);
    emit player->signalHolder->playing(t.addSecs(60));
    emit player->signalHolder->stopped(t.addSecs(120));
    EXPECT_EQ(events,
              (std::vector<std::string> {"state 2", "playing 08:00", "playing 08:01", "state 0", "stopped 08:02"}));
    // The first event always tells, even when it brings what the last read returned.
    auto paused = std::make_shared<FakePlayer>();
    paused->knownState = orvex::archive::core::PlayerState::PAUSED;
    PlayerQml second(paused);
    EXPECT_EQ(second.state(), PlayerStateQt::Value::PAUSED);
    QSignalSpy changed(&second, &PlayerQml::stateChanged);
    emit paused->signalHolder->paused(t);
    EXPECT_EQ(changed.count(), 1);

    // Once the player is gone the cache answers and the commands only log.
    LogCapture log(SeverityLevel::Error);
    player.reset();
    EXPECT_EQ(adapter.state(), PlayerStateQt::Value::STOPPED);
    adapter.play();
    adapter.seek(t);
    EXPECT_EQ(
        log.messages(SeverityLevel::Error),
        (std::vector<std::string> {"Failed to 'play' for deleted player", "Failed to 'seek' for deleted player"}));
}

TEST(PlayerQmlTest, GoneAtConstruction)
{
    LogCapture log(SeverityLevel::Error);
    std::weak_ptr<FakePlayer> gone = std::make_shared<FakePlayer>();
    PlayerQml adapter(gone);
    EXPECT_EQ(adapter.state(), PlayerStateQt::Value::STOPPED);
    adapter.stop();
    EXPECT_EQ(
        log.messages(SeverityLevel::Error),
        (std::vector<std::string> {"Failed to bind signals to deleted player", "Failed to get state for deleted player",
                                   "Failed to 'stop' for deleted player"}));
}

TEST(TimelineTest, RunsWhilePlaying)
{
    FakePlayer player;
    TimelineQml timeline(player);
    timeline.setTickInterval(std::chrono::milliseconds(20));
    QSignalSpy changed(&timeline, &TimelineQml::currentTimestampChanged);
    EXPECT_FALSE(timeline.currentTimestamp().isValid());
    const QDateTime t(QDate(2024, 3, 1), QTime(8, 0), Qt::UTC);

    emit player.signalHolder->paused(t);
    emit player.signalHolder->paused(t);
    EXPECT_EQ(changed.count(), 2);
    spinEventLoop(100);
    EXPECT_EQ(timeline.currentTimestamp(), t);

    QElapsedTimer played;
    played.start();
    emit player.signalHolder->playing(t);
    ASSERT_TRUE(spinUntil([&] { return timeline.currentTimestamp() >= t.addSecs(10); }, 30000));
    // Each tick shows whole seconds of archive time, one per interval of real time.
    EXPECT_EQ(t.msecsTo(timeline.currentTimestamp()) % 1000, 0);
    EXPECT_GE(changed.count() - 3, 10);
    // A GUI thread held up for several intervals: the next tick shows the moment really reached.
    QThread::msleep(200);
    const qint64 intervals = played.elapsed() / 20;
    ASSERT_TRUE(spinUntil([&] { return timeline.currentTimestamp() >= t.addSecs(intervals); }, 1000))
        << "shows " << timeline.currentTimestamp().toString(Qt::ISODate).toStdString() << " after " << intervals
        << " intervals";
    EXPECT_LE(t.secsTo(timeline.currentTimestamp()), played.elapsed() / 20 + 1);

    emit player.signalHolder->stopped(t.addSecs(3));
    spinEventLoop(100);
    EXPECT_EQ(timeline.currentTimestamp(), t.addSecs(3));

    // A change whose moment is unknown shows none, running or not, until one is told.
    emit player.signalHolder->playing(QDateTime());
    spinEventLoop(100);
    EXPECT_TRUE(timeline.currentTimestamp().isNull());
    EXPECT_TRUE(timeline.isRunning());
    emit player.signalHolder->paused(t.addSecs(7));
    EXPECT_EQ(timeline.currentTimestamp(), t.addSecs(7));
    EXPECT_FALSE(timeline.isRunning());
}

TEST(TrackPlayerTest, BundlesTheAdapters)
{
    auto player = std::make_shared<FakePlayer>();
    auto video = std::make_shared<FakeVideo>();
    FakeProvider provider;
    zelt::rest::HttpWsConnection connection({"127.0.0.1", 1}, {"127.0.0.1", 2}, "Archive");
    orvexcore::DeviceAuthentication login({"127.0.0.1", 1}, {"archivist", ""}, http::Token(), "Archive");
    orvex::archive::frontend::TrackPlayerQml bundle(player, video, &provider, &connection, &login, true);
    EXPECT_TRUE(bundle.connection() && bundle.player() && bundle.video() && bundle.segmentsProvider());
    EXPECT_TRUE(bundle.connection()->connectOnStartup());
    EXPECT_EQ(bundle.property("player").value<PlayerQml*>(), bundle.player());
    EXPECT_EQ(bundle.video()->source(), video->sourceObject.get());

    std::weak_ptr<FakePlayer> gone = std::make_shared<FakePlayer>();
    orvex::archive::frontend::TrackPlayerQml partial(gone, video, &provider, &connection, &login, false);
    EXPECT_EQ(partial.player(), nullptr);
    EXPECT_NE(partial.video(), nullptr);

    // The video adapter mirrors every report and logs once the video is gone.
    QSignalSpy playing(bundle.video(), &orvex::archive::frontend::VideoQml::playingChanged);
    emit video->signalHolder->playingChanged(true);
    emit video->signalHolder->playingChanged(true);
    EXPECT_EQ(playing.count(), 2);
    EXPECT_TRUE(bundle.video()->playing());
    LogCapture log(SeverityLevel::Error);
    auto* adapter = bundle.video();
    video.reset();
    partial.video()->play();
    EXPECT_EQ(adapter->source(), nullptr);
    EXPECT_EQ(
        log.messages(SeverityLevel::Error),
        (std::vector<std::string> {"Failed to 'play' for deleted video", "Failed to get source for deleted video"}));
}

TEST(ArchiveVideoTest, StreamAddress)
{
    struct Case
    {
        QString host;
        int port;
        QString path;
        QString url;
    };
    for (const Case& c : {Case {"archive.local", 554, "archive", "rtsp://archive.local:554/archive"},
                          Case {"archive.local", 554, "/archive", "rtsp://archive.local:554/archive"},
                          Case {"10.0.0.5", 8554, "", "rtsp://10.0.0.5:8554/"},
                          Case {"10.0.0.5", 8554, "//twice", "rtsp://10.0.0.5:8554//twice"}}) {
        orvexcore::RtspEntrySettings entry;
        entry.host = c.host;
        entry.port = c.port;
        entry.path = c.path;
        entry.login = "secret-login";
        entry.password = "secret";
        EXPECT_EQ(orvex::archive::frontend::VideoImpl::rtspUrl(entry), c.url) << c.path.toStdString();
    }
}

TEST(ArchiveVideoTest, PlaysToEverySourceAndReportsTheLink)
{
    if (!gst_is_initialized())
        gst_init(nullptr, nullptr);
    FakeCameraProcess camera;
    ASSERT_NE(camera.port(), 0);
    orvex::archive::core::Settings settings;
    settings.mediaStream.rtsp.host = "127.0.0.1";
    settings.mediaStream.rtsp.port = camera.port();
    settings.mediaStream.rtsp.path = "test";
    const zelt::net::StableLinkPolicySettings policy {std::nullopt, std::chrono::milliseconds(200),
                                                      std::chrono::milliseconds(10000), std::chrono::milliseconds(3000),
                                                      zelt::net::StableLinkPolicy::Action::Reconnect};
    auto video = std::make_shared<orvex::archive::frontend::VideoImpl>(videoprocessing::VizorsSettings(),
                                                                       zelt::gst::RtspProtocols::TCP, settings, policy);
    EXPECT_EQ(video->url(), camera.url());
    orvex::archive::frontend::VideoQml adapter(video);
    QSignalSpy playing(&adapter, &orvex::archive::frontend::VideoQml::playingChanged);

    auto* first = qobject_cast<videoprocessing::CameraSource*>(adapter.source());
    auto* second = qobject_cast<videoprocessing::CameraSource*>(adapter.source());
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    RecordingSurface firstSurface;
    RecordingSurface secondSurface;
    first->setVideoSurface(&firstSurface);
    second->setVideoSurface(&secondSurface);
    EXPECT_FALSE(video->isPlaying());

    adapter.play();
    ASSERT_TRUE(
        spinUntil([&] { return firstSurface.presented.size() >= 3 && secondSurface.presented.size() >= 3; }, 30000));
    EXPECT_TRUE(video->isPlaying());
    EXPECT_TRUE(adapter.playing());
    ASSERT_GE(playing.count(), 1);
    EXPECT_TRUE(playing.first()[0].toBool());

    // The released source leaves and goes; the other keeps receiving.
    QPointer<videoprocessing::CameraSource> released(first);
    first->setVideoSurface(nullptr);
    ASSERT_TRUE(spinUntil(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return released.isNull();
        },
        5000));
    const int before = secondSurface.presented.size();
    ASSERT_TRUE(spinUntil([&] { return secondSurface.presented.size() >= before + 3; }, 30000));

    adapter.stop();
    ASSERT_TRUE(spinUntil([&] { return !adapter.playing(); }, 10000));
    EXPECT_FALSE(playing.last()[0].toBool());
    second->setVideoSurface(nullptr);
}

} // namespace zelttest

namespace zelttest {

TEST(ArchiveWindowsHelperTest, FixedMinimumSizesAndGeometryInTheRecords)
{
    WindowSettings mainWindow;
    WindowSettings cameraWindow;
    mainWindow.rect = QRect(0, 0, 100, 100);
    ArchiveWindowsHelper helper(&mainWindow, &cameraWindow);
    EXPECT_EQ(helper.mainWindowHelper()->property("minimumSize").toSize(), QSize(1024, 768));
    EXPECT_EQ(helper.cameraWindowHelper()->property("minimumSize").toSize(), QSize(480, 360));
    EXPECT_EQ(helper.property("mainWindowHelper").value<QObject*>(), helper.mainWindowHelper());
    helper.cameraWindowHelper()->setProperty("rect", QRect(10, 20, 640, 480));
    helper.cameraWindowHelper()->setProperty("staysOnTop", true);
    EXPECT_EQ(cameraWindow.rect, QRect(10, 20, 640, 480));
    EXPECT_TRUE(cameraWindow.staysOnTop);
    EXPECT_EQ(mainWindow.rect, QRect(0, 0, 100, 100));
}

} // namespace zelttest
