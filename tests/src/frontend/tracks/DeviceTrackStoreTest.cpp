#include "LogCapture.h"
#include "LoopbackBlocks.h"
#include "TrackSignalRecorder.h"
#include "TrackTestData.h"

#include <FakeCamera.h>
#include <FakeDevice.h>
#include <FakeRadar.h>

#include <core/devices/DeviceManager.h>
#include <core/devices/FixedUnitInfoManager.h>
#include <core/radar/RadarSettings.h>
#include <frontend/alarms/AlarmObject.h>
#include <frontend/alarms/AlarmObjectsProvider.h>
#include <frontend/alarms/TrackAlarmTrimmer.h>
#include <frontend/tracks/DeviceTrackObjectProviderImpl.h>

#include <json/JsonComposer>
#include <json/JsonUtilities>

#include <QJsonArray>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace zelttest {

using appkit::logger::SeverityLevel;
using oculon::TrackObjectsProvider;
using orvexcore::Device;
using orvexcore::DeviceConnectionState;
using Events = std::vector<std::string>;

namespace {

/// A fake device service with its radar and camera, on one address of the block.
struct Service
{
    explicit Service(int index)
    {
        FakeDeviceOptions options;
        options.address = loopback::trackFeed.address(index);
        device = std::make_unique<FakeDevice>(options);
        device->acceptCredentials("admin", "");
        radar = std::make_unique<FakeRadar>(*device, json::toValue(orvexcore::RadarSettings(Model::TQ_210)).toObject());
        camera = std::make_unique<FakeCamera>(*device);
        device->start();
    }

    void pushTracks(const QList<orvexcore::Track>& tracks)
    {
        QJsonArray array;
        for (const auto& track : tracks)
            array.append(json::toValue(track));
        device->push({{"type", "tracks"}, {"tracks", array}});
    }

    std::unique_ptr<FakeDevice> device;
    std::unique_ptr<FakeRadar> radar;
    std::unique_ptr<FakeCamera> camera;
};

bool waitFor(const std::function<bool()>& done)
{
    return QTest::qWaitFor(done, 20000);
}

} // namespace

class DeviceTrackStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        units.setInfos({{orvexcore::DeviceUnitType::RADAR, "R", "r1"}});
        services.push_back(std::make_unique<Service>(0));
        first = addDevice(*services[0]);
        store = std::make_unique<oculon::DeviceTrackObjectsProviderImpl>(&units, registry.get());
        recorder = std::make_unique<TrackSignalRecorder>(*store);
        ASSERT_TRUE(waitReady(first, *services[0]));
    }

    Device::ID addDevice(Service& service)
    {
        Device device("Device", Model::TQ_210, service.device->httpSettings());
        const Device::ID id = device.id();
        registry->insert(std::move(device));
        Device& held = *registry->find(id);
        held.setEnabled(true);
        held.connection().start();
        held.authentication().start();
        return id;
    }

    bool waitReady(const Device::ID& id, Service& service)
    {
        return waitFor([&] {
            Device& device = *registry->find(id);
            return device.connection().state() == DeviceConnectionState::CONNECTED
                && device.authentication().state() == orvexcore::DeviceAuthenticationState::SUCCESS
                && service.device->webSocketPeers() > 0;
        });
    }

    TrackObjectsProvider& provider() { return *store; }

    /// Pushes a known marker track and waits for it: every push before it has been handled.
    void sync(Service& service, const Device::ID& id)
    {
        const int source = 1000 + marker++;
        service.pushTracks({makeTrack(source, "m", "r1", id)});
        ASSERT_TRUE(waitFor([&] {
            for (int i = 0; i < provider().count(); ++i)
                if (provider().track(i).origin.id.source == source)
                    return true;
            return false;
        }));
        provider().removeTrack(*provider().index(makeTrack(source, "m", "r1", id).id));
        recorder->take();
    }

    std::vector<int> sources()
    {
        std::vector<int> result;
        for (int i = 0; i < provider().count(); ++i)
            result.push_back(provider().track(i).origin.id.source);
        return result;
    }

    QTemporaryDir dir;
    orvexcore::FixedUnitInfoManager units;
    std::vector<std::unique_ptr<Service>> services;
    std::unique_ptr<orvexcore::DeviceManagerImpl> registry
        = std::make_unique<orvexcore::DeviceManagerImpl>(dir.filePath("devices.json"));
    std::unique_ptr<oculon::DeviceTrackObjectsProviderImpl> store;
    std::unique_ptr<TrackSignalRecorder> recorder;
    Device::ID first;
    int marker = 0;
};

