#include "AlarmTestSupport.h"
#include "EventLoop.h"
#include "JsonFailure.h"
#include "LogCapture.h"

#include <frontend/alarms/AlarmCache.h>
#include <frontend/alarms/AlarmObject.h>
#include <frontend/alarms/TrackAlarmTrimmer.h>

#include <json/JsonUtilities>

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace zelttest {

using appkit::logger::SeverityLevel;
using oculon::AlarmObject;
using oculon::AlarmObjectsProvider;
using Events = std::vector<std::string>;
using Texts = std::vector<std::string>;

namespace {

AlarmObject row(int source, int second)
{
    AlarmObject alarm;
    alarm.event = alarmEvent(second);
    alarm.trackId = alarmTrack(source, 0).id;
    alarm.point = alarmTrack(source, 1).points[0];
    return alarm;
}

QJsonArray rowsInFile(const QString& file)
{
    return json::fromFile(file)["alarm_events"].toArray();
}

std::vector<int> sources(const AlarmObjectsProvider& journal)
{
    std::vector<int> list;
    for (int i = 0; i < journal.count(); ++i)
        list.push_back(journal.alarm(i).trackId.source);
    return list;
}

} // namespace

TEST(AlarmObjectTest, JsonForm)
{
    AlarmObject alarm = row(4, 9);
    alarm.unread = false;
    alarm.selected = true;
    const QJsonObject json = json::toValue(alarm).toObject();
    EXPECT_EQ(json.keys(), (QStringList {"ascending", "event", "selected", "track_id", "track_point", "unread"}));
    const AlarmObject back = FromJsonConverter<AlarmObject>::get(json);
    EXPECT_EQ(back.event, alarm.event);
    EXPECT_EQ(back.trackId, alarm.trackId);
    EXPECT_EQ(back.point.coord, alarm.point.coord);
    EXPECT_TRUE(back.ascending);
    EXPECT_FALSE(back.unread);
    EXPECT_TRUE(back.selected);
    EXPECT_TRUE(AlarmObject().unread);
    EXPECT_FALSE(AlarmObject().selected);

    QJsonObject extra = json;
    extra.insert("more", 1);
    extra.insert("unread", 1);
    EXPECT_TRUE(FromJsonConverter<AlarmObject>::get(extra).unread);
    extra.insert("unread", 0.5);
    EXPECT_FALSE(FromJsonConverter<AlarmObject>::get(extra).unread);

    const auto without = [&json](const QString& key) {
        QJsonObject copy = json;
        copy.remove(key);
        return copy;
    };
    QJsonObject noUnique = json;
    QJsonObject id = json["track_id"].toObject();
    id.remove("unique");
    noUnique.insert("track_id", id);
    QJsonObject wordy = json;
    wordy.insert("unread", "yes");
    const auto fail = [](const QJsonValue& value, JsonFailure failure, const char* path) {
        expectReadFailure<AlarmObject>(value, failure, path);
    };
    fail(without("selected"), JsonFailure::MissingNode, "selected");
    fail(noUnique, JsonFailure::MissingNode, "track_id > unique");
    fail(wordy, JsonFailure::UnexpectedType, "unread");
    fail(QJsonArray(), JsonFailure::UnexpectedType, "");
    expectReadFailure<std::vector<AlarmObject>>(QJsonArray {json, without("event")}, JsonFailure::MissingNode,
                                                "1 > event");
    EXPECT_TRUE(FromJsonConverter<std::vector<AlarmObject>>::get(QJsonArray()).empty());
}

TEST(AlarmCacheTest, LoadAndSave)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("alarms.json");
    {
        LogCapture log;
        oculon::AlarmCache cache(file);
        EXPECT_TRUE(cache.load().empty());
        EXPECT_EQ(log.messages(SeverityLevel::Warning).size(), 1u);
        EXPECT_FALSE(QFile::exists(file + ".bad"));
        std::vector<AlarmObject> rows {row(1, 1), row(2, 2)};
        cache.save(rows);
        rows.push_back(row(3, 3));
        cache.save(rows);
        rows.clear();
    }
    EXPECT_EQ(rowsInFile(file).size(), 2 + 1) << "the destructor lets the last save finish";

    json::toFile(QJsonObject {{"alarm_events", QJsonArray()}, {"other", 1}}, file);
    {
        LogCapture log;
        oculon::AlarmCache cache(file);
        EXPECT_TRUE(cache.load().empty());
        EXPECT_TRUE(log.messages().empty());
    }

    // One bad row loses the whole list; the file is copied aside before the first write.
    QJsonArray rows;
    for (int i = 0; i < 3; ++i)
        rows.append(json::toValue(row(i, i)));
    QJsonObject third = rows[2].toObject();
    third.remove("unread");
    rows[2] = third;
    json::toFile(QJsonObject {{"alarm_events", rows}}, file);
    QFile original(file);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray text = original.readAll();
    {
        LogCapture log;
        oculon::AlarmCache cache(file);
        EXPECT_TRUE(cache.load().empty());
        const Texts warnings = log.messages(SeverityLevel::Warning);
        ASSERT_EQ(warnings.size(), 2u);
        EXPECT_EQ(warnings[0].rfind("Unable to load alarm events: ", 0), 0u);
        EXPECT_NE(warnings[0].find("alarm_events > 2 > unread"), std::string::npos) << warnings[0];
        QFile bad(file + ".bad");
        ASSERT_TRUE(bad.open(QIODevice::ReadOnly));
        EXPECT_EQ(bad.readAll(), text);
    }

    LogCapture log;
    oculon::AlarmCache nameless {QString()};
    EXPECT_TRUE(nameless.load().empty());
    EXPECT_TRUE(log.messages().empty());
    nameless.save({row(1, 1)});
    ASSERT_TRUE(spinUntil([&] { return !log.messages().empty(); }));
    EXPECT_EQ(log.messages()[0].rfind("Unable to save alarm events: ", 0), 0u);
}

