#include "FakeSiteScenes.h"
#include "OperatorSteps.h"

#include "LoopbackBlocks.h"
#include "TestSupport.h"

#include <QJsonDocument>

namespace zelttest::e2e {

namespace {

using ArchiveE2eTest = OperatorE2eTest;

// Places in the archive player's window (1024x768 at its default size): the sidebar's "Find"
// button, the first found track's play button, the sidebar's close button, the found tracks'
// list, the timeline's row and the map right of the sidebar.
const QPoint findButton(219, 435);
const QPoint firstTrackPlay(101, 508);
const QPoint sidebarClose(389, 50);
const QRect trackList(30, 460, 380, 160);
const QRect timelineRow(60, 695, 960, 45);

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
/// server plays over the archive map, and the timeline follows to the played time.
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
    // The archive map over the site, read offline.
    const QJsonObject view {{"3D", false},
                            {"bearing", 0},
                            {"latitude", site->description.value("latitude").toDouble()},
                            {"longitude", site->description.value("longitude").toDouble()},
                            {"name", "View"},
                            {"radar_theme", "DARK"},
                            {"satellite", false},
                            {"target_icon_size", 18},
                            {"tilt", 0},
                            {"zoom", 13}};
    writeFile(cacheFile("orvex-oculon_archive_prefs.json"),
              QJsonDocument(QJsonObject {{"map_display", view}, {"plugin", QJsonObject {{"name", "osm"}}}}).toJson());

    ASSERT_TRUE(startClient());
    ASSERT_TRUE(waitForLog("Connection Archive state set to CONNECTED", 30000)) << clientLog().toStdString();
    const QRect window = mainWindowGeometry();
    ASSERT_TRUE(window.isValid());

    // The archive button, under the display settings button.
    ASSERT_TRUE(click(window.topLeft() + QPoint(window.width() - 40, 154)));
    const quint64 player = findWindow("Archive player", 20000);
    ASSERT_NE(player, 0u) << "no archive player";
    const QPoint origin = windowGeometry(player).topLeft();
    const QRect sidebar = QRect(origin, QSize(420, 690));
    settledGrab("archive_opened", sidebar);

    // A search with the sidebar's defaults finds every recorded track, the first page of them listed.
    const int logFrom = clientLog().size();
    const QImage found = clickAndSettle(origin + findButton, "archive_found", trackList.translated(origin));
    ASSERT_FALSE(found.isNull());
    const int listed = std::min(recorded, 50);
    EXPECT_TRUE(waitForLog(QStringLiteral("Receive %1 tracks from archive").arg(listed), 15000, logFrom))
        << clientLog().mid(logFrom).toStdString();

    // Playing the first track moves the timeline to its time.
    const QImage played = clickAndSettle(origin + firstTrackPlay, "archive_played", timelineRow.translated(origin));
    ASSERT_FALSE(played.isNull()) << "the timeline did not follow";
    EXPECT_FALSE(sameArea(found, played, timelineRow.translated(origin)));

    // With the sidebar closed, the tracks the server plays come and go over the map.
    ASSERT_FALSE(clickAndSettle(origin + sidebarClose, "archive_map", sidebar).isNull());
    const QRect map = QRect(origin, QSize(1024, 690)).adjusted(0, 60, -120, 0);
    QVector<QImage> shots;
    int withTargets = 0;
    for (int i = 0; i < 12; ++i) {
        shots.append(grab(QStringLiteral("archive_playing_%1").arg(i)));
        if (targetPixels(shots.last(), map) > 0)
            ++withTargets;
        QTest::qWait(250);
    }
    EXPECT_GT(withTargets, 0) << "no target on the archive map while playing";
    int changes = 0;
    for (int i = 1; i < shots.size(); ++i)
        changes += sameArea(shots.at(i - 1), shots.at(i), map) ? 0 : 1;
    EXPECT_GT(changes, 1) << "the archive map stood still while playing";
}

} // namespace zelttest::e2e