TEST_F(DeviceTrackStoreTest, PushesReachTheStore)
{
    services[0]->pushTracks({makeTrack(1, "a", "r1", first, 1, 2), makeTrack(2, "b", "r1", first, 2, 1, 1)});
    ASSERT_TRUE(waitFor([&] { return provider().count() == 2; }));
    EXPECT_EQ(recorder->take(),
              (Events {"aboutToInsert 0", "inserted 0", "aboutToInsert 1", "inserted 1",
                       "points " + first.toStdString() + " 3"}));
    EXPECT_EQ(provider().track(0).deviceUnitType, orvexcore::DeviceUnitType::RADAR);

    services[0]->device->push(removeMessage({provider().track(0).origin.id, provider().track(1).origin.id}));
    ASSERT_TRUE(waitFor([&] { return provider().count() == 1; }));
    EXPECT_EQ(recorder->take(), (Events {"aboutToRemove 0", "removed 0", "updated 0 {266}"}));
    EXPECT_TRUE(provider().track(0).cached);
}

TEST_F(DeviceTrackStoreTest, UnreadableMessageChangesNothing)
{
    services[0]->pushTracks({makeTrack(1, "a", "r1", first)});
    sync(*services[0], first);
    recorder->take();

    LogCapture log(SeverityLevel::Error);
    QJsonArray array;
    for (int i = 0; i < 4; ++i)
        array.append(json::toValue(makeTrack(i + 1, "a", "r1", first, 5)));
    QJsonObject broken = array[3].toObject();
    broken.remove("priority_score");
    array[3] = broken;
    services[0]->device->push({{"type", "tracks"}, {"tracks", array}});
    services[0]->device->push({{"type", "tracks"}, {"tracks", QJsonObject()}});
    services[0]->device->push({{"type", "removetracks"}});
    sync(*services[0], first);

    EXPECT_EQ(sources(), (std::vector<int> {1}));
    EXPECT_EQ(provider().track(0).origin.priorityScore, 0.0);
    const auto errors = log.messages(SeverityLevel::Error);
    ASSERT_EQ(errors.size(), 3u);
    for (const auto& error : errors)
        EXPECT_EQ(error.rfind("WebSocket message handling failed: ", 0), 0u) << error;
    EXPECT_NE(errors[0].find("tracks > 3 > priority_score"), std::string::npos) << errors[0];
}

TEST_F(DeviceTrackStoreTest, StoppedServiceDropsLiveTracksOnly)
{
    services.push_back(std::make_unique<Service>(1));
    const Device::ID second = addDevice(*services[1]);
    ASSERT_TRUE(waitReady(second, *services[1]));
    services[0]->pushTracks(
        {makeTrack(1, "a", "r1", first), makeTrack(2, "b", "r1", first, 0, 1, 1), makeTrack(3, "c", "r1", first)});
    services[1]->pushTracks({makeTrack(4, "d", "r1", second)});
    sync(*services[0], first);
    sync(*services[1], second);
    services[0]->device->push(removeMessage({provider().track(1).origin.id}));
    ASSERT_TRUE(waitFor([&] { return provider().track(1).cached; }));
    recorder->take();

    services[0].reset();
    ASSERT_TRUE(waitFor([&] { return provider().count() == 2; }));
    EXPECT_EQ(recorder->take(), (Events {"aboutToRemove 0", "removed 0", "aboutToRemove 1", "removed 1"}));
    EXPECT_EQ(sources(), (std::vector<int> {2, 4}));
}