/// The write of a client that ends at once (its display lost): it lands after every write queued
/// before it, whichever thread asks for it, and the file holds it when the call returns.
TEST(AlarmCacheTest, AWaitedSaveLandsAfterTheQueuedOnesAndIsThereOnReturn)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("alarms.json");
    oculon::AlarmCache cache(file);
    std::vector<AlarmObject> rows;
    for (int i = 0; i < 200; ++i) {
        rows.push_back(row(i, i));
        cache.save(rows);
    }
    rows.push_back(row(200, 200));
    for (const bool otherThread : {false, true}) {
        SCOPED_TRACE(otherThread ? "from another thread" : "from the cache's thread");
        rows.push_back(row(300, 300));
        if (otherThread)
            std::thread([&] { cache.saveAndWait(rows); }).join();
        else
            cache.saveAndWait(rows);
        EXPECT_EQ(rowsInFile(file).size(), int(rows.size()));
    }
}

class AlarmJournalTest : public ::testing::Test
{
protected:
    AlarmJournalTest() { units.setInfos({{orvexcore::DeviceUnitType::RADAR, "R", "r1"}}); }

    std::unique_ptr<AlarmObjectsProvider> makeJournal()
    {
        auto made = std::make_unique<AlarmObjectsProvider>(&store, file());
        made->setSaveInterval(saveInterval);
        return made;
    }

    QString file() const { return dir.filePath("orvex-oculon_alarms.json"); }
    oculon::TrackObjectsProvider& provider() { return store; }
    /// Waits until the file holds \a rows rows.
    bool fileHolds(int rows)
    {
        return spinUntil([&] { return QFile::exists(file()) && rowsInFile(file()).size() == rows; }, 10000);
    }

    QTemporaryDir dir;
    orvexcore::FixedUnitInfoManager units;
    AlarmTrackStore store {&units, "Device"};
    int saveInterval = 60000;
};

