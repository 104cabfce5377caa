// The track traces over the life of the devices, as start-up wires the registry, the device
// wiring, the device helper, the live track store and the traces store: devices added and deleted
// with the settings page's own calls, fed by device services on loopback, and the program started
// again over the files it wrote.
#include "DeviceWiring.h"
#include "LoopbackBlocks.h"
#include "TrackWiring.h"

#include <FakeCamera.h>
#include <FakeDevice.h>
#include <FakeRadar.h>

#include <core/devices/FixedUnitInfoManager.h>
#include <core/radar/RadarSettings.h>
#include <frontend/devices/DeviceHelper.h>
#include <frontend/tracks/DeviceTrackObjectProviderImpl.h>

#include <json/JsonComposer>
#include <json/JsonUtilities>

#include <QFileInfo>
#include <QJsonArray>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace zelttest {

using oculon::TracksTracesProvider;
using Traces = TracksTracesProvider::Traces;

namespace {

constexpr int serviceCount = 6;
const QString idRoute = QStringLiteral("device/get_device_id");
const QString unitsRoute = QStringLiteral("device/get_unit_info_list");
const QString devicesFileName = QStringLiteral("orvex-oculon_devices.json");
const QString tracesFileName = QStringLiteral("orvex-oculon_tracks_traces.json");

QString serviceId(int service)
{
    return QStringLiteral("svc-%1").arg(service);
}

/// The histories of a traces file by device id, as the file holds them.
std::map<QString, Traces> readTracesFile(const QString& path)
{
    std::map<QString, Traces> result;
    for (const QJsonValue& entry : json::fromFile(path).value("traces").toArray()) {
        Traces& history = result[entry.toObject().value("first").toString()];
        for (const QJsonValue& pair : entry.toObject().value("second").toArray())
            history.emplace_back(pair.toObject().value("first").toDouble(), pair.toObject().value("second").toDouble());
    }
    return result;
}

} // namespace

/// One run of the client: the objects start-up makes for the devices and the traces, in its
/// order, over the files of \a dir; destroyed in main's order, so that the traces store and then
/// the registry write their files.
struct ClientRun
{
    explicit ClientRun(const QString& dir)
    {
        registry = std::make_shared<orvexcore::DeviceManagerImpl>(dir + '/' + devicesFileName);
        backend = std::make_shared<oculon::BackendClient>(registry.get());
        engine = std::make_unique<QQmlEngine>();
        deviceHelper = oculon::publishDevicePanels(*engine, units, *registry, *backend, QVariantMap()).deviceHelper;
        liveStore = std::make_shared<oculon::DeviceTrackObjectsProviderImpl>(&units, registry.get());
        oculon::connectDevices(*registry, backend, units);
        traces = std::make_shared<TracksTracesProvider>(liveStore, dir + '/' + tracesFileName);
        oculon::publishTrackTraces(*engine, preferences, traces, *registry);
    }

    /// The ids the registry holds.
    std::set<QString> deviceIds() const
    {
        std::set<QString> ids;
        for (const auto& device : *registry)
            ids.insert(device.id());
        return ids;
    }

    orvexcore::FixedUnitInfoManager units;
    std::shared_ptr<orvexcore::DeviceManagerImpl> registry;
    std::shared_ptr<oculon::BackendClient> backend;
    std::shared_ptr<oculon::DeviceTrackObjectsProviderImpl> liveStore;
    std::shared_ptr<TracksTracesProvider> traces;
    oculon::OculonPreferences preferences;
    // Last, so that it goes first, with its children, as in main.
    std::unique_ptr<QQmlEngine> engine;
    DeviceHelper* deviceHelper = nullptr;
};