/// An outage forgets no alarm: a device whose service ends has its live tracks leave as a
/// "removetracks" makes them leave. Those with alarm events, and those the journal holds rows of
/// though they came back without events (after a restart of the client), stay as cached tracks
/// with their rows; the others go. A device removed from the registry does the same.
TEST_F(DeviceTrackStoreTest, OutageKeepsTracksWithAlarmsCachedAndTheirRows)
{
    services.push_back(std::make_unique<Service>(1));
    const Device::ID second = addDevice(*services[1]);
    ASSERT_TRUE(waitReady(second, *services[1]));
    // A row of the run before: track 3's event, which its device does not send again.
    oculon::AlarmObject earlier;
    earlier.event.timestamp = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    earlier.event.currentLevel = orvexcore::AlarmLevel::HIGH;
    earlier.trackId = makeTrack(3, "c", "r1", first).id;
    earlier.point = makeTrack(3, "c", "r1", first).points[0];
    json::toFile(QJsonObject {{"alarm_events", json::toValue(std::vector<oculon::AlarmObject> {earlier})}},
                 dir.filePath("alarms.json"));
    oculon::AlarmObjectsProvider journal(store.get(), dir.filePath("alarms.json"));
    ASSERT_EQ(journal.count(), 1);

    services[0]->pushTracks(
        {makeTrack(1, "a", "r1", first), makeTrack(2, "b", "r1", first, 0, 1, 1), makeTrack(3, "c", "r1", first)});
    services[1]->pushTracks({makeTrack(4, "d", "r1", second, 0, 1, 1), makeTrack(5, "e", "r1", second)});
    sync(*services[0], first);
    sync(*services[1], second);
    ASSERT_EQ(journal.count(), 3);
    EXPECT_EQ(sources(), (std::vector<int> {1, 2, 3, 4, 5}));

    services[0].reset();
    ASSERT_TRUE(waitFor([&] { return provider().count() == 4; }));
    EXPECT_EQ(recorder->take(), (Events {"aboutToRemove 0", "removed 0", "updated 0 {266}", "updated 1 {266}"}));
    EXPECT_EQ(sources(), (std::vector<int> {2, 3, 4, 5}));
    EXPECT_TRUE(provider().track(0).cached);
    EXPECT_TRUE(provider().track(1).cached);
    EXPECT_FALSE(provider().track(2).cached) << "another device's tracks stay live";
    EXPECT_EQ(journal.count(), 3) << "the rows stay";

    registry->remove(second);
    EXPECT_EQ(sources(), (std::vector<int> {2, 3, 4}));
    EXPECT_TRUE(provider().track(2).cached);
    EXPECT_EQ(journal.count(), 3);
}

/// The priority flag follows the ranking through an outage: the flagged track of a device whose
/// service stops goes to the cache and ranks behind every live track, so the flag passes on; when
/// the service is back and pushes that track again, unchanged, the track is live and the top one
/// again, and takes the flag back at once rather than at some later change of score.
TEST_F(DeviceTrackStoreTest, FlagReturnsToARestoredTrack)
{
    services.push_back(std::make_unique<Service>(1));
    const Device::ID second = addDevice(*services[1]);
    ASSERT_TRUE(waitReady(second, *services[1]));
    provider().setPriority(orvexcore::PriorityMode::FIRST, 1);
    services[0]->pushTracks({makeTrack(1, "a", "r1", first, 9, 1, 1)});
    services[1]->pushTracks({makeTrack(2, "b", "r1", second, 5)});
    sync(*services[0], first);
    sync(*services[1], second);
    ASSERT_EQ(sources(), (std::vector<int> {1, 2}));
    ASSERT_TRUE(provider().track(0).priorityFlag);
    ASSERT_FALSE(provider().track(1).priorityFlag);

    services[0].reset();
    ASSERT_TRUE(waitFor([&] { return provider().track(0).cached; }));
    EXPECT_FALSE(provider().track(0).priorityFlag) << "a cached track ranks behind every live one";
    EXPECT_TRUE(provider().track(1).priorityFlag);

    services[0] = std::make_unique<Service>(0);
    ASSERT_TRUE(waitFor([&] {
        return registry->find(first)->connection().state() == DeviceConnectionState::CONNECTED
            && services[0]->device->webSocketPeers() > 0;
    }));
    recorder->take();
    // The same track with the same score: no score changes and no track is new. No marker push
    // here: a new track would have the flags recomputed by itself.
    services[0]->pushTracks({makeTrack(1, "a", "r1", first, 9)});
    ASSERT_TRUE(waitFor([&] { return !provider().track(0).cached; }));
    EXPECT_TRUE(provider().track(0).priorityFlag) << "the top-scored live track holds the flag";
    EXPECT_FALSE(provider().track(1).priorityFlag);
    EXPECT_EQ(recorder->take(), (Events {"updated 0 {260,261,266}", "points " + first.toStdString() + " 1",
                                         "updated 0 {264}", "updated 1 {264}"}));
}

