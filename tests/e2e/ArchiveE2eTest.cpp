#include "FakeSiteScenes.h"
#include "OperatorSteps.h"

#include "LoopbackBlocks.h"
#include "TestSupport.h"

#include <QJsonDocument>

#include <algorithm>

namespace zelttest::e2e {

namespace {

using ArchiveE2eTest = OperatorE2eTest;

/// How many pixels of \a shot inside \a area have one of the target icons' colours.
int targetPixels(const QImage& shot, const QRect& area)
{
    int all = 0;
    for (const QColor& colour : {droneRed, carBlue, humanOrange}) {
        int count = 0;
        colourCentroid(shot, colour, 40, &count, area);
        all += count;
    }
    return all;
}

} // namespace

/// The archive of a site: a search returns its recorded tracks, playing one moves the tracks the
/// server plays over the archive map, the timeline follows to the played time, and the bar's clock
/// runs while the server plays.
TEST_F(ArchiveE2eTest, SearchFindsTheRecordedTracksAndPlayingMovesThemOnTheMapAndTimeline)
{
    SiteOptions options;
    options.devices = 1;
    options.targets = 6;
    options.firstAddress = loopback::e2eOperator.address(16);
    options.extraArguments = QStringList {"--no-cameras", "--no-agents", "--record", "events"};
    const Site* site = startSite("site", options);
    ASSERT_NE(site, nullptr);
    const int recorded = site->description.value("archive").toObject().value("tracks").toInt();
    ASSERT_GT(recorded, 0);
    // The archive map looks at the site as site-sim's client files set it.
    ASSERT_TRUE(startClient());
    ASSERT_TRUE(waitForLog("Connection Archive state set to CONNECTED", 30000)) << clientLog().toStdString();
    const QRect window = mainWindowGeometry();
    ASSERT_TRUE(window.isValid());

    // The archive button, under the display settings button.
    const QRect player = clickForWindow(window.topLeft() + QPoint(window.width() - 40, 154), "Archive player");
    ASSERT_FALSE(player.isEmpty());
    const QPoint origin = player.topLeft();
    const QRect sidebar = QRect(origin, QSize(420, 690));
    settledGrab("archive_opened", sidebar);

    // A search with the sidebar's defaults finds every recorded track, the first page of them listed.
    const int logFrom = clientLog().size();
    const QImage found = findArchiveTracks(origin, "archive_found");
    ASSERT_FALSE(found.isNull());
    const int listed = std::min(recorded, 50);
    EXPECT_TRUE(waitForLog(QStringLiteral("Receive %1 tracks from archive").arg(listed), 15000, logFrom))
        << clientLog().mid(logFrom).toStdString();

    // Playing the first track moves the timeline to its time.
    const QImage played
        = clickAndSettle(origin + archiveFirstTrackPlay, "archive_played", archiveTimelineRow.translated(origin));
    ASSERT_FALSE(played.isNull()) << "the timeline did not follow";
    EXPECT_TRUE(areaChanged(found, played, archiveTimelineRow.translated(origin)));

    // With the sidebar closed, the tracks the server plays come and go over the map, and the bar's
    // clock runs: the time it shows changes from grab to grab.
    ASSERT_FALSE(clickAndSettle(origin + archiveSidebarClose, "archive_map", sidebar).isNull());
    const QRect map = QRect(origin, QSize(1024, 690)).adjusted(0, 60, -120, 0);
    const QRect clock = archiveClock.translated(origin);
    // Grabs go on until one has shown a target, the map has changed between grabs twice and the
    // clock three times.
    QImage previous;
    int grabs = 0;
    int withTargets = 0;
    int changes = 0;
    int ticks = 0;
    waitUntil(
        [&] {
            // The first twelve grabs are kept, then the last one.
            // A grab that failed shows neither a target nor a change, and is no picture to compare
            // the next one with.
            const QImage shot = grab(QStringLiteral("archive_playing_%1").arg(std::min(grabs++, 12)));
            if (shot.isNull())
                return false;
            if (targetPixels(shot, map) > 0)
                ++withTargets;
            if (areaChanged(previous, shot, map))
                ++changes;
            if (areaChanged(previous, shot, clock))
                ++ticks;
            previous = shot;
            return withTargets > 0 && changes > 1 && ticks > 2;
        },
        30000, 250);
    EXPECT_GT(withTargets, 0) << "no target on the archive map while playing (" << grabs << " grabs)";
    EXPECT_GT(changes, 1) << "the archive map stood still while playing (" << grabs << " grabs)";
    EXPECT_GT(ticks, 2) << "the archive clock stood still while playing (" << grabs << " grabs)";

    // The recorded video plays in the camera video player: a picture, and one that moves.
    const QRect cameraFrame = clickForWindow(origin + archiveCameraButton, "Camera video player");
    ASSERT_TRUE(cameraFrame.isValid());
    // The picture's lower part, where the recorded camera's bar crosses it, above the pin button.
    const QRect video = QRect(cameraFrame.left() + 20, cameraFrame.top() + cameraFrame.height() / 2,
                              cameraFrame.width() - 100, cameraFrame.height() / 2 - 90);
    QImage first;
    QImage moved;
    const bool plays = waitUntil(
        [&] {
            const QImage shot = grab("archive_camera");
            if (shot.isNull())
                return false;
            // The window's own grey until the first frame: the recorded picture is black.
            if (QColor(shot.pixel(video.center())).lightness() > 60)
                return false;
            if (first.isNull()) {
                first = shot;
                return false;
            }
            moved = shot;
            return areaChanged(first, moved, video);
        },
        30000, 300);
    EXPECT_TRUE(plays) << "the camera video player shows no moving picture";

    // Every push of the archive read: the tracks it played, and the identities of those it
    // took away.
    EXPECT_EQ(countInLog("message handling failed"), 0) << clientLog().toStdString();
}

} // namespace zelttest::e2e
