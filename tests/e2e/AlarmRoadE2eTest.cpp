#include "../src/orvex-oculon/ProgramDevices.h"
#include "E2eHarness.h"
#include "FakeSiteScenes.h"

#include "LoopbackBlocks.h"
#include "TestSupport.h"

#include <frontend/alarms/AlarmObject.h>

#include <json/JsonComposer>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <iostream>

namespace zelttest::e2e {

namespace {

/// The rows of the alarm journal's cache file that belong to the track with \a source.
int journalRowsOf(const QJsonObject& cache, int source)
{
    int rows = 0;
    for (const QJsonValue& row : cache.value("alarm_events").toArray()) {
        const QByteArray text = QJsonDocument(row.toObject()).toJson(QJsonDocument::Compact);
        if (text.contains(QStringLiteral("\"source\":%1,").arg(source).toUtf8())
            || text.contains(QStringLiteral("\"source\":%1}").arg(source).toUtf8()))
            ++rows;
    }
    return rows;
}

/// The red of the alarm button's count, in the button's square at the main window's bottom left.
int redCountPixels(const QImage& image, const QRect& window)
{
    int n = 0;
    const QRect button(window.left() + 20, window.bottom() - 70, 40, 40);
    for (int y = button.top(); y <= button.bottom(); ++y) {
        for (int x = button.left(); x <= button.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.red() > 180 && pixel.green() < 90 && pixel.blue() < 90)
                ++n;
        }
    }
    return n;
}

/// The rows of the alarm journal's cache file, each as its track's source and its event's time.
QSet<QString> journalRows(const QJsonObject& cache)
{
    QSet<QString> rows;
    for (const QJsonValue& row : cache.value("alarm_events").toArray()) {
        const QJsonObject object = row.toObject();
        rows.insert(QStringLiteral("%1@%2")
                        .arg(object.value("track_id").toObject().value("source").toInt())
                        .arg(object.value("event").toObject().value("timestamp").toString()));
    }
    return rows;
}

/// The rows in \a expected that \a rows lacks, for a failure message.
std::string missingRows(const QSet<QString>& expected, const QSet<QString>& rows)
{
    QStringList missing = (expected - rows).values();
    missing.sort();
    return missing.join(", ").toStdString();
}

/// How many rows the journal's lines "Alarms(n) for track N inserted" in \a log announce.
int insertedRows(const QString& log)
{
    static const QRegularExpression line(QStringLiteral("Alarms\\((\\d+)\\) for track \\d+ inserted"));
    int rows = 0;
    for (auto match = line.globalMatch(log); match.hasNext();)
        rows += match.next().captured(1).toInt();
    return rows;
}

/// Whether the process \a pid has a file of the cache directory open for writing: a temporary file
/// that will replace one of its files (unnamed until it is committed, or with a random suffix).
/// Its size so far goes to \a size.
bool writesACacheFile(qint64 pid, const QString& cacheDir, qint64* size)
{
    const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
    static const QRegularExpression temporary(QStringLiteral("( \\(deleted\\)|\\.[A-Za-z0-9]{6})$"));
    for (const QString& fd : QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(fds + QLatin1Char('/') + fd);
        if ((target.startsWith(cacheDir) || target.startsWith(QLatin1String("/var/lib/orvex/cache/")))
            && temporary.match(target).hasMatch()) {
            *size = QFileInfo(fds + QLatin1Char('/') + fd).size();
            return true;
        }
    }
    return false;
}

/// The state letter of process \a pid ('R', 'S', 'T', 'Z' ...), or 0 when it is gone.
char processState(qint64 pid)
{
    const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
    const int close = stat.lastIndexOf(')');
    return close < 0 || close + 2 >= stat.size() ? 0 : stat.at(close + 2);
}

/// \a count rows of tracks of a device that reports none of them again, as the journal writes them.
QJsonArray oldRows(int count)
{
    QJsonArray rows;
    for (int i = 0; i < count; ++i) {
        oculon::AlarmObject row;
        row.trackId
            = {1000 + i, QStringLiteral("old%1").arg(i), QStringLiteral("unit-old"), QStringLiteral("device-old")};
        row.event.currentLevel = orvexcore::AlarmLevel::MEDIUM;
        row.event.objectClass = orvexcore::ObjectClass::CAR;
        row.event.timestamp = QDateTime(QDate(2026, 2, 1), QTime(8, 0), Qt::UTC).addSecs(i);
        row.point.coord = QGeoCoordinate(sceneCentre.latitude() + 0.004, sceneCentre.longitude() + i * 1e-5, 0);
        row.point.timestamp = row.event.timestamp;
        row.unread = false;
        rows.append(json::toValue(row));
    }
    return rows;
}

} // namespace