/// A device whose service stops with only alarm-free tracks: they leave the store, and the flag
/// one of them held passes to the best track left, as after a "removetracks".
TEST_F(DeviceTrackStoreTest, FlagPassesOnWhenOnlyPlainTracksLeave)
{
    services.push_back(std::make_unique<Service>(1));
    const Device::ID second = addDevice(*services[1]);
    ASSERT_TRUE(waitReady(second, *services[1]));
    provider().setPriority(orvexcore::PriorityMode::FIRST_N, 2);
    services[0]->pushTracks({makeTrack(1, "a", "r1", first, 9), makeTrack(2, "b", "r1", first, 3)});
    services[1]->pushTracks({makeTrack(3, "c", "r1", second, 5), makeTrack(4, "d", "r1", second, 1)});
    sync(*services[0], first);
    sync(*services[1], second);
    ASSERT_EQ(sources(), (std::vector<int> {1, 2, 3, 4}));
    ASSERT_TRUE(provider().track(0).priorityFlag);
    ASSERT_TRUE(provider().track(2).priorityFlag);

    services[0].reset();
    ASSERT_TRUE(waitFor([&] { return provider().count() == 2; }));
    EXPECT_EQ(sources(), (std::vector<int> {3, 4}));
    EXPECT_TRUE(provider().track(0).priorityFlag);
    EXPECT_TRUE(provider().track(1).priorityFlag) << "the flag of a track that left passes on";
    EXPECT_EQ(recorder->take(), (Events {"aboutToRemove 0", "removed 0", "aboutToRemove 0", "removed 0",
                                         "updated 1 {264}"}));
}

TEST_F(DeviceTrackStoreTest, DevicesAddedRemovedAndRenamed)
{
    // A device added later is followed once, whatever announces it again.
    services.push_back(std::make_unique<Service>(1));
    const Device::ID second = addDevice(*services[1]);
    emit registry->inserted(*registry->find(second));
    ASSERT_TRUE(waitReady(second, *services[1]));
    services[1]->pushTracks({makeTrack(4, "d", "r1", second), makeTrack(5, "e", "r1", second, 0, 1, 1)});
    services[0]->pushTracks({makeTrack(1, "a", "r1", first)});
    sync(*services[1], second);
    sync(*services[0], first);
    services[1]->device->push(removeMessage({makeTrack(5, "e", "r1", second).id}));
    ASSERT_TRUE(waitFor([&] { return provider().track(1).cached; }));
    EXPECT_EQ(sources(), (std::vector<int> {4, 5, 1}));

    // A new id: the live tracks under the old one go, the handlers use the new one.
    Device& renamed = *registry->find(first);
    const Device::ID oldId = first;
    first = "renamed";
    renamed.setId(first);
    emit registry->idChanged(oldId, first);
    EXPECT_EQ(sources(), (std::vector<int> {4, 5}));
    recorder->take();
    services[0]->pushTracks({makeTrack(9, "z", "r1", first)});
    ASSERT_TRUE(waitFor([&] { return provider().count() == 3; }));
    EXPECT_EQ(recorder->take().back(), "points renamed 1");

    // Removed from the registry: its live tracks go, its cached ones stay.
    recorder->take();
    registry->remove(second);
    EXPECT_EQ(recorder->take(), (Events {"aboutToRemove 0", "removed 0"}));
    EXPECT_EQ(sources(), (std::vector<int> {5, 9}));
}

TEST_F(DeviceTrackStoreTest, CameraTrackListsMarkTheirDeviceOnly)
{
    services.push_back(std::make_unique<Service>(1));
    const Device::ID second = addDevice(*services[1]);
    ASSERT_TRUE(waitReady(second, *services[1]));
    services[0]->pushTracks({makeTrack(7, "a", "r1", first), makeTrack(8, "b", "r1", first)});
    services[1]->pushTracks({makeTrack(7, "c", "r1", second)});
    sync(*services[0], first);
    sync(*services[1], second);
    recorder->take();

    services[0]->camera->setValue("tracks", QJsonArray {7, 99}, true);
    ASSERT_TRUE(waitFor([&] { return provider().track(0).camera; }));
    EXPECT_FALSE(provider().track(1).camera);
    EXPECT_FALSE(provider().track(2).camera);
    services[0]->camera->setValue("current_track", 8, true);
    services[0]->camera->setValue("tracks", QJsonArray(), true);
    ASSERT_TRUE(waitFor([&] { return !provider().track(0).camera; }));
    EXPECT_EQ(recorder->take(), (Events {"updated 0 {265}", "updated 0 {265}"}));
}