/// Device services on loopback, each reporting its own id "svc-<n>", and the client run over a
/// folder of its own, restarted at will. The test knows which points it sent to which device.
class TraceRetentionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < serviceCount; ++i) {
            FakeDeviceOptions options;
            options.address = loopback::tracesWiring.address(i);
            auto service = std::make_unique<FakeDevice>(options);
            service->acceptCredentials("admin", "");
            service->addRoute(http::HttpMethod::GET, idRoute, QJsonObject {{"id", serviceId(i)}});
            service->addRoute(
                http::HttpMethod::GET, unitsRoute,
                QJsonObject {{"info",
                              QJsonArray {QJsonObject {
                                  {"type", "RADAR"}, {"model", "TQ-210"}, {"id", "unit-" + serviceId(i)}}}}});
            radars.push_back(std::make_unique<FakeRadar>(
                *service, json::toValue(orvexcore::RadarSettings(Model::TQ_210)).toObject()));
            cameras.push_back(std::make_unique<FakeCamera>(*service));
            service->start();
            services.push_back(std::move(service));
        }
        run = std::make_unique<ClientRun>(dir.path());
    }

    void TearDown() override
    {
        run.reset();
        // The devices' connections close with the run; the services go after them.
        for (auto& service : services) {
            if (service)
                waitFor([&] { return service->webSocketPeers() == 0; });
        }
    }

    QString tracesFile() const { return dir.filePath(tracesFileName); }

    static bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 20000); }

    /// Adds the device of \a service as the settings page's new-device dialog does, and waits
    /// until it has taken its service's id. With \a pointsBeforeId, the service holds its id
    /// answer while it pushes that many points, which the device records under the id the
    /// registry gave it.
    void addDevice(int service, int pointsBeforeId = 0)
    {
        FakeDevice& fake = *services[static_cast<std::size_t>(service)];
        ASSERT_TRUE(waitFor([&] { return fake.webSocketPeers() == 0; })) << "a former connection is still open";
        const int held = fake.held(idRoute);
        if (pointsBeforeId > 0)
            fake.setNextFault(idRoute, FakeFault::Hold);
        const http::ConnectionSettings address = fake.httpSettings();
        const QString uid
            = run->deviceHelper->addDevice("Device " + serviceId(service), Model::TQ_210, address.host, address.port);
        ASSERT_FALSE(uid.isEmpty());
        run->deviceHelper->setAuth(uid, QVariantMap {{"login", "admin"}, {"password", ""}});
        run->deviceHelper->setConnectionEnabled(uid, true);
        if (pointsBeforeId > 0) {
            ASSERT_TRUE(waitFor([&] { return fake.held(idRoute) > held; })) << "the id question came";
            ASSERT_TRUE(waitFor([&] { return fake.webSocketPeers() > 0; }));
            pushUnder(service, uid, pointsBeforeId);
            ASSERT_EQ(run->traces->traces(uid), sent[serviceId(service)]) << "recorded under the registry's id";
            uids.insert(uid);
            fake.release(idRoute, held);
        }
        ASSERT_TRUE(waitFor([&] { return run->registry->contains(serviceId(service)); }))
            << "the device took its service's id";
        ASSERT_TRUE(waitFor([&] { return fake.webSocketPeers() > 0; }));
        uids.insert(uid);
        // Held now, with what it sent so far.
        sent[serviceId(service)];
    }

    /// Deletes the device of \a service as the settings page's delete does.
    void deleteDevice(int service)
    {
        run->deviceHelper->removeDevice(serviceId(service));
        ASSERT_FALSE(run->registry->contains(serviceId(service)));
        sent.erase(serviceId(service));
        deleted.insert(serviceId(service));
        ASSERT_TRUE(waitFor([&] { return services[static_cast<std::size_t>(service)]->webSocketPeers() == 0; }));
    }

    /// \a count points from the device of \a service, in one "tracks" message of three tracks,
    /// each point unique over the test; waits until the traces store has them.
    void push(int service, int count) { pushUnder(service, serviceId(service), count); }

    void pushUnder(int service, const QString& recordedAs, int count)
    {
        FakeDevice& fake = *services[static_cast<std::size_t>(service)];
        ASSERT_TRUE(waitFor([&] { return fake.webSocketPeers() > 0; })) << "the device is connected";
        Traces& expected = sent[serviceId(service)];
        const std::size_t before = run->traces->traces(recordedAs).size();
        QJsonArray tracks;
        for (int t = 0; t < 3; ++t) {
            // A track of its own each time, so that no update has to merge into another.
            orvexcore::Track track;
            track.id = {t, QStringLiteral("p%1").arg(++trackNumber), "unit-" + serviceId(service), recordedAs};
            for (int i = t; i < count; i += 3) {
                orvexcore::TrackPoint point;
                point.geometry.x = service * 1000000 + (++pointNumber);
                point.geometry.y = -point.geometry.x;
                track.points.append(point);
            }
            // The store records a message's points track by track.
            for (const orvexcore::TrackPoint& point : track.points)
                expected.emplace_back(point.geometry.x, point.geometry.y);
            tracks.append(json::toValue(track));
        }
        fake.push({{"type", "tracks"}, {"tracks", tracks}});
        ASSERT_TRUE(waitFor([&] {
            return run->traces->traces(recordedAs).size() == before + static_cast<std::size_t>(count);
        })) << "the points of "
            << recordedAs.toStdString() << " arrived";
    }

    /// The client ends (the traces store and the registry write their files) and starts again
    /// over the same files.
    void restart()
    {
        run.reset();
        checkFile("the file written at the exit");
        // A push must not go to a connection of the run that ended.
        for (auto& service : services) {
            if (service) {
                ASSERT_TRUE(waitFor([&] { return service->webSocketPeers() == 0; }));
            }
        }
        run = std::make_unique<ClientRun>(dir.path());
    }

    /// The rule, in memory: every device the registry holds has exactly the points it sent
    /// since it was added, and no other id (a deleted device, an id a device had before it took
    /// its service's) has any.
    void checkMemory(const std::string& when)
    {
        SCOPED_TRACE(when);
        std::set<QString> present;
        for (const auto& entry : sent)
            present.insert(entry.first);
        ASSERT_EQ(run->deviceIds(), present) << "the test's own account of the registry";
        for (const auto& entry : sent)
            EXPECT_EQ(run->traces->traces(entry.first), entry.second) << entry.first.toStdString();
        for (const QString& id : deleted) {
            if (!present.count(id)) {
                EXPECT_TRUE(run->traces->traces(id).empty()) << "deleted " << id.toStdString();
            }
        }
        for (const QString& id : uids)
            EXPECT_TRUE(run->traces->traces(id).empty()) << "former id " << id.toStdString();
    }

    /// The rule, in the written file: the histories of the devices held at the write, exactly,
    /// and none of any other id.
    void checkFile(const std::string& when)
    {
        SCOPED_TRACE(when);
        const std::map<QString, Traces> written = readTracesFile(tracesFile());
        for (const auto& entry : written) {
            if (!sent.count(entry.first))
                ADD_FAILURE() << entry.first.toStdString() << " is no device and has " << entry.second.size()
                              << " points";
        }
        for (const auto& entry : sent) {
            const auto found = written.find(entry.first);
            EXPECT_EQ(found == written.end() ? Traces() : found->second, entry.second) << entry.first.toStdString();
        }
    }

    /// Points of the deleted devices' ids in the traces file.
    int deletedPointsInFile() const
    {
        int count = 0;
        for (const auto& entry : readTracesFile(tracesFile())) {
            if (!sent.count(entry.first))
                count += static_cast<int>(entry.second.size());
        }
        return count;
    }

    QTemporaryDir dir;
    std::vector<std::unique_ptr<FakeDevice>> services;
    std::vector<std::unique_ptr<FakeRadar>> radars;
    std::vector<std::unique_ptr<FakeCamera>> cameras;
    std::unique_ptr<ClientRun> run;
    /// The points each device held now has sent since it was added, oldest first.
    std::map<QString, Traces> sent;
    std::set<QString> deleted;
    /// The ids the registry gave the devices before they took their services'.
    std::set<QString> uids;
    int pointNumber = 0;
    int trackNumber = 0;
};