class AlarmRoadE2eTest : public E2eTest
{
protected:
    void startDevice()
    {
        device = startFakeDevice("device-a",
                                 {"--address", host, "--http-port", "18080", "--routes", path("routes.json"), "--push",
                                  path("pushes.json"), "--push-interval-ms", "200", "--push-when-heard"});
    }

    const QString host = loopback::e2eHarness.address(8);
    Process* device = nullptr;
};

/// A target that enters a zone brings its alarm to the journal, to the alarm button's count and
/// to the journal's cache file; the client started again keeps the row, and the same track
/// coming back with the same event adds none.
TEST_F(AlarmRoadE2eTest, AlarmReachesJournalButtonAndFileAndSurvivesRestartWithoutDuplicate)
{
    // A person walks north and raises a high alarm at the push where it enters the zone.
    FakeTarget walker;
    walker.source = 21;
    walker.objectClass = orvexcore::ObjectClass::HUMAN;
    walker.from = QGeoCoordinate(sceneCentre.latitude() - 0.001, sceneCentre.longitude(), 0);
    walker.stepLatitude = 0.00002;
    walker.steps = 60;
    walker.alarm = orvexcore::AlarmLevel::HIGH;
    walker.alarmAt = 20;
    writeFile(path("routes.json"), QJsonDocument(fakeDeviceRoutes("device-a", "unit-a")).toJson());
    writeFile(path("pushes.json"), QJsonDocument(fakeTrackPushes("device-a", "unit-a", {walker}, 3000)).toJson());
    startDevice();
    ASSERT_NE(device, nullptr);
    writeFile(cacheFile("orvex-oculon_devices.json"),
              QJsonDocument(QJsonObject {{"devices", QJsonArray {deviceEntry("device-a", "Alpha", host)}}}).toJson());
    writeMainMapView(sceneCentre, 16);

    ASSERT_TRUE(startClient());
    const QRect window = mainWindowGeometry();
    ASSERT_TRUE(window.isValid());
    ASSERT_TRUE(waitForLog("Device track 21 appeared", 30000)) << clientLog().toStdString();
    // The alarm button before the alarm, which the count after it is told from.
    const QImage before = grab("before_alarm");
    ASSERT_FALSE(before.isNull()) << "the screen could not be read before the alarm";
    ASSERT_TRUE(waitForLog("Alarms(1) for track 21 inserted", 30000)) << clientLog().toStdString();

    // A new row opens the journal (in the main window's bottom left, 320 x 600 at 20 from the
    // left and 30 from the bottom), where the row shows, tinted in the high level's orange.
    const QRect journalArea(window.left() + 20, window.bottom() - 630, 320, 600);
    int rowPixels = 0;
    EXPECT_TRUE(waitUntil(
        [&] {
            rowPixels = pixelsOfHue(grab("journal_open"), QColor("#FF9800"), 0.2, journalArea);
            return rowPixels > 2000;
        },
        10000, 500))
        << "no alarm row in the journal: " << rowPixels << " pixels of its tint";
    // The journal's file holds the row (it is written within its save interval).
    EXPECT_TRUE(waitUntil([&] { return journalRowsOf(readCacheJson("orvex-oculon_alarms.json"), 21) == 1; }, 15000))
        << readFile(cacheFile("orvex-oculon_alarms.json")).toStdString();
    // Closed, the journal leaves the alarm button, with the unread count in red where there was none.
    ASSERT_TRUE(click(QPoint(journalArea.right() - 30, journalArea.top() + 30)));
    QImage after;
    EXPECT_TRUE(waitUntil(
        [&] {
            after = grab("alarm_button");
            return redCountPixels(after, window) > redCountPixels(before, window) + 8;
        },
        10000, 500))
        << "no count on the alarm button";

    // The client and the service start again: the same track comes back with the same event.
    ASSERT_TRUE(stopClient()) << client()->output().toStdString();
    device->stop();
    const int restartAt = clientLog().size();
    startDevice();
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(startClient());
    ASSERT_TRUE(waitForLog("Device track 21 got new alarms", 40000, restartAt)) << clientLog().toStdString();
    QTest::qWait(2000);
    EXPECT_EQ(clientLog().indexOf("for track 21 inserted", restartAt), -1) << "a second row for the same event";
    ASSERT_TRUE(stopClient());
    EXPECT_EQ(journalRowsOf(readCacheJson("orvex-oculon_alarms.json"), 21), 1)
        << readFile(cacheFile("orvex-oculon_alarms.json")).toStdString();
    EXPECT_FALSE(QFile::exists(cacheFile("orvex-oculon_alarms.json.bad")));
}