TEST_F(AlarmJournalTest, EventsBecomeRowsThatStayWhenTheirTrackLeaves)
{
    auto journal = makeJournal();
    JournalRecorder recorder(*journal);

    store.processTracks("d1", {alarmTrack(1, 3, {alarmEvent(1, 0), alarmEvent(2, 1), alarmEvent(3, 2)}),
                               alarmTrack(2, 1)});
    EXPECT_EQ(recorder.take(), (Events {"aboutToInsert 0 2", "inserted 0 2"}));
    ASSERT_EQ(journal->count(), 3);
    EXPECT_EQ(journal->alarm(2).point.coord, provider().track(0).origin.points[2].coord);
    EXPECT_TRUE(journal->alarm(0).unread);
    EXPECT_FALSE(journal->alarm(0).selected);
    EXPECT_TRUE(fileHolds(3)) << "the first write goes at once";

    // Updates: events behind the rows already held are new.
    store.processTracks("d1", {alarmTrack(2, 2, {alarmEvent(4, 1)})});
    store.processTracks("d1", {alarmTrack(1, 1, {alarmEvent(5, 0), alarmEvent(6, 0)})});
    store.processTracks("d1", {alarmTrack(2, 1, {alarmEvent(7, 0)})});
    EXPECT_EQ(recorder.take(), (Events {"aboutToInsert 3 3", "inserted 3 3", "aboutToInsert 4 5", "inserted 4 5",
                                        "aboutToInsert 6 6", "inserted 6 6"}));
    EXPECT_EQ(sources(*journal), (std::vector<int> {1, 1, 1, 2, 1, 1, 2}));
    EXPECT_EQ(journal->alarm(4).point.coord, provider().track(0).origin.points[3].coord)
        << "an update's point index counts the points held before it";

    // Selection flows from rows to tracks.
    (*journal)[4].selected = true;
    journal->updateTrackSelected(4);
    EXPECT_TRUE(provider().track(0).selected);
    EXPECT_TRUE(journal->hasSelectedAlarm(provider().track(0).origin.id));
    recorder.take();

    // The track leaves the store, however it leaves: its rows stay, in the file too.
    store.processRemove(QJsonObject {{"type", "removetracks"},
                                     {"tracks", QJsonArray {json::toValue(provider().track(0).origin.id)}}},
                        false);
    provider().removeTrack(0);
    EXPECT_EQ(provider().count(), 0);
    EXPECT_TRUE(recorder.take().empty());
    EXPECT_EQ(sources(*journal), (std::vector<int> {1, 1, 1, 2, 1, 1, 2}));
    journal.reset();
    EXPECT_EQ(rowsInFile(file()).size(), 7);
}

/// A track that comes back after a restart without the events of its rows (a device sends an
/// event once) still counts as one with alarms: a "removetracks" keeps it as a cached track, and
/// it takes none of its rows with it. A track without rows goes.
TEST_F(AlarmJournalTest, TrackBackWithoutItsEventsAfterARestartLeavesIntoTheCacheWithItsRows)
{
    {
        auto journal = makeJournal();
        store.processTracks("d1", {alarmTrack(1, 1, {alarmEvent(1, 0), alarmEvent(2, 0)})});
    }
    AlarmTrackStore freshStore {&units, "Device"};
    AlarmObjectsProvider journal(&freshStore, file());
    ASSERT_EQ(journal.count(), 2);
    JournalRecorder recorder(journal);
    freshStore.processTracks("d1", {alarmTrack(1, 1), alarmTrack(2, 1)});
    const oculon::TrackObjectsProvider& tracks = freshStore;
    ASSERT_EQ(tracks.count(), 2);
    ASSERT_TRUE(tracks.track(0).origin.alarmEvents.isEmpty());

    freshStore.processRemove(
        QJsonObject {{"type", "removetracks"},
                     {"tracks", QJsonArray {json::toValue(alarmTrack(1, 0).id), json::toValue(alarmTrack(2, 0).id)}}},
        true);
    ASSERT_EQ(tracks.count(), 1) << "the track without rows goes";
    EXPECT_EQ(tracks.track(0).origin.id.source, 1);
    EXPECT_TRUE(tracks.track(0).cached);
    EXPECT_TRUE(recorder.take().empty());
    EXPECT_EQ(sources(journal), (std::vector<int> {1, 1}));
}