/// The store with the alarm journal and its trimmer wired as at start-up: a trim after each new
/// track, from the event loop.
class WiredJournalTest : public DeviceTrackStoreTest
{
protected:
    void wireJournal(int alarmMaxCount)
    {
        journal = std::make_unique<oculon::AlarmObjectsProvider>(store.get(), dir.filePath("alarms.json"));
        trimmer = std::make_unique<oculon::TrackAlarmTrimmer>(store.get(), journal.get(), alarmMaxCount);
        trimming = QObject::connect(
            store.get(), &TrackObjectsProvider::inserted, store.get(), [this] { trimmer->trim(); },
            Qt::QueuedConnection);
    }

    void TearDown() override { QObject::disconnect(trimming); }

    orvexcore::AlarmEvent event(int second)
    {
        orvexcore::AlarmEvent made;
        made.timestamp = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC).addSecs(second);
        made.currentLevel = orvexcore::AlarmLevel::HIGH;
        return made;
    }

    /// The objects of \a id that are cached, or live.
    int objectsOf(const orvexcore::TrackId& id, bool cached)
    {
        int found = 0;
        for (int i = 0; i < provider().count(); ++i)
            found += provider().track(i).origin.id == id && provider().track(i).cached == cached;
        return found;
    }

    std::unique_ptr<oculon::AlarmObjectsProvider> journal;
    std::unique_ptr<oculon::TrackAlarmTrimmer> trimmer;
    QMetaObject::Connection trimming;
};

/// How a track of one number comes back, again and again, after its device ended it.
struct NumberReuseCase
{
    const char* name;
    /// Empty: the device gives no unique part, so the number alone names the track.
    QString unique;
    /// The track leaves by an outage of its device service rather than by a "removetracks".
    bool outage;
    /// What each return carries: 0 no alarm event, 1 the first event again, 2 an event of its own.
    int events;
    int returns;
    /// Points of each return.
    int points;
    /// Points of the one cached track at the end: which track the cache keeps.
    int cachedPoints;
};

std::ostream& operator<<(std::ostream& out, const NumberReuseCase& reuse)
{
    return out << reuse.name;
}

/// A number that the device gives again and again, with the journal and its trimmer wired as at
/// start-up. However often the track leaves, the store holds at most one cached track of the
/// identity; when the journal trims the identity's rows, no track of it is left.
class NumberReuseTest : public WiredJournalTest, public ::testing::WithParamInterface<NumberReuseCase>
{
protected:
    orvexcore::TrackId id() { return makeTrack(7, GetParam().unique, "r1", first).id; }

    int objects(bool cached) { return objectsOf(id(), cached); }

    int cachedPoints()
    {
        int points = 0;
        for (int i = 0; i < provider().count(); ++i) {
            if (provider().track(i).origin.id == id() && provider().track(i).cached)
                points += provider().track(i).origin.points.size();
        }
        return points;
    }

    int rowsOf7()
    {
        int rows = 0;
        for (int i = 0; i < journal->count(); ++i)
            rows += journal->alarm(i).trackId == id();
        return rows;
    }

    void leave()
    {
        if (GetParam().outage) {
            services[0].reset();
            ASSERT_TRUE(waitFor([&] { return objects(false) == 0; }));
            services[0] = std::make_unique<Service>(0);
            ASSERT_TRUE(waitReady(first, *services[0]));
        } else {
            services[0]->device->push(removeMessage({id()}));
            sync(*services[0], first);
        }
        maxCached = std::max(maxCached, objects(true));
    }

    void comeBack(int time)
    {
        orvexcore::Track track = makeTrack(7, GetParam().unique, "r1", first, 0, GetParam().points);
        if (GetParam().events == 1)
            track.alarmEvents.append(event(0));
        else if (GetParam().events == 2)
            track.alarmEvents.append(event(time));
        services[0]->pushTracks({track});
        sync(*services[0], first);
        ASSERT_EQ(objects(false), 1);
    }

    void SetUp() override
    {
        DeviceTrackStoreTest::SetUp();
        wireJournal(100);
    }