TEST_F(TraceRetentionTest, ADeletedDeviceTakesItsTracesFromMemoryAndFromTheWrittenFile)
{
    addDevice(0);
    addDevice(1);
    // This one sends points before it knows its service's id: they are its traces all the same.
    addDevice(2, 12);
    push(0, 30);
    push(1, 20);
    push(2, 25);
    push(1, 9);
    checkMemory("all three sent");

    deleteDevice(1);
    EXPECT_TRUE(run->traces->traces(serviceId(1)).empty());
    checkMemory("the second deleted");
    // A write while the program runs (as when the display is lost) holds none of its points.
    run->traces->save();
    checkFile("written after the delete");
    EXPECT_EQ(readTracesFile(tracesFile()).count(serviceId(1)), 0u);

    restart();
    checkMemory("started again");
    push(0, 5);
    restart();
    checkMemory("started a second time");
    EXPECT_EQ(deletedPointsInFile(), 0);
}

TEST_F(TraceRetentionTest, ADeviceAddedAgainStartsWithoutTheTracesItHadBeforeItsDelete)
{
    addDevice(3);
    push(3, 40);
    deleteDevice(3);
    addDevice(3);
    checkMemory("added again");
    EXPECT_TRUE(run->traces->traces(serviceId(3)).empty());
    push(3, 4);
    restart();
    checkMemory("started again");
    EXPECT_EQ(run->traces->traces(serviceId(3)).size(), 4u);
}

// A traces file of an earlier client still holds devices deleted then. At start only the devices
// of the device list keep their traces, also those whose services are not reachable yet, so that
// none depends on when its device connects.
TEST_F(TraceRetentionTest, AStartKeepsTheTracesOfTheListedDevicesOnly)
{
    addDevice(0);
    addDevice(1);
    push(0, 10);
    push(1, 10);
    run.reset();
    // Both services are down at the next start: their devices never connect.
    for (int i : {0, 1}) {
        auto& service = services[static_cast<std::size_t>(i)];
        ASSERT_TRUE(waitFor([&] { return service->webSocketPeers() == 0; }));
        service.reset();
    }
    QJsonObject file = json::fromFile(tracesFile());
    QJsonArray entries = file.value("traces").toArray();
    entries.append(QJsonObject {
        {"first", "deleted-earlier"},
        {"second",
         QJsonArray {QJsonObject {{"first", 1.0}, {"second", 2.0}}, QJsonObject {{"first", 3.0}, {"second", 4.0}}}}});
    file.insert("traces", entries);
    json::toFile(file, tracesFile());

    run = std::make_unique<ClientRun>(dir.path());
    EXPECT_TRUE(run->traces->traces("deleted-earlier").empty());
    checkMemory("started with the services down");
    run.reset();
    checkFile("written at the exit");
    EXPECT_EQ(readTracesFile(tracesFile()).count("deleted-earlier"), 0u);
}