TEST_F(AlarmJournalTest, RestartAndReturningTracksAddNoDuplicates)
{
    const QList<orvexcore::AlarmEvent> three {alarmEvent(1, 0), alarmEvent(2, 0), alarmEvent(3, 0)};
    {
        auto journal = makeJournal();
        store.processTracks("d1", {alarmTrack(1, 1, three)});
        store.processTracks("d1", {alarmTrack(5, 1, {alarmEvent(9, 0)})});
    }
    EXPECT_EQ(rowsInFile(file()).size(), 4) << "the destructor writes the file";

    AlarmTrackStore freshStore {&units, "Device"};
    AlarmObjectsProvider journal(&freshStore, file());
    ASSERT_EQ(journal.count(), 4);
    JournalRecorder recorder(journal);
    LogCapture log;
    // The same track after a restart: its held events are already rows.
    freshStore.processTracks("d1", {alarmTrack(1, 1, three + QList<orvexcore::AlarmEvent> {alarmEvent(4, 0)})});
    EXPECT_EQ(recorder.take(), (Events {"aboutToInsert 4 4", "inserted 4 4"}));
    // A shorter list than the rows held (a reconnect with a new list): only the new event goes in.
    freshStore.processTracks("d1", {alarmTrack(5, 1, {alarmEvent(10, 0)})});
    EXPECT_EQ(recorder.take(), (Events {"aboutToInsert 5 5", "inserted 5 5"}));
    freshStore.processTracks("d1", {alarmTrack(5, 1, {alarmEvent(11, 0)})});
    EXPECT_EQ(recorder.take(), (Events {"aboutToInsert 6 6", "inserted 6 6"}));
    EXPECT_EQ(sources(journal), (std::vector<int> {1, 1, 1, 5, 1, 5, 5}));
    EXPECT_TRUE(log.messages(SeverityLevel::Error).empty());
}

TEST_F(AlarmJournalTest, PointIndexesOutsideTheTrackTakeTheNearestPoint)
{
    auto journal = makeJournal();
    LogCapture log;
    store.processTracks("d1", {alarmTrack(1, 2, {alarmEvent(1, 5), alarmEvent(2, -1)}), alarmTrack(2, 0, {alarmEvent(3, 0)})});
    ASSERT_EQ(journal->count(), 3);
    EXPECT_EQ(journal->alarm(0).point.coord, provider().track(0).origin.points[1].coord);
    EXPECT_EQ(journal->alarm(1).point.coord, provider().track(0).origin.points[0].coord);
    EXPECT_FALSE(journal->alarm(2).point.coord.isValid());
    EXPECT_EQ(log.messages(SeverityLevel::Warning).size(), 3u);
}

TEST_F(AlarmJournalTest, MarksAndCachedTracks)
{
    auto journal = makeJournal();
    store.processTracks("d1", {alarmTrack(1, 1, {alarmEvent(1, 0)}), alarmTrack(2, 1, {alarmEvent(2, 0)})});
    JournalRecorder recorder(*journal);
    journal->markAllRead();
    EXPECT_EQ(recorder.take(), (Events {"updated 0", "updated 1"}));
    EXPECT_FALSE(journal->alarm(1).unread);

    (*journal)[0].selected = true;
    // The track goes into the store's cache and comes back out of it: its selected row selects it.
    const QJsonObject removal {{"type", "removetracks"}, {"tracks", QJsonArray {json::toValue(journal->alarm(0).trackId)}}};
    store.processRemove(removal, true);
    EXPECT_EQ(journal->count(), 2) << "a cached track keeps its rows";
    EXPECT_TRUE(provider().track(0).selected);
    provider().setSelected(journal->alarm(0).trackId, false);
    store.processTracks("d1", {alarmTrack(1, 1)});
    EXPECT_TRUE(provider().track(0).selected);

    journal->unselectAll();
    EXPECT_EQ(recorder.take(), (Events {"updated 0", "updated 1"}));
    AlarmObject changed = journal->alarm(1);
    changed.selected = true;
    journal->setAlarm(1, changed);
    EXPECT_EQ(recorder.take(), (Events {"updated 1"}));
}