    /// The most cached tracks of the identity seen after a leave.
    int maxCached = 0;
};

TEST_P(NumberReuseTest, OneCachedTrackPerIdentityAndNoneOnceItsRowsAreTrimmed)
{
    const NumberReuseCase& reuse = GetParam();
    orvexcore::Track alarmed = makeTrack(7, reuse.unique, "r1", first, 0, 3);
    alarmed.alarmEvents.append(event(0));
    services[0]->pushTracks({alarmed});
    sync(*services[0], first);
    ASSERT_EQ(rowsOf7(), 1);
    leave();
    for (int time = 1; time <= reuse.returns; ++time) {
        comeBack(time);
        leave();
    }
    EXPECT_EQ(objects(false), 0);
    EXPECT_EQ(objects(true), 1) << objects(true) << " cached tracks hold " << cachedPoints() << " points";
    EXPECT_LE(maxCached, 1);
    EXPECT_EQ(cachedPoints(), reuse.cachedPoints);

    // A track of a hundred alarms makes the journal trim every row of number 7.
    services[0]->pushTracks({makeTrack(8, "h", "r1", first, 0, 100, 100)});
    ASSERT_TRUE(waitFor([&] { return rowsOf7() == 0 && journal->count() == 100; }));
    EXPECT_EQ(objects(true) + objects(false), 0) << "tracks left with no row and no event";
}

INSTANTIATE_TEST_SUITE_P(
    Returns, NumberReuseTest,
    ::testing::Values(
        // Alarm-free targets that the device numbers like an alarmed one that left: they go, and
        // the alarmed one stays cached with its own points.
        NumberReuseCase {"AlarmFreeTargetsAfterAnAlarmedOne", QString(), false, 0, 50, 100, 3},
        // Each return carries an alarm of its own, or the first one again: the newest return stays
        // cached in place of the one before.
        NumberReuseCase {"AlarmedTargetsOfOneNumber", QString(), false, 2, 20, 5, 5},
        NumberReuseCase {"ReturnsWithTheFirstEventAgain", QString(), false, 1, 20, 5, 5},
        // Outages of an alarmed track that its device sends again without its event, or with a new
        // one (each outage costs the device's reconnection time, hence few of them).
        NumberReuseCase {"OutagesOfATrackBackWithoutItsEvent", QString(), true, 0, 2, 2, 3},
        NumberReuseCase {"OutagesOfATrackBackWithNewEvents", QString(), true, 2, 2, 2, 2},
        // With a unique part the cached track itself comes back and takes every return's points.
        NumberReuseCase {"ReturnsOfATrackWithAUniquePart", QStringLiteral("u7"), false, 0, 50, 100, 5003},
        NumberReuseCase {"OutagesOfATrackWithAUniquePart", QStringLiteral("u7"), true, 0, 2, 2, 7}),
    [](const ::testing::TestParamInfo<NumberReuseCase>& info) { return std::string(info.param.name); });

/// A new target that the device numbers like a cached earlier one, without a unique part, while
/// a trim takes the earlier target's row: the trim runs on the insertion of another new track, or
/// on the live target's own.
struct LiveTwinCase
{
    const char* name;
    int alarmMaxCount;
    /// Alarm events of another new track pushed after the live target.
    int otherAlarms;
};

std::ostream& operator<<(std::ostream& out, const LiveTwinCase& twin)
{
    return out << twin.name;
}

class LiveTwinTrimTest : public WiredJournalTest, public ::testing::WithParamInterface<LiveTwinCase>
{
protected:
    void SetUp() override
    {
        DeviceTrackStoreTest::SetUp();
        wireJournal(GetParam().alarmMaxCount);
    }

    orvexcore::TrackId id() { return makeTrack(7, QString(), "r1", first).id; }

    /// The one object of number 7 in the given state; at most one of each state may exist.
    const TrackObject* object(bool cached)
    {
        EXPECT_LE(objectsOf(id(), true), 1) << "cached objects of number 7";
        EXPECT_LE(objectsOf(id(), false), 1) << "live objects of number 7";
        for (int i = 0; i < provider().count(); ++i) {
            if (provider().track(i).origin.id == id() && provider().track(i).cached == cached)
                return &provider().track(i);
        }
        return nullptr;
    }