/// The journal keeps its rows through restarts of the client: five that end with SIGTERM and one
/// killed with SIGKILL while it writes its files at exit, then a last run. People raise their alarm
/// one a second and end 2.4 s later, so that at each restart some that raised theirs are still
/// there: they come back without their events (a device sends an event once) and end in the next
/// run. Every row that any run wrote is in the file at the end, and each run that ends in order
/// adds exactly the rows it made.
TEST_F(AlarmRoadE2eTest, JournalKeepsEveryRowThroughRestartsAndAKillDuringTheExitWrite)
{
    const int people = 150;
    QList<FakeTarget> walkers;
    for (int i = 0; i < people; ++i) {
        FakeTarget walker;
        walker.source = 100 + i;
        walker.objectClass = orvexcore::ObjectClass::HUMAN;
        walker.from
            = QGeoCoordinate(sceneCentre.latitude() - 0.003 + (i % 60) * 0.0001, sceneCentre.longitude() - 0.002, 0);
        walker.stepLongitude = 0.00001;
        walker.steps = 5000;
        walker.alarm = orvexcore::AlarmLevel::HIGH;
        walker.alarmAt = 4 + 5 * i;
        walker.removedAfter = walker.alarmAt + 12;
        walkers.append(walker);
    }
    // Each person shows up three pushes before its alarm, so that a push holds a few tracks only.
    QJsonArray pushes = fakeTrackPushes("device-a", "unit-a", walkers, 5 * people + 100);
    for (int push = 0; push < pushes.size(); ++push) {
        QJsonObject message = pushes[push].toObject();
        if (message.value("type").toString() != "tracks")
            continue;
        QJsonArray shown;
        for (const QJsonValue& track : message.value("tracks").toArray()) {
            const int source = track.toObject().value("id").toObject().value("source").toInt();
            if (push >= walkers[source - 100].alarmAt - 3)
                shown.append(track);
        }
        message.insert("tracks", shown);
        pushes[push] = message;
    }
    writeFile(path("routes.json"), QJsonDocument(fakeDeviceRoutes("device-a", "unit-a")).toJson());
    writeFile(path("pushes.json"), QJsonDocument(pushes).toJson(QJsonDocument::Compact));
    startDevice();
    ASSERT_NE(device, nullptr);
    writeFile(cacheFile("orvex-oculon_devices.json"),
              QJsonDocument(QJsonObject {{"devices", QJsonArray {deviceEntry("device-a", "Alpha", host)}}}).toJson());
    writeMainMapView(sceneCentre, 16);

    // A journal of an earlier day, long enough that writing it takes the client a while.
    writeFile(cacheFile("orvex-oculon_alarms.json"),
              QJsonDocument(QJsonObject {{"alarm_events", oldRows(900)}}).toJson(QJsonDocument::Compact));
    const auto rowsInFile = [this] { return journalRows(readCacheJson("orvex-oculon_alarms.json")); };
    QSet<QString> written;
    const int runs = 7;
    const int killedRun = 6;
    for (int run = 1; run <= runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const int runAt = clientLog().size();
        const QSet<QString> loaded = rowsInFile();
        EXPECT_TRUE(loaded.contains(written)) << "lost: " << missingRows(written, loaded);
        ASSERT_TRUE(startClient());
        // Three alarms in this run; the newest is still there when it ends.
        ASSERT_TRUE(waitUntil([&] { return insertedRows(clientLog().mid(runAt)) >= 3; }, 60000, 200))
            << clientLog().mid(runAt).toStdString();
        if (run != killedRun) {
            ASSERT_TRUE(stopClient()) << client()->output().toStdString();
            const QSet<QString> rows = rowsInFile();
            EXPECT_TRUE(rows.contains(loaded)) << "lost in the run: " << missingRows(loaded, rows);
            EXPECT_EQ(rows.size(), loaded.size() + insertedRows(clientLog().mid(runAt)))
                << "the rows of the run are not all written";
            written += rows;
            continue;
        }
        // What the journal has written by now, then the kill while the client writes at exit: it
        // runs its exit a millisecond at a time, and is killed at the first step that finds it
        // writing a file of its cache.
        const QSet<QString> beforeKill = rowsInFile();
        const qint64 pid = client()->pid();
        QElapsedTimer sinceTerm;
        sinceTerm.start();
        client()->signal(SIGTERM);
        bool duringWrite = false;
        qint64 writtenSoFar = 0;
        while (!duringWrite && sinceTerm.elapsed() < 10000 && processState(pid) != 0 && processState(pid) != 'Z') {
            client()->signal(SIGCONT);
            QThread::usleep(1000);
            client()->signal(SIGSTOP);
            QElapsedTimer stopping;
            stopping.start();
            while (processState(pid) != 'T' && processState(pid) != 'Z' && processState(pid) != 0
                   && stopping.elapsed() < 100)
                QThread::usleep(100);
            duringWrite = writesACacheFile(pid, path("var/cache/"), &writtenSoFar);
        }
        killClient(SIGKILL);
        ASSERT_FALSE(client()->running());
        std::cerr << "killed " << sinceTerm.elapsed() << " ms after SIGTERM, "
                  << (duringWrite
                          ? "while it wrote a file of its cache (" + std::to_string(writtenSoFar) + " bytes so far)"
                          : std::string("with no write seen"))
                  << '\n';
        EXPECT_TRUE(duringWrite) << "the client ended before it was seen writing";
        const QSet<QString> rows = rowsInFile();
        EXPECT_TRUE(rows.contains(beforeKill)) << "lost by the kill: " << missingRows(beforeKill, rows);
        EXPECT_TRUE(rows.contains(written)) << "lost by the kill: " << missingRows(written, rows);
        written += beforeKill;
    }
    const QSet<QString> rows = rowsInFile();
    EXPECT_TRUE(rows.contains(written)) << "lost: " << missingRows(written, rows);
    EXPECT_GE(written.size(), 900 + 3 * runs - 3);
    EXPECT_FALSE(QFile::exists(cacheFile("orvex-oculon_alarms.json.bad")));
    std::cerr << rows.size() << " rows in the journal after " << runs << " runs\n";
}