// The count: five devices deleted over three runs, each of the others kept.
TEST_F(TraceRetentionTest, FiveDevicesDeletedOverThreeRestartsLeaveNoPointInTheFile)
{
    const auto feed = [this](std::initializer_list<int> devices) {
        for (int device : devices) {
            for (int batch = 0; batch < 4; ++batch)
                push(device, 250);
        }
    };
    addDevice(0);
    addDevice(1);
    addDevice(2);
    feed({0, 1, 2});
    deleteDevice(0);
    deleteDevice(1);
    restart();
    addDevice(3);
    addDevice(4);
    feed({2, 3, 4});
    deleteDevice(2);
    deleteDevice(3);
    restart();
    addDevice(5);
    feed({4, 5});
    deleteDevice(4);
    restart();
    checkMemory("after the third restart");
    const int inFile = deletedPointsInFile();
    std::cout << "points of deleted devices in the traces file after 5 deletes and 3 restarts: " << inFile << " (of "
              << pointNumber << " sent); the file has " << QFileInfo(tracesFile()).size() << " bytes" << std::endl;
    RecordProperty("deletedPointsInFile", inFile);
    EXPECT_EQ(inFile, 0);
    EXPECT_EQ(run->traces->traces(serviceId(5)).size(), 1000u);
}

// Random sequences of adds (some sending points before their id is known), points, deletes,
// adds of a deleted device again, writes and restarts; after each step memory, and after each
// write the file, hold exactly the traces of the devices present.
TEST_F(TraceRetentionTest, GeneratedSequencesKeepExactlyTheTracesOfThePresentDevices)
{
    enum Kind { Add, AddWithEarlyPoints, AddAgain, Points, Delete, Write, Restart, KindCount };
    std::vector<int> done(KindCount, 0);
    for (const unsigned seed : {7u, 2026u, 31337u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        const auto pick = [&random](const std::vector<int>& from) {
            return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
        };
        for (int step = 0; step < 40 && !HasFatalFailure(); ++step) {
            std::vector<int> present;
            std::vector<int> absent;
            for (int i = 0; i < serviceCount; ++i)
                (sent.count(serviceId(i)) ? present : absent).push_back(i);
            // Weights: an add 3, points 4, a delete 2, a write 1, a restart 1.
            std::vector<int> kinds;
            if (!absent.empty())
                kinds.insert(kinds.end(), {Add, Add, Add});
            if (!present.empty())
                kinds.insert(kinds.end(), {Points, Points, Points, Points, Delete, Delete});
            kinds.insert(kinds.end(), {Write, Restart});
            int kind = pick(kinds);
            std::string what;
            if (kind == Add) {
                const int device = pick(absent);
                const bool early = std::uniform_int_distribution<int>(0, 1)(random) == 1;
                what = "add " + std::to_string(device) + (early ? " with early points" : "");
                if (deleted.count(serviceId(device)))
                    ++done[AddAgain];
                if (early)
                    kind = AddWithEarlyPoints;
                addDevice(device, early ? 5 : 0);
            } else if (kind == Points) {
                const int device = pick(present);
                const int count = std::uniform_int_distribution<int>(1, 40)(random);
                what = std::to_string(count) + " points of " + std::to_string(device);
                push(device, count);
            } else if (kind == Delete) {
                const int device = pick(present);
                what = "delete " + std::to_string(device);
                deleteDevice(device);
            } else if (kind == Write) {
                what = "write";
                run->traces->save();
                checkFile("step " + std::to_string(step) + ": " + what);
            } else {
                what = "restart";
                restart();
            }
            ++done[kind];
            checkMemory("step " + std::to_string(step) + ": " + what);
        }
        // Every device goes before the next seed, which starts from an empty list.
        for (int i = 0; i < serviceCount; ++i) {
            if (sent.count(serviceId(i)))
                deleteDevice(i);
        }
        restart();
        checkMemory("all deleted");
    }
    // The sequences hold every kind of step.
    for (int kind = 0; kind < KindCount; ++kind)
        EXPECT_GT(done[kind], 0) << "kind " << kind;
}

} // namespace zelttest