    /// Whether the journal holds the row of number 7's event raised at \a second.
    bool holdsRow(int second)
    {
        for (int i = 0; i < journal->count(); ++i) {
            if (journal->alarm(i).trackId == id() && journal->alarm(i).event.timestamp == event(second).timestamp)
                return true;
        }
        return false;
    }
};

TEST_P(LiveTwinTrimTest, TrimTakesTheCachedTargetAndLeavesTheLiveOne)
{
    // An earlier target 7 raised an alarm and left: cached with its row.
    orvexcore::Track earlier = makeTrack(7, QString(), "r1", first, 0, 3);
    earlier.alarmEvents.append(event(0));
    services[0]->pushTracks({earlier});
    sync(*services[0], first);
    services[0]->device->push(removeMessage({id()}));
    sync(*services[0], first);
    ASSERT_NE(object(true), nullptr);
    ASSERT_TRUE(holdsRow(0));

    // The device numbers its new target 7 too, which raises an alarm of its own; the trim takes
    // the earlier target's row.
    orvexcore::Track live = makeTrack(7, QString(), "r1", first, 0, 2);
    live.alarmEvents.append(event(1));
    services[0]->pushTracks({live});
    if (GetParam().otherAlarms > 0)
        services[0]->pushTracks({makeTrack(8, QString(), "r1", first, 0, 1, GetParam().otherAlarms)});
    ASSERT_TRUE(waitFor([&] { return !holdsRow(0); }));
    sync(*services[0], first);
    EXPECT_EQ(object(true), nullptr) << "the earlier target goes with its row";
    const TrackObject* current = object(false);
    ASSERT_NE(current, nullptr) << "the live target stays on the map";
    EXPECT_EQ(current->origin.points.size(), 2);
    ASSERT_EQ(current->origin.alarmEvents.size(), 1);
    EXPECT_EQ(current->origin.alarmEvents[0].timestamp, event(1).timestamp);
    EXPECT_TRUE(holdsRow(1));

    // Its next message adds to it: the points so far stay, and so does the event.
    services[0]->pushTracks({makeTrack(7, QString(), "r1", first, 0, 1)});
    sync(*services[0], first);
    current = object(false);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->origin.points.size(), 3);
    EXPECT_EQ(current->origin.alarmEvents.size(), 1);

    // When it leaves it is cached, as any alarmed track is, and its row still names it.
    services[0]->device->push(removeMessage({id()}));
    sync(*services[0], first);
    EXPECT_EQ(object(false), nullptr);
    const TrackObject* cached = object(true);
    ASSERT_NE(cached, nullptr) << "the alarmed target left the store";
    EXPECT_EQ(cached->origin.points.size(), 3);
    EXPECT_EQ(cached->origin.alarmEvents.size(), 1);
    EXPECT_TRUE(holdsRow(1));
}

INSTANTIATE_TEST_SUITE_P(
    Trims, LiveTwinTrimTest,
    ::testing::Values(
        // The trim that another new alarmed track starts takes the earlier target's row.
        LiveTwinCase {"OnAnotherNewTrack", 2, 1},
        // The trim that the live target's own insertion starts takes it.
        LiveTwinCase {"OnTheLiveTargetsOwnInsertion", 1, 0}),
    [](const ::testing::TestParamInfo<LiveTwinCase>& info) { return std::string(info.param.name); });

/// A device that numbers its targets upward: each raises an alarm and stays live while the
/// journal's maximum plus two newer alarmed targets arrive, so that the trim takes its row while it
/// is live; then it leaves. Whatever the maximum, the store keeps a cached target only while a row
/// names its identity, and a live one keeps what it got.
struct UpwardNumbersCase
{
    const char* name;
    int alarmMaxCount;
    QString unique;
    /// 0: every target has a number of its own; otherwise the numbers 1 to this come round again.
    int numbers;
};

std::ostream& operator<<(std::ostream& out, const UpwardNumbersCase& upward)
{
    return out << upward.name;
}

class UpwardNumbersTest : public WiredJournalTest, public ::testing::WithParamInterface<UpwardNumbersCase>
{
protected:
    void SetUp() override
    {
        DeviceTrackStoreTest::SetUp();
        wireJournal(GetParam().alarmMaxCount);
    }