/// A device service killed: its tracks with alarm rows stay on the map as cached tracks, and their
/// rows stay in the journal and its file; its tracks without alarms go.
TEST_F(AlarmRoadE2eTest, KilledServiceLeavesItsAlarmedTracksCachedWithTheirRows)
{
    QList<FakeTarget> targets;
    for (int i = 0; i < 5; ++i) {
        FakeTarget target;
        target.source = 40 + i;
        target.objectClass = orvexcore::ObjectClass::DRONE;
        target.from = QGeoCoordinate(sceneCentre.latitude() - 0.001 + i * 0.0005, sceneCentre.longitude() - 0.002, 50);
        target.stepLongitude = 0.00002;
        target.steps = 3000;
        // Three raise an alarm, two never do.
        if (i < 3) {
            target.alarm = orvexcore::AlarmLevel::HIGH;
            target.alarmAt = 3 + 2 * i;
        }
        targets.append(target);
    }
    writeFile(path("routes.json"), QJsonDocument(fakeDeviceRoutes("device-a", "unit-a")).toJson());
    writeFile(path("pushes.json"), QJsonDocument(fakeTrackPushes("device-a", "unit-a", targets, 3000)).toJson());
    startDevice();
    ASSERT_NE(device, nullptr);
    writeFile(cacheFile("orvex-oculon_devices.json"),
              QJsonDocument(QJsonObject {{"devices", QJsonArray {deviceEntry("device-a", "Alpha", host)}}}).toJson());
    writeMainMapView(sceneCentre, 16);
    ASSERT_TRUE(startClient());
    ASSERT_TRUE(mainWindowGeometry().isValid());
    for (int source : {40, 41, 42})
        ASSERT_TRUE(waitForLog(QStringLiteral("Alarms(1) for track %1 inserted").arg(source), 30000))
            << clientLog().toStdString();
    grab("service_up");

    const int killedAt = clientLog().size();
    device->signal(SIGKILL);
    ASSERT_TRUE(device->waitForExit(10000));
    ASSERT_TRUE(waitForLog("state set to DISCONNECTED", 60000, killedAt)) << clientLog().toStdString();
    for (int source : {40, 41, 42})
        EXPECT_TRUE(waitForLog(QStringLiteral("Device track %1 moved to cache").arg(source), 10000, killedAt))
            << clientLog().mid(killedAt).toStdString();
    // A cached track shows on the map when the operator selects its row in the journal (bottom
    // left, the oldest row lowest): track 40's marker comes back where it stopped.
    const QRect window = mainWindowGeometry();
    const QRect map(window.left() + 360, window.top() + 100, window.width() - 500, window.height() - 200);
    int left = 0;
    // A grab that failed holds no coloured pixel, and shows no target gone.
    EXPECT_TRUE(waitUntil(
        [&] {
            const QImage shot = grab("service_killed");
            return !shot.isNull() && (left = strongPixels(shot, map)) < 20;
        },
        10000, 500))
        << "the dead service's live targets are still shown: " << left << " coloured pixels";
    ASSERT_TRUE(click(QPoint(window.left() + 120, window.bottom() - 100)));
    int shown = 0;
    EXPECT_TRUE(waitUntil([&] { return (shown = strongPixels(grab("cached_track_selected"), map)) > 40; }, 10000, 500))
        << "the selected row's cached track is not shown: " << shown << " coloured pixels";
    const QString afterKill = clientLog().mid(killedAt);
    for (int source : {43, 44})
        EXPECT_FALSE(afterKill.contains(QStringLiteral("Device track %1 moved to cache").arg(source)))
            << "a track without alarms is kept";
    EXPECT_FALSE(afterKill.contains(QRegularExpression("Alarms\\(\\d+\\) for track \\d+ removed")))
        << afterKill.toStdString();

    ASSERT_TRUE(stopClient()) << client()->output().toStdString();
    const QJsonObject cache = readCacheJson("orvex-oculon_alarms.json");
    for (int source : {40, 41, 42})
        EXPECT_EQ(journalRowsOf(cache, source), 1) << "track " << source;
    EXPECT_EQ(cache.value("alarm_events").toArray().size(), 3);
}

} // namespace zelttest::e2e