TEST_F(AlarmJournalTest, WritesAtMostOncePerInterval)
{
    saveInterval = 1500;
    auto journal = makeJournal();
    QElapsedTimer clock;
    clock.start();
    store.processTracks("d1", {alarmTrack(1, 1, {alarmEvent(1, 0)})});
    ASSERT_TRUE(fileHolds(1));
    store.processTracks("d1", {alarmTrack(2, 1, {alarmEvent(2, 0)})});
    store.processTracks("d1", {alarmTrack(3, 1, {alarmEvent(3, 0)})});
    spinEventLoop(300);
    EXPECT_EQ(rowsInFile(file()).size(), 1) << "later changes wait for the interval";
    ASSERT_TRUE(fileHolds(3));
    EXPECT_GE(clock.elapsed(), 1400);
    // Idle again after a quiet interval: the next change is written at once.
    spinEventLoop(1700);
    clock.restart();
    store.processTracks("d1", {alarmTrack(4, 1, {alarmEvent(4, 0)})});
    ASSERT_TRUE(fileHolds(4));
    EXPECT_LT(clock.elapsed(), 1400);
}

class TrimmerTest : public AlarmJournalTest
{ };

TEST_F(TrimmerTest, OldestRowsTakeTheirTracks)
{
    auto journal = makeJournal();
    oculon::TrackAlarmTrimmer trimmer(&store, journal.get(), 3);
    store.processTracks("d1", {alarmTrack(1, 1, {alarmEvent(1, 0)}), alarmTrack(2, 1, {alarmEvent(2, 0)})});
    store.processTracks("d1", {alarmTrack(1, 1, {alarmEvent(3, 0)})});
    store.processTracks("d1", {alarmTrack(3, 1, {alarmEvent(4, 0)})});
    // Rows: 1, 2, 1, 3. The journal comes back to its maximum, no lower: the trimmed row's track
    // leaves the store, its newer row stays. A journal at its maximum or below is left alone.
    JournalRecorder recorder(*journal);
    trimmer.trim();
    EXPECT_EQ(recorder.take(), (Events {"aboutToRemove 0 0", "removed 0 0"}));
    EXPECT_EQ(sources(*journal), (std::vector<int> {2, 1, 3}));
    EXPECT_FALSE(provider().index(alarmTrack(1, 0).id).has_value()) << "the trimmed row's track left the store";
    trimmer.trim();
    EXPECT_TRUE(recorder.take().empty());

    // A trimmed row whose track the store no longer holds: only the row goes.
    oculon::TrackAlarmTrimmer none(&store, journal.get(), 0);
    store.processRemove(QJsonObject {{"type", "removetracks"}, {"tracks", QJsonArray {json::toValue(alarmTrack(2, 0).id)}}},
                        true);
    none.trim();
    EXPECT_EQ(journal->count(), 0);
    EXPECT_EQ(provider().count(), 0);

    LogCapture log;
    oculon::TrackAlarmTrimmer negative(&store, journal.get(), -5);
    EXPECT_EQ(log.messages(SeverityLevel::Warning), (Texts {"Invalid alarm maximum -5, using 1000"}));
    store.processTracks("d1", {alarmTrack(7, 1, {alarmEvent(1, 0)})});
    negative.trim();
    EXPECT_EQ(journal->count(), 1);
}

TEST_F(TrimmerTest, RunsQueuedAfterEachNewTrack)
{
    auto journal = makeJournal();
    oculon::TrackAlarmTrimmer trimmer(&store, journal.get(), 2);
    QObject::connect(&store, &oculon::TrackObjectsProvider::inserted, &store, [&trimmer] { trimmer.trim(); },
                     Qt::QueuedConnection);
    store.processTracks("d1", {alarmTrack(1, 1, {alarmEvent(1, 0), alarmEvent(2, 0)}), alarmTrack(2, 1, {alarmEvent(3, 0)})});
    EXPECT_EQ(journal->count(), 3) << "the trim waits for the event loop";
    spinEventLoop(50);
    EXPECT_EQ(sources(*journal), (std::vector<int> {1, 2}));
    EXPECT_EQ(provider().count(), 1);
}

} // namespace zelttest