    /// Clear of the markers that sync() pushes.
    orvexcore::TrackId id(int target)
    {
        const int number = GetParam().numbers > 0 ? target % GetParam().numbers : target;
        const QString unique = GetParam().unique.isEmpty() ? QString() : GetParam().unique + QString::number(target);
        return makeTrack(10000 + number, unique, "r1", first).id;
    }

    void leave(int target) { services[0]->device->push(removeMessage({id(target)})); }

    /// As sync(), but handles the messages as they come rather than in steps of ten milliseconds:
    /// the targets' points make megabytes.
    void syncPromptly()
    {
        const orvexcore::TrackId markerId = makeTrack(1000 + marker++, "m", "r1", first).id;
        services[0]->pushTracks({makeTrack(markerId.source, "m", "r1", first)});
        // The link's pings wake the loop at least every few seconds.
        const QDeadlineTimer deadline(60000);
        while (!provider().index(markerId) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const std::optional<int> found = provider().index(markerId);
        ASSERT_TRUE(found.has_value()) << "the marker did not come";
        provider().removeTrack(*found);
        recorder->take();
    }
};

TEST_P(UpwardNumbersTest, CachedTargetsAreThoseTheJournalNamesAndLiveOnesKeepTheirPoints)
{
    const int targets = 3000;
    const int points = 50;
    const int window = GetParam().alarmMaxCount + 2;
    for (int target = 0; target < targets; ++target) {
        orvexcore::Track track = makeTrack(0, QString(), "r1", first, 0, points, 1);
        track.id = id(target);
        services[0]->pushTracks({track});
        if (target >= window)
            leave(target - window);
        // The fake service answers the link's pings on this thread: a few messages at a time.
        if (target % 50 == 49)
            syncPromptly();
    }
    syncPromptly();

    // The targets still live were trimmed or not: either way each holds its points and event.
    int live = 0;
    for (int i = 0; i < provider().count(); ++i) {
        const TrackObject& object = provider().track(i);
        if (object.cached)
            continue;
        ++live;
        EXPECT_EQ(object.origin.points.size(), points) << "live target " << object.origin.id.source;
        EXPECT_EQ(object.origin.alarmEvents.size(), 1) << "live target " << object.origin.id.source;
    }
    // With a unique part a trim takes the live target of its identity too.
    if (GetParam().unique.isEmpty())
        EXPECT_EQ(live, std::min(window, GetParam().numbers > 0 ? GetParam().numbers : window));

    for (int target = std::max(0, targets - window); target < targets; ++target)
        leave(target);
    syncPromptly();

    std::map<orvexcore::TrackId, int> rows;
    for (int i = 0; i < journal->count(); ++i)
        ++rows[journal->alarm(i).trackId];
    std::map<orvexcore::TrackId, int> cached;
    int cachedPoints = 0;
    int unnamed = 0;
    for (int i = 0; i < provider().count(); ++i) {
        const TrackObject& object = provider().track(i);
        EXPECT_TRUE(object.cached) << "every target left";
        ++cached[object.origin.id];
        cachedPoints += object.origin.points.size();
        unnamed += rows.count(object.origin.id) == 0;
    }
    EXPECT_EQ(unnamed, 0) << provider().count() << " cached objects with " << cachedPoints << " points, " << unnamed
                          << " of them named by no row";
    for (const auto& [identity, objects] : cached)
        EXPECT_EQ(objects, 1) << "cached objects of number " << identity.source;
    EXPECT_LE(provider().count(), std::max(GetParam().alarmMaxCount, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Maxima, UpwardNumbersTest,
    ::testing::Values(UpwardNumbersCase {"NoRowsKept", 0, QString(), 0}, UpwardNumbersCase {"OneRow", 1, QString(), 0},
                      UpwardNumbersCase {"TwoRows", 2, QString(), 0}, UpwardNumbersCase {"TenRows", 10, QString(), 0},
                      UpwardNumbersCase {"TheDefaultThousand", 1000, QString(), 0},
                      // With a unique part every object of a trimmed identity goes, live or not.
                      UpwardNumbersCase {"TenRowsWithUniqueParts", 10, QStringLiteral("u"), 0},
                      // Numbers that come round again replace their cached twins.
                      UpwardNumbersCase {"TenRowsOfFiftyReusedNumbers", 10, QString(), 50}),
    [](const ::testing::TestParamInfo<UpwardNumbersCase>& info) { return std::string(info.param.name); });

} // namespace zelttest
