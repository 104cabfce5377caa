#include "../../src/httpconnector/HttpTestSupport.h"
#include "LoopbackBlocks.h"
#include "Scenario.h"
#include "SimDevice.h"
#include "Site.h"
#include "TestSupport.h"

#include <FakeDevice.h>

#include <httplib.h>
// The resolver header that the library pulls in defines DELETE.
#undef DELETE

#include <http/AuthHttpClient>
#include <http/HttpClient>
#include <http/WebSocketClient>

#include <core/QtGeoJson.h>
#include <core/devices/Device.h>
#include <core/radar/RadarSettings.h>
#include <core/zones/GeoZone.h>

#include <json/JsonParser>
#include <json/JsonUtilities>

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <tuple>

#include <sys/stat.h>

// The device services of these tests bind addresses of the block 127.0.2.0 to 127.0.2.15.

namespace zelttest::sitesim {

namespace {

using orvexcore::AlarmLevel;
using orvexcore::ObjectClass;

const QGeoCoordinate centre(46.95, 7.45, 540);

ScenarioOptions scenarioOptions(unsigned seed, int targets)
{
    ScenarioOptions options;
    options.seed = seed;
    options.deviceIndex = 1;
    options.targets = targets;
    options.rate = 5;
    options.centre = centre;
    options.deviceId = QStringLiteral("dev");
    options.radarUnit = QStringLiteral("radar");
    return options;
}

/// A zone of the area's north-east quarter, in the client's list form.
QJsonObject quarterZone(const Scenario& scenario)
{
    const double r = scenario.options().radius;
    QGeoPolygon area;
    for (const auto& [east, north] : {std::pair {0.0, 0.0}, std::pair {r, 0.0}, std::pair {r, r}, std::pair {0.0, r}})
        area.addCoordinate(scenario.toCoordinate(east, north, 1000));
    return QJsonObject {
        {"types",
         QJsonObject {{"typesList", QJsonArray {QJsonObject {{"id", 0}, {"name", "Quarter"}, {"color", "#ff0000"}}}}}},
        {"zones",
         QJsonArray {QJsonObject {{"typeId", 0},
                                  {"area", json::toValue(area)},
                                  {"visible", true},
                                  {"min_altitude", 0},
                                  {"is_min_altitude_infinite", true},
                                  {"is_max_altitude_infinite", true}}}}};
}

/// A device service tells velocities in km/h.
constexpr double kmhPerMetreSecond = 3.6;

double metresBetween(const QGeoCoordinate& a, const QGeoCoordinate& b)
{
    const double horizontal
        = QGeoCoordinate(a.latitude(), a.longitude()).distanceTo(QGeoCoordinate(b.latitude(), b.longitude()));
    return std::hypot(horizontal, a.altitude() - b.altitude());
}

} // namespace

TEST(SiteScenario, EqualSeedsGiveEqualRunsAndOtherSeedsOtherRuns)
{
    const QDateTime at = QDateTime::currentDateTimeUtc();
    Scenario first(scenarioOptions(7, 30));
    Scenario again(scenarioOptions(7, 30));
    Scenario other(scenarioOptions(8, 30));
    const auto zones = zonesFromJson(quarterZone(first));
    ASSERT_EQ(zones.size(), 1u);
    bool differs = false;
    int events = 0;
    for (int tick = 0; tick < 1500; ++tick) {
        const TickResult a = first.step(at, zones);
        const TickResult b = again.step(at, zones);
        const TickResult c = other.step(at, zones);
        ASSERT_EQ(a.tracks, b.tracks) << "tick " << tick;
        ASSERT_EQ(a.removed, b.removed) << "tick " << tick;
        ASSERT_EQ(a.crossings.size(), b.crossings.size()) << "tick " << tick;
        for (const auto& track : a.tracks)
            events += track.alarmEvents.size();
        differs = differs || !(a.tracks == c.tracks);
    }
    EXPECT_TRUE(differs);
    EXPECT_GT(events, 0) << "the zone saw no alarm in five minutes";
}

TEST(SiteScenario, TargetsMoveSmoothlyAtPlausibleSpeedsAndHeightsAndComeAndGo)
{
    struct Limits
    {
        double speed; ///< m/s, the most a target of the class moves
        double low; ///< metres above the radar
        double high;
    };
    const std::map<ObjectClass::Value, Limits> limits {
        {ObjectClass::DRONE, {26, 30, 260}},   {ObjectClass::CAR, {26, 0, 3}},
        {ObjectClass::TRUCK, {19, 0, 3}},      {ObjectClass::HUMAN, {2.5, 1, 2}},
        {ObjectClass::TREE, {0.01, 4, 16}},    {ObjectClass::FALSE_ALARM, {0.01, 0, 51}},
        {ObjectClass::UNDEFINED, {25, 9, 91}},
    };
    Scenario scenario(scenarioOptions(3, 60));
    std::map<int, orvexcore::TrackPoint> last;
    std::set<ObjectClass::Value> classes;
    int removed = 0;
    int newest = 0;
    const double dt = 1 / scenario.options().rate;
    for (int tick = 0; tick < 3000; ++tick) {
        const TickResult result = scenario.step(QDateTime::currentDateTimeUtc(), {});
        ASSERT_EQ(result.tracks.size(), 60) << "the count of targets stays";
        removed += result.removed.size();
        for (const auto& id : result.removed)
            last.erase(id.source);
        for (const orvexcore::Track& track : result.tracks) {
            ASSERT_EQ(track.points.size(), 1);
            const orvexcore::TrackPoint& point = track.points.front();
            const Limits& limit = limits.at(track.objectClass);
            classes.insert(track.objectClass);
            newest = std::max(newest, track.id.source);
            const double height = point.coord.altitude() - centre.altitude();
            EXPECT_GE(height, limit.low) << ObjectClass::toString(track.objectClass).toStdString();
            EXPECT_LE(height, limit.high) << ObjectClass::toString(track.objectClass).toStdString();
            EXPECT_LE(point.geometry.distance, scenario.options().radius * 1.02);
            const auto previous = last.find(track.id.source);
            if (previous != last.end()) {
                const double speed = metresBetween(previous->second.coord, point.coord) / dt;
                ASSERT_LE(speed, limit.speed * 1.05)
                    << ObjectClass::toString(track.objectClass).toStdString() << " " << track.id.source << " jumped";
                EXPECT_NEAR(point.velocity.full, kmhPerMetreSecond * speed,
                            kmhPerMetreSecond * (0.05 * limit.speed + 0.01))
                    << "km/h";
            }
            last[track.id.source] = point;
        }
    }
    EXPECT_EQ(classes.size(), limits.size()) << "every object class appears";
    EXPECT_GT(removed, 60) << "targets leave in ten minutes";
    EXPECT_EQ(newest, 60 + removed) << "a new target enters for each that left";
}

TEST(SiteScenario, ZoneCrossingsRaiseAndEndAlarms)
{
    Scenario scenario(scenarioOptions(5, 60));
    const auto zones = zonesFromJson(quarterZone(scenario));
    int entered = 0;
    int left = 0;
    for (int tick = 0; tick < 3000; ++tick) {
        const TickResult result = scenario.step(QDateTime::currentDateTimeUtc(), zones);
        std::set<int> gone;
        for (const auto& id : result.removed)
            gone.insert(id.source);
        std::map<int, orvexcore::Track> tracks;
        for (const auto& track : result.tracks)
            tracks[track.id.source] = track;
        for (const auto& crossing : result.crossings) {
            if (gone.count(crossing.source))
                continue;
            const orvexcore::Track& track = tracks.at(crossing.source);
            if (track.objectClass == ObjectClass::TREE || track.objectClass == ObjectClass::FALSE_ALARM) {
                EXPECT_TRUE(track.alarmEvents.isEmpty());
                continue;
            }
            ASSERT_EQ(track.alarmEvents.size(), 1) << "tick " << tick << " target " << crossing.source;
            const orvexcore::AlarmEvent& event = track.alarmEvents.front();
            EXPECT_EQ(event.pointIndex, 0);
            EXPECT_EQ(event.currentLevel, track.alarmLevel);
            if (crossing.entered) {
                ++entered;
                EXPECT_EQ(event.previousLevel, AlarmLevel::NONE);
                EXPECT_GE(event.currentLevel, AlarmLevel::MEDIUM);
            } else {
                ++left;
                EXPECT_GE(event.previousLevel, AlarmLevel::MEDIUM);
                EXPECT_EQ(event.currentLevel, AlarmLevel::NONE);
            }
        }
        // Outside every zone no target is alarming.
        for (const auto& track : result.tracks) {
            if (!zones.front().contains(track.points.front().coord)) {
                EXPECT_EQ(track.alarmLevel, AlarmLevel::NONE);
            }
        }
    }
    EXPECT_GT(entered, 5);
    EXPECT_GT(left, 5);
}

/// A simulated device service on the test's block, with a WebSocket peer and a logged-in client.
class SimDeviceTest : public ::testing::Test
{
protected:
    std::unique_ptr<SimDevice> startDevice(int block, std::set<SimFault> faults = {}, QStringList refused = {})
    {
        SimDeviceOptions options;
        options.index = block;
        options.address = loopback::siteSim.address(block);
        options.httpPort = 0;
        options.scenario = scenarioOptions(1, 10);
        options.scenario.rate = 10;
        options.scenario.centre = centre;
        options.faults = std::move(faults);
        options.faultAfter = std::chrono::milliseconds(300);
        options.slowDelay = std::chrono::milliseconds(1500);
        options.refusedRoutes = std::move(refused);
        auto device = std::make_unique<SimDevice>(options, &recorder);
        device->start();
        return device;
    }

    SimDeviceTest()
    {
        QObject::connect(&socket, &QWebSocket::binaryMessageReceived, [this](const QByteArray& message) {
            binary.append(message);
            const QJsonObject object = QJsonDocument::fromJson(message).object();
            if (object.value("type") == QLatin1String("tracks") && object.value("tracks").isArray())
                tracks.append(object.value("tracks").toArray());
        });
        QObject::connect(&socket, &QWebSocket::textMessageReceived,
                         [this](const QString& message) { text.append(message); });
    }

    /// Opens the WebSocket to \a device, after the last one is gone; what arrives is collected.
    void open(SimDevice& device)
    {
        socket.abort();
        ASSERT_TRUE(QTest::qWaitFor([this] { return socket.state() == QAbstractSocket::UnconnectedState; }, 10000));
        socket.open(QUrl(QStringLiteral("ws://%1:23502").arg(device.options().address)));
        ASSERT_TRUE(QTest::qWaitFor([this] { return socket.state() == QAbstractSocket::ConnectedState; }, 10000));
    }

    QTemporaryDir directory;
    Recorder recorder {directory.filePath("record.jsonl"), true};
    QWebSocket socket;
    QList<QByteArray> binary;
    QStringList text;
    QList<QJsonArray> tracks;
};

TEST_F(SimDeviceTest, PushesTracksAndTakesTheZonesTheClientSends)
{
    auto device = startDevice(0);
    open(*device);
    ASSERT_TRUE(QTest::qWaitFor([this] { return tracks.size() >= 10; }, 10000));
    for (const QJsonArray& push : qAsConst(tracks)) {
        ASSERT_EQ(push.size(), 10);
        for (const QJsonValue& value : push) {
            const auto track = json::fromValue<orvexcore::Track>(value);
            EXPECT_TRUE(track.alarmEvents.isEmpty()) << "no zone yet";
            EXPECT_EQ(track.id.device, "dev");
        }
    }

    // The client logs in and sends a zone over the whole area: the targets inside raise alarms.
    http::AuthHttpClient auth(device->device().httpSettings(), {"admin", ""}, nullptr);
    const auto tokens = zelttest::login(auth);
    ASSERT_TRUE(tokens);
    http::HttpClient client(device->device().httpSettings(), 2, nullptr);
    client.setAuthToken(tokens->accessToken.value);
    Scenario geometry(device->options().scenario);
    QJsonObject zone = quarterZone(geometry);
    QGeoPolygon all;
    for (const auto& [east, north] : {std::pair {-3000.0, -3000.0}, std::pair {3000.0, -3000.0},
                                      std::pair {3000.0, 3000.0}, std::pair {-3000.0, 3000.0}})
        all.addCoordinate(geometry.toCoordinate(east, north, 1000));
    QJsonArray zones = zone.value("zones").toArray();
    QJsonObject only = zones.at(0).toObject();
    only.insert("area", json::toValue(all));
    zone.insert("zones", QJsonArray {only});
    EXPECT_EQ(zelttest::runCall(client.httpPost("device/setup_logical_zones", zone)).successes, 1);
    const int before = tracks.size();
    int alarms = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (int i = before; i < tracks.size(); ++i) {
                for (const QJsonValue& value : tracks.at(i))
                    alarms += json::fromValue<orvexcore::Track>(value).alarmEvents.size();
            }
            return alarms > 0;
        },
        10000));
    const QString record = QString::fromUtf8(readFile(directory.filePath("record.jsonl")));
    EXPECT_TRUE(record.contains("device/setup_logical_zones")) << "the request is in the record";
    EXPECT_TRUE(record.contains("\"alarms\"")) << "the alarms are in the record";
    EXPECT_TRUE(record.contains("\"kind\":\"peer-connected\""));
}

/// The velocities of the pushed points are those an operator measures from the points' places
/// and times, in km/h: over pairs of points of a track a second apart, the full velocity against
/// the distance covered, the radial one against the change of range and the components against the
/// change of the radar's east, north and up offsets. The median ratio of each is 1.
TEST_F(SimDeviceTest, PushedVelocitiesAreTheMeasuredOnesInKilometresPerHour)
{
    auto device = startDevice(0);
    open(*device);
    struct Pair
    {
        orvexcore::TrackPoint before;
        orvexcore::TrackPoint after;
    };
    std::map<int, QList<orvexcore::TrackPoint>> points;
    std::vector<Pair> pairs;
    int read = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (; read < tracks.size(); ++read) {
                for (const QJsonValue& value : tracks.at(read)) {
                    const auto track = json::fromValue<orvexcore::Track>(value);
                    for (const orvexcore::TrackPoint& point : track.points) {
                        QList<orvexcore::TrackPoint>& list = points[track.id.source];
                        // The first point of the track at least a second before this one.
                        for (int i = list.size() - 1; i >= 0; --i) {
                            if (list.at(i).timestamp.msecsTo(point.timestamp) >= 1000) {
                                pairs.push_back({list.at(i), point});
                                break;
                            }
                        }
                        list.append(point);
                    }
                }
            }
            return pairs.size() >= 120;
        },
        30000))
        << pairs.size() << " pairs";

    const auto medianRatio = [&](const char* name, const std::function<double(const orvexcore::TrackPoint&)>& served,
                                 const std::function<double(const Pair&)>& metres) {
        std::vector<double> ratios;
        for (const Pair& pair : pairs) {
            const double seconds = pair.before.timestamp.msecsTo(pair.after.timestamp) / 1000.0;
            const double measured = kmhPerMetreSecond * metres(pair) / seconds;
            // Where the target hardly moves that way, a ratio tells nothing.
            if (std::abs(measured) > 1.0)
                ratios.push_back(served(pair.after) / measured);
        }
        ASSERT_GE(ratios.size(), 20u) << name;
        std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
        const double median = ratios[ratios.size() / 2];
        EXPECT_NEAR(median, 1.0, 0.1) << name << " over " << ratios.size() << " pairs";
        std::cout << name << ": median ratio " << median << " over " << ratios.size() << " pairs\n";
    };
    medianRatio(
        "vfull", [](const orvexcore::TrackPoint& p) { return p.velocity.full; },
        [](const Pair& pair) { return metresBetween(pair.before.coord, pair.after.coord); });
    medianRatio(
        "vrad", [](const orvexcore::TrackPoint& p) { return p.velocity.radial; },
        [](const Pair& pair) { return pair.after.geometry.range - pair.before.geometry.range; });
    medianRatio(
        "vx", [](const orvexcore::TrackPoint& p) { return p.velocity.x; },
        [](const Pair& pair) { return pair.after.geometry.x - pair.before.geometry.x; });
    medianRatio(
        "vy", [](const orvexcore::TrackPoint& p) { return p.velocity.y; },
        [](const Pair& pair) { return pair.after.geometry.y - pair.before.geometry.y; });
}

/// Every request goes to the record with its body, a refused one too; a long body is kept up to
/// its first 64 KB, with its whole size beside it.
TEST_F(SimDeviceTest, RecordHoldsTheBodiesOfRequestsRefusedOnesToo)
{
    auto device = startDevice(5, {}, {"radar/set_sensitivity"});
    http::AuthHttpClient auth(device->device().httpSettings(), {"admin", ""}, nullptr);
    const auto tokens = zelttest::login(auth);
    ASSERT_TRUE(tokens);
    http::HttpClient client(device->device().httpSettings(), 2, nullptr);
    client.setAuthToken(tokens->accessToken.value);
    EXPECT_EQ(zelttest::runCall(client.httpPost("radar/set_sensitivity", QJsonObject {{"value", "LEVEL_2"}})).code,
              403);
    const QJsonObject zones = quarterZone(Scenario(device->options().scenario));
    EXPECT_EQ(zelttest::runCall(client.httpPost("device/setup_logical_zones", zones)).successes, 1);
    const QString padding(100000, QLatin1Char('p'));
    // A route the service does not know: its body is read and recorded all the same.
    EXPECT_EQ(zelttest::runCall(client.httpPost("sim/large_body", QJsonObject {{"padding", padding}})).code, 404);

    std::map<QString, QJsonObject> requests;
    for (const QByteArray& line : readFile(directory.filePath("record.jsonl")).split('\n')) {
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        if (object.value("kind") == QLatin1String("request"))
            requests[object.value("path").toString().section('/', 3, -1)] = object;
    }
    const QJsonObject refused = requests["radar/set_sensitivity"];
    EXPECT_EQ(refused.value("method").toString(), "POST");
    EXPECT_EQ(QJsonDocument::fromJson(refused.value("body").toString().toUtf8()).object(),
              (QJsonObject {{"value", "LEVEL_2"}}));
    EXPECT_EQ(
        QJsonDocument::fromJson(requests["device/setup_logical_zones"].value("body").toString().toUtf8()).object(),
        zones);
    const QJsonObject large = requests["sim/large_body"];
    EXPECT_GT(large.value("body_size").toInt(), padding.size());
    EXPECT_EQ(large.value("body").toString().size(), 64 * 1024);
    EXPECT_TRUE(large.value("body").toString().contains(R"("padding": "ppp)")) << "as the client sent it";
}

TEST_F(SimDeviceTest, FaultsDoWhatTheySay)
{
    {
        // Garbage: frames that are not JSON between the pushes, which go on.
        auto device = startDevice(1, {SimFault::Garbage});
        open(*device);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !text.isEmpty(); }, 10000));
        EXPECT_EQ(text.front(), "this is not json {");
        const int pushes = tracks.size();
        ASSERT_TRUE(QTest::qWaitFor([&] { return tracks.size() > pushes + 3; }, 10000)) << "pushes go on";
        EXPECT_TRUE(std::any_of(binary.begin(), binary.end(),
                                [](const QByteArray& message) { return QJsonDocument::fromJson(message).isNull(); }));
    }
    {
        // Huge: one message of 16 MB, of a type the client reads (so that refusing it is logged),
        // whose tracks are no list.
        auto device = startDevice(2, {SimFault::Huge});
        binary.clear();
        open(*device);
        auto huge = [this] {
            return std::find_if(binary.begin(), binary.end(),
                                [](const QByteArray& message) { return message.size() >= 16 * 1024 * 1024; });
        };
        ASSERT_TRUE(QTest::qWaitFor([&] { return huge() != binary.end(); }, 60000));
        const QJsonObject message = QJsonDocument::fromJson(*huge()).object();
        EXPECT_EQ(message.value("type").toString(), "tracks");
        EXPECT_TRUE(message.value("tracks").isString());
        // The record names the fault.
        EXPECT_TRUE(readFile(directory.filePath("record.jsonl")).contains("\"kind\":\"fault\""));
        EXPECT_TRUE(readFile(directory.filePath("record.jsonl")).contains("\"fault\":\"huge\""));
    }
    {
        // Silent: nothing comes any more, pongs included, and the connection stays open.
        auto device = startDevice(3, {SimFault::Silent});
        open(*device);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !tracks.isEmpty(); }, 10000));
        QTest::qWait(800);
        const int pushes = tracks.size();
        QSignalSpy pongs(&socket, &QWebSocket::pong);
        socket.ping();
        QTest::qWait(1500);
        EXPECT_EQ(pongs.count(), 0);
        EXPECT_LE(tracks.size(), pushes + 1) << "at most the push under way when it fell silent";
        EXPECT_EQ(socket.state(), QAbstractSocket::ConnectedState);
        socket.abort();
    }
    {
        // Slow: the login answers at once, every other route after the delay.
        auto device = startDevice(4, {SimFault::Slow});
        http::AuthHttpClient auth(device->device().httpSettings(), {"admin", ""}, nullptr);
        const auto tokens = zelttest::login(auth);
        ASSERT_TRUE(tokens);
        http::HttpClient client(device->device().httpSettings(), 2, nullptr);
        client.setAuthToken(tokens->accessToken.value);
        QElapsedTimer waited;
        waited.start();
        EXPECT_EQ(zelttest::runCall(client.httpGet("device/get_device_id")).successes, 1);
        EXPECT_GE(waited.elapsed(), 1400);
    }
}

/// A service that starts again numbers its tracks from the start again; their identities still
/// differ from those it gave before, so a client that kept the old ones never joins the two.
TEST_F(SimDeviceTest, ARestartedServiceRepeatsNoTrackIdentity)
{
    std::vector<std::set<orvexcore::TrackId>> runs;
    for (int run = 0; run < 2; ++run) {
        auto device = startDevice(6);
        tracks.clear();
        open(*device);
        ASSERT_TRUE(QTest::qWaitFor([this] { return tracks.size() >= 5; }, 10000));
        std::set<orvexcore::TrackId> ids;
        for (const QJsonArray& push : qAsConst(tracks)) {
            for (const QJsonValue& value : push)
                ids.insert(json::fromValue<orvexcore::Track>(value).id);
        }
        ASSERT_FALSE(ids.empty());
        runs.push_back(ids);
        socket.abort();
    }
    std::set<int> numbers[2];
    for (int run = 0; run < 2; ++run) {
        for (const auto& id : runs[std::size_t(run)])
            numbers[run].insert(id.source);
    }
    EXPECT_EQ(numbers[0], numbers[1]) << "each run numbers its targets alike";
    for (const auto& id : runs[1]) {
        EXPECT_EQ(runs[0].count(id), 0u) << "repeated: " << id.source << " " << id.unique.toStdString();
        EXPECT_TRUE(id.unique.startsWith("dev-")) << id.unique.toStdString();
    }
}

/// The radar of a simulated service is in service: switched on, with a range, sectors and a work
/// zone, as the client reads them; a work zone the client sends is what it reads back.
TEST_F(SimDeviceTest, TheRadarIsInServiceWithARangeSectorsAndAWorkZoneTheClientChanges)
{
    auto device = startDevice(7);
    http::AuthHttpClient auth(device->device().httpSettings(), {"admin", ""}, nullptr);
    const auto tokens = zelttest::login(auth);
    ASSERT_TRUE(tokens);
    http::HttpClient client(device->device().httpSettings(), 2, nullptr);
    client.setAuthToken(tokens->accessToken.value);
    const auto readSettings = [&client] {
        const CallOutcome outcome = zelttest::runCall(client.httpGet("radar/get_settings"));
        EXPECT_EQ(outcome.successes, 1);
        return json::fromValue<orvexcore::RadarSettings>(outcome.result);
    };

    const orvexcore::RadarSettings settings = readSettings();
    EXPECT_TRUE(settings.connectionOn);
    EXPECT_TRUE(settings.powerOn);
    EXPECT_EQ(settings.position.coord, centre);
    const QVariantMap zone = oculon::toVariantMap(settings.workzone, settings.model);
    EXPECT_GT(zone.value("range").toInt(), 0);
    EXPECT_EQ(zone.value("sectorsCount").toInt(), 6);
    EXPECT_GT(zone.value("zonesCount").toInt(), 0);
    EXPECT_TRUE(settings.workzone.isInitialized());
    EXPECT_EQ(settings.workzone.enabledSectors().size(), 6);

    // The operator narrows the first zone of the first sector.
    oculon::RadarWorkzone changed = settings.workzone;
    changed.sectors[0].zones[0].radiusMax = 300;
    EXPECT_EQ(
        zelttest::runCall(client.httpPost("radar/set_workzone", QJsonObject {{"workzone", json::toValue(changed)}}))
            .successes,
        1);
    EXPECT_EQ(readSettings().workzone, changed);
}

/// A site's agent answers the preferences as an agent does, keeps an image sent in parts in its
/// folder, under the last component of the name the parts give, records it whole with its
/// SHA-256, and serves the service log that site.json describes.
TEST(SiteAgents, AnswerPreferencesKeepUploadsAndServeTheirFiles)
{
    QTemporaryDir directory;
    SiteOptions options;
    options.directory = directory.path();
    options.devices = 1;
    options.targets = 0;
    options.firstAddress = loopback::siteSim.address(12);
    options.httpPort = 0;
    options.cameras = false;
    options.archive = false;
    options.agentFileSize = 150001;
    Site site(options);
    site.start();
    const QJsonObject agent = site.description().value("devices").toArray().at(0).toObject().value("agent").toObject();
    httplib::Client client(agent.value("address").toString().toStdString(), agent.value("port").toInt());
    const auto post = [&client](const char* command, const QJsonObject& body) {
        const auto answer
            = client.Post((std::string("/api/v1/") + command).c_str(),
                          QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString(), "application/json");
        return answer ? QJsonDocument::fromJson(QByteArray::fromStdString(answer->body)).object() : QJsonObject();
    };

    const QJsonObject preferences = post("get_preferences", {});
    EXPECT_TRUE(preferences.value("default_process_timeout").isDouble());
    EXPECT_TRUE(preferences.value("specific_process_timeouts").isArray());
    EXPECT_EQ(preferences.value("developer_mode").toString(), "stable");

    // An image of two parts, the second one shorter.
    QByteArray image(150000, Qt::Uninitialized);
    for (int i = 0; i < image.size(); ++i)
        image[i] = char((i * 7919) >> 3);
    for (const auto& [part, offset, length] : {std::tuple {0, 0, 100000}, std::tuple {1, 100000, 50000}}) {
        const QJsonObject answer
            = post("load_image",
                   QJsonObject {{"filename", "images/site-image.tar"},
                                {"file_size", image.size()},
                                {"file_part", part},
                                {"offset", offset},
                                {"file_content", QString::fromLatin1(image.mid(offset, length).toBase64())}});
        EXPECT_EQ(answer.value("bytes_written").toInt(), length);
    }
    const QString stored = agent.value("uploads").toString() + "/site-image.tar";
    EXPECT_EQ(readFile(stored), image);
    QJsonObject upload;
    QStringList commands;
    for (const QByteArray& line : readFile(directory.filePath("record.jsonl")).split('\n')) {
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        if (object.value("kind") == QLatin1String("upload"))
            upload = object;
        if (object.value("kind") == QLatin1String("agent-request"))
            commands << object.value("command").toString() + " " + object.value("port").toString();
    }
    EXPECT_EQ(commands, (QStringList {"get_preferences main", "load_image main", "load_image main"}));
    EXPECT_EQ(upload.value("filename").toString(), "images/site-image.tar");
    EXPECT_EQ(upload.value("file").toString(), stored);
    EXPECT_EQ(upload.value("size").toInt(), image.size());
    EXPECT_EQ(upload.value("sha256").toString(),
              QString::fromLatin1(QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex()));

    // The prepared service log: its path, then its bytes, as site.json describes them.
    const QJsonObject log = agent.value("service_logs").toObject();
    const QJsonObject prepared = post("get_service_logs", QJsonObject {{"service_name", ""}});
    EXPECT_EQ(prepared.value("file_size").toInt(), 150001);
    const QString path
        = QString::fromUtf8(QByteArray::fromBase64(prepared.value("error_output").toString().toLatin1()));
    EXPECT_EQ(path.section('/', -1), log.value("name").toString());
    EXPECT_EQ(log.value("name").toString(), "sim-device-1-services.log.gz");
    const QJsonObject part = post("get_service_logs_part", QJsonObject {{"offset", 0}, {"length", 150001}});
    const QByteArray content = QByteArray::fromBase64(part.value("file_content").toString().toLatin1());
    EXPECT_EQ(content.size(), 150001);
    EXPECT_EQ(QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex()),
              log.value("sha256").toString());
    EXPECT_NE(agent.value("device_info").toObject().value("sha256"), log.value("sha256"));
}

TEST(SiteSimProgram, WritesTheSiteAndTheClientFilesAndEndsOnSigterm)
{
    QTemporaryDir directory;
    QProcess sim;
    sim.setProcessChannelMode(QProcess::SeparateChannels);
    const QString first = loopback::siteSim.address(8);
    sim.start(QStringLiteral(SITE_SIM_PROGRAM),
              {"--dir", directory.path(), "--devices", "2", "--targets", "4", "--first-address", first, "--fault",
               "garbage@1"});
    ASSERT_TRUE(sim.waitForStarted(10000));
    QByteArray out;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            out += sim.readAllStandardOutput();
            return out.contains("site-sim ready") || sim.state() == QProcess::NotRunning;
        },
        60000));
    ASSERT_TRUE(out.contains("site-sim ready")) << sim.readAllStandardError().toStdString();

    const QJsonObject site = QJsonDocument::fromJson(readFile(directory.filePath("site.json"))).object();
    const QJsonArray devices = site.value("devices").toArray();
    ASSERT_EQ(devices.size(), 2);
    EXPECT_EQ(devices.at(0).toObject().value("address").toString(), first);
    EXPECT_EQ(devices.at(1).toObject().value("address").toString(), loopback::siteSim.address(9));
    EXPECT_EQ(devices.at(1).toObject().value("faults").toArray(), QJsonArray {"garbage"});
    EXPECT_TRUE(devices.at(0).toObject().value("rtsp_url").toString().startsWith("rtsp://" + first + ":"));
    EXPECT_EQ(site.value("archive").toObject().value("address").toString(), loopback::siteSim.address(10));
    EXPECT_GT(site.value("archive").toObject().value("tracks").toInt(), 10) << "an hour of the scenario";
    // Ten minutes of the hour hold no recording, for the timeline to show and a Play to land after.
    const QJsonObject gap = site.value("archive").toObject().value("gap").toObject();
    EXPECT_EQ(QDateTime::fromString(gap.value("begin").toString(), Qt::ISODate)
                  .secsTo(QDateTime::fromString(gap.value("end").toString(), Qt::ISODate)),
              600);

    // The client's device list reads as the registry reads it.
    const QJsonArray entries = QJsonDocument::fromJson(readFile(directory.filePath("client/orvex-oculon_devices.json")))
                                   .object()
                                   .value("devices")
                                   .toArray();
    ASSERT_EQ(entries.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QJsonObject entry = entries.at(i).toObject();
        EXPECT_TRUE(entry.value("enabled").toBool());
        entry.insert("enabled", false);
        const orvexcore::Device device = orvexcore::Device::fromJson(entry);
        EXPECT_EQ(device.id(), devices.at(i).toObject().value("id").toString());
        EXPECT_EQ(device.connection().networkSettings().host, loopback::siteSim.address(8 + i));
    }
    // The agents answer as healthy hosts.
    httplib::Client agent(first.toStdString(), 18081);
    const auto load = agent.Post("/api/v1/get_cpu_load", "{}", "application/json");
    ASSERT_TRUE(load);
    const QJsonObject answer = QJsonDocument::fromJson(QByteArray::fromStdString(load->body)).object();
    EXPECT_EQ(answer.value("exit_code").toInt(-1), 0);
    EXPECT_EQ(QByteArray::fromBase64(answer.value("process_output").toString().toLatin1()), "7.5\n");
    // They report their network, and after a change the network they were given.
    const auto network = [&] {
        const auto got = agent.Post("/api/v1/get_network_settings", R"({"interface":"wan"})", "application/json");
        return got ? QByteArray::fromBase64(QJsonDocument::fromJson(QByteArray::fromStdString(got->body))
                                                .object()
                                                .value("process_output")
                                                .toString()
                                                .toLatin1())
                   : QByteArray();
    };
    EXPECT_TRUE(network().contains("dns_nameservers: 8.8.8.8 8.8.4.4\n")) << network().toStdString();
    ASSERT_TRUE(agent.Post("/api/v1/configure_network",
                           R"({"interface":"wan","use_dhcp":"true","dns_nameservers":"9.9.9.9"})", "application/json"));
    EXPECT_EQ(network(), "dns_nameservers: 9.9.9.9\nuse_dhcp: true\n");

    // Every device's camera has a stream whose full-size picture and preview are its camera's.
    for (int i = 0; i < 2; ++i) {
        const auto streams = orvexcore::Device::fromJson(entries.at(i)).settings().camera().streams;
        ASSERT_EQ(streams.size(), 1u);
        const QString url = devices.at(i).toObject().value("rtsp_url").toString();
        EXPECT_EQ(streams.front().fullSizeUrl, url);
        EXPECT_EQ(streams.front().previewUrl, url);
        // Its radar as the service has it: in service.
        const auto radar = json::fromValue<orvexcore::RadarSettings>(entries.at(i).toObject().value("radar"));
        EXPECT_TRUE(radar.connectionOn);
        EXPECT_TRUE(radar.workzone.isInitialized());
    }
    // The archive map looks at the site.
    const QJsonObject archiveView
        = QJsonDocument::fromJson(readFile(directory.filePath("client/orvex-oculon_archive_prefs.json")))
              .object()
              .value("map_display")
              .toObject();
    EXPECT_DOUBLE_EQ(archiveView.value("latitude").toDouble(), site.value("latitude").toDouble());
    EXPECT_DOUBLE_EQ(archiveView.value("longitude").toDouble(), site.value("longitude").toDouble());
    EXPECT_GT(archiveView.value("zoom").toDouble(), 10);
    // The archive's recorded video answers where the client asks for it: the archive's address,
    // the cameras' port and path.
    {
        const QJsonObject stream
            = QJsonDocument::fromJson(readFile(directory.filePath("client/orvex-oculon_archive.json")))
                  .object()
                  .value("stream")
                  .toObject()
                  .value("rtsp")
                  .toObject();
        const QString archive = loopback::siteSim.address(10);
        EXPECT_EQ(stream.value("host").toString(), archive);
        QTcpSocket rtsp;
        rtsp.connectToHost(archive, quint16(stream.value("port").toInt()));
        ASSERT_TRUE(rtsp.waitForConnected(10000)) << rtsp.errorString().toStdString();
        rtsp.write(QStringLiteral("DESCRIBE rtsp://%1:%2/%3 RTSP/1.0\r\nCSeq: 1\r\nAccept: application/sdp\r\n\r\n")
                       .arg(archive)
                       .arg(stream.value("port").toInt())
                       .arg(stream.value("path").toString().remove(QRegularExpression("^/")))
                       .toLatin1());
        QByteArray reply;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                reply += rtsp.readAll();
                return reply.contains("m=video");
            },
            20000))
            << reply.toStdString();
        EXPECT_TRUE(reply.startsWith("RTSP/1.0 200")) << reply.toStdString();
    }

    for (const char* file : {"client/orvex-oculon_logical_zones.json", "client/orvex-oculon.conf",
                             "client/orvex-oculon_archive.json", "etc/orvex-oculon.yaml"})
        EXPECT_TRUE(QFile::exists(directory.filePath(file))) << file;

    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(20000));
    EXPECT_EQ(sim.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sim.exitCode(), 0) << sim.readAllStandardError().toStdString();
    EXPECT_TRUE(readFile(directory.filePath("record.jsonl")).contains("\"kind\":\"started\""));

    // A bad option ends it at once with a message.
    QProcess bad;
    bad.start(QStringLiteral(SITE_SIM_PROGRAM), {"--dir", directory.path(), "--fault", "bogus"});
    ASSERT_TRUE(bad.waitForFinished(20000));
    EXPECT_EQ(bad.exitCode(), 2);
    EXPECT_TRUE(bad.readAllStandardError().contains("unknown fault"));
}

/// The demo's client files (scripts/demo-client-files.sh, run by scripts/demo.sh at every start)
/// at a start again, after the operator's client wrote its files back at its exit: what the
/// operator set stays, whatever the operator left follows the new start's site, whose options may
/// move it.
class DemoClientFiles : public ::testing::Test
{
protected:
    QString demoFile(const QString& name) const { return demo.filePath(name); }

    /// Starts site-sim into the demo's site folder as the demo does, sets up the client's files
    /// while it runs, then ends it; the site's description. The set-up says nothing, or what
    /// holds \a message.
    QJsonObject startSite(const QStringList& options, const char* message = nullptr)
    {
        QDir(demoFile("site")).removeRecursively();
        QProcess sim;
        sim.start(QStringLiteral(SITE_SIM_PROGRAM),
                  QStringList {"--dir", demoFile("site"), "--devices", "2", "--targets", "2", "--no-agents",
                               "--first-address", loopback::siteSim.address(8)}
                      + options);
        if (!sim.waitForStarted(10000))
            return {};
        QByteArray out;
        const bool ready = QTest::qWaitFor(
            [&] {
                out += sim.readAllStandardOutput();
                return out.contains("site-sim ready") || sim.state() == QProcess::NotRunning;
            },
            60000);
        EXPECT_TRUE(ready && out.contains("site-sim ready")) << sim.readAllStandardError().toStdString();
        QProcess setUp;
        setUp.start(QStringLiteral("bash"),
                    {QStringLiteral(OCULON_SOURCE_DIR "/scripts/demo-client-files.sh"), demo.path()});
        EXPECT_TRUE(setUp.waitForFinished(30000));
        EXPECT_EQ(setUp.exitCode(), 0) << setUp.readAllStandardError().toStdString();
        const QByteArray said = setUp.readAllStandardError();
        if (message)
            EXPECT_TRUE(said.contains(message)) << said.toStdString();
        else
            EXPECT_EQ(said.toStdString(), "");
        sim.terminate();
        EXPECT_TRUE(sim.waitForFinished(20000));
        return QJsonDocument::fromJson(readFile(demoFile("site/site.json"))).object();
    }

    QJsonObject clientFile(const char* name) const
    {
        return QJsonDocument::fromJson(readFile(demoFile(QStringLiteral("var/cache/") + QLatin1String(name)))).object();
    }
    void writeClientFile(const char* name, const QJsonObject& content) const
    {
        writeFile(demoFile(QStringLiteral("var/cache/") + QLatin1String(name)), QJsonDocument(content).toJson());
    }
    QJsonObject siteClientFile(const char* name) const
    {
        return QJsonDocument::fromJson(readFile(demoFile(QStringLiteral("site/client/") + QLatin1String(name))))
            .object();
    }
    /// An empty demo folder and a first start with the fixture's options.
    QJsonObject startAfresh()
    {
        QDir(demo.path()).removeRecursively();
        if (!QDir().mkpath(demo.path()))
            return {};
        return startSite({});
    }

    QTemporaryDir demo;
};

namespace {

/// A device entry as the client's registry writes it, with its camera's streams at \a url.
QJsonObject withStreamAt(QJsonObject entry, const QString& url)
{
    // A device read as enabled would start its connection.
    const QJsonValue enabled = entry.value("enabled");
    entry.insert("enabled", false);
    orvexcore::Device device = orvexcore::Device::fromJson(entry);
    orvexcore::CameraSettings camera = device.settings().camera();
    for (auto& stream : camera.streams) {
        stream.fullSizeUrl = url;
        stream.previewUrl = url;
    }
    device.settings().setCamera(camera);
    QJsonObject written = device.toJson().toObject();
    written.insert("enabled", enabled);
    return written;
}

QJsonObject byId(const QJsonArray& devices)
{
    QJsonObject found;
    for (const QJsonValue& device : devices)
        found.insert(device.toObject().value("id").toString(), device);
    return found;
}

/// A JSON value as compact text, for comparisons that print what differs.
std::string compact(const QJsonValue& value)
{
    return QJsonDocument(QJsonArray {value}).toJson(QJsonDocument::Compact).toStdString();
}

QString streamOf(const QJsonObject& device)
{
    return device.value("camera_device")
        .toObject()
        .value("streams")
        .toArray()
        .at(0)
        .toObject()
        .value("full_size_url")
        .toString();
}

} // namespace

TEST_F(DemoClientFiles, AStartAgainKeepsWhatTheOperatorSetAndTakesTheSitesMovesElsewhere)
{
    const QString operatorsStream = QStringLiteral("rtsp://%1:18554/operators-own").arg(loopback::siteSim.address(8));
    struct Case
    {
        const char* what;
        QStringList next;
        bool takeOutSecond;
        bool renameZoneType;
        QStringList ids;
        /// The new site's zones stand elsewhere, as its devices do.
        bool zonesMove;
    };
    const Case cases[] = {
        {"the same options", {}, false, false, {"sim-device-1", "sim-device-2"}, false},
        {"other addresses and ports",
         {"--first-address", loopback::siteSim.address(12), "--rtsp-port", "18654", "--http-port", "18180"},
         false,
         false,
         {"sim-device-1", "sim-device-2"},
         false},
        {"a third device, whose places and zones move the others'",
         {"--devices", "3"},
         false,
         true,
         {"sim-device-1", "sim-device-2", "sim-device-3"},
         true},
        {"one device fewer", {"--devices", "1"}, false, false, {"sim-device-1"}, true},
        {"a device the operator took out", {}, true, false, {"sim-device-1"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(demo.isValid());
        QDir(demo.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(demo.path()));
        const QJsonObject first = startSite({});
        ASSERT_EQ(first.value("devices").toArray().size(), 2);

        // What the operator's client wrote at its exit: the first camera's stream moved, the login
        // tokens its services issued, maybe the second device taken out and the zone type renamed.
        QJsonArray devices = clientFile("orvex-oculon_devices.json").value("devices").toArray();
        ASSERT_EQ(devices.size(), 2);
        devices[0] = withStreamAt(devices[0].toObject(), operatorsStream);
        for (int i = 0; i < devices.size(); ++i)
            devices[i] = replacedAt(devices[i], {"refresh_token", "value"}, QStringLiteral("earlier-token-%1").arg(i));
        if (c.takeOutSecond)
            devices.removeAt(1);
        writeClientFile("orvex-oculon_devices.json", QJsonObject {{"devices", devices}});
        QJsonObject zones = clientFile("orvex-oculon_logical_zones.json");
        if (c.renameZoneType) {
            zones = replacedAt(zones, {"logical_zones", "types", "typesList", "0", "name"}, "Operator's").toObject();
            writeClientFile("orvex-oculon_logical_zones.json", zones);
        }
        writeClientFile("orvex-oculon_archive.json",
                        replacedAt(clientFile("orvex-oculon_archive.json"), {"refresh_token", "value"}, "earlier-token")
                            .toObject());

        const QJsonObject next = startSite(c.next);
        const QJsonObject site = byId(next.value("devices").toArray());
        const QJsonArray held = clientFile("orvex-oculon_devices.json").value("devices").toArray();
        QStringList ids;
        for (const QJsonValue& device : held)
            ids << device.toObject().value("id").toString();
        EXPECT_EQ(ids.join(' ').toStdString(), c.ids.join(' ').toStdString());
        for (const QJsonValue& value : held) {
            const QJsonObject device = value.toObject();
            const QString id = device.value("id").toString();
            SCOPED_TRACE(id.toStdString());
            const QJsonObject siteDevice = site.value(id).toObject();
            EXPECT_EQ(streamOf(device).toStdString(),
                      (id == "sim-device-1" ? operatorsStream : siteDevice.value("rtsp_url").toString()).toStdString())
                << "the operator's stream is lost, or a stream the operator left does not follow the site";
            EXPECT_EQ(device.value("network").toObject().value("host").toString().toStdString(),
                      siteDevice.value("address").toString().toStdString());
            EXPECT_EQ(device.value("network").toObject().value("port").toInt(),
                      siteDevice.value("http_port").toInt(-1));
            EXPECT_EQ(device.value("refresh_token").toObject().value("value").toString().toStdString(), "")
                << "a token of the earlier services is kept";
            // And the registry reads it.
            QJsonObject disabled = device;
            disabled.insert("enabled", false);
            EXPECT_NO_THROW(orvexcore::Device::fromJson(disabled));
        }

        // The zones: the site's, but for the type the operator renamed.
        const QJsonObject siteZones
            = QJsonDocument::fromJson(readFile(demoFile("site/client/orvex-oculon_logical_zones.json"))).object();
        const QJsonObject expectedZones = c.renameZoneType
            ? replacedAt(siteZones, {"logical_zones", "types", "typesList", "0", "name"}, "Operator's").toObject()
            : siteZones;
        EXPECT_EQ(compact(clientFile("orvex-oculon_logical_zones.json")), compact(expectedZones));
        EXPECT_EQ(compact(siteZones.value("logical_zones").toObject().value("zones"))
                      != compact(zones.value("logical_zones").toObject().value("zones")),
                  c.zonesMove);
        // The archive's connection: the new site's, without the earlier archive's token.
        EXPECT_EQ(
            compact(clientFile("orvex-oculon_archive.json")),
            compact(QJsonDocument::fromJson(readFile(demoFile("site/client/orvex-oculon_archive.json"))).object()));
    }
}

/// The lists of the client's files merge element by element: devices by their id, a camera's
/// streams and the logical zones by their place. In an element the new site still has, what the
/// operator changed stays and the rest follows the new site; the elements the operator left
/// follow it whole, and those new to the site come in.
TEST_F(DemoClientFiles, ListsMergeElementByElement)
{
    const QString operatorsStream = QStringLiteral("rtsp://%1:18554/operators-own").arg(loopback::siteSim.address(8));
    const QStringList moved {
        "--first-address", loopback::siteSim.address(12), "--rtsp-port", "18654", "--http-port", "18180"};
    const QStringList oneMore {"--devices", "3"};
    const QStringList oneFewer {"--devices", "1"};
    using Edit = std::function<void(QJsonArray & streams, QJsonArray & zones)>;
    using Expect = std::function<QJsonArray(QJsonArray site)>;
    const Expect asTheSite = [](QJsonArray site) { return site; };
    const QJsonObject operatorsOwnStream {
        {"name", "Operator's"}, {"full_size_url", operatorsStream}, {"preview_url", operatorsStream}};
    const auto withKey = [](const QJsonArray& list, int index, const char* key, const QJsonValue& value) {
        return replacedAt(list, {QString::number(index), QLatin1String(key)}, value).toArray();
    };
    struct Case
    {
        const char* what;
        QStringList next;
        Edit edit;
        /// The first device's streams and the logical zones expected, from the new site's.
        Expect streams;
        Expect zones;
    };
    const Case cases[] = {
        {"one stream's full-size address set, the site moved", moved,
         [&](QJsonArray& streams, QJsonArray&) { streams = withKey(streams, 0, "full_size_url", operatorsStream); },
         [&](QJsonArray site) { return withKey(site, 0, "full_size_url", operatorsStream); }, asTheSite},
        {"a stream the operator added, the site moved", moved,
         [&](QJsonArray& streams, QJsonArray&) { streams.append(operatorsOwnStream); },
         [&](QJsonArray site) {
             site.append(operatorsOwnStream);
             return site;
         },
         asTheSite},
        {"one logical zone hidden, a device more", oneMore,
         [&](QJsonArray&, QJsonArray& zones) { zones = withKey(zones, 0, "visible", false); }, asTheSite,
         [&](QJsonArray site) { return withKey(site, 0, "visible", false); }},
        {"the second logical zone hidden, a device fewer, whose zone goes with it", oneFewer,
         [&](QJsonArray&, QJsonArray& zones) { zones = withKey(zones, 1, "visible", false); }, asTheSite, asTheSite},
        {"the last logical zone taken out, a device more", oneMore,
         [](QJsonArray&, QJsonArray& zones) { zones.removeAt(1); }, asTheSite,
         [](QJsonArray site) {
             site.removeAt(1);
             return site;
         }},
        {"nothing changed, a device more", oneMore, [](QJsonArray&, QJsonArray&) {}, asTheSite, asTheSite},
    };
    const QStringList streamsPath {"devices", "0", "camera_device", "streams"};
    const auto streamsOf = [](const QJsonObject& devices) {
        return devices.value("devices")
            .toArray()
            .at(0)
            .toObject()
            .value("camera_device")
            .toObject()
            .value("streams")
            .toArray();
    };
    const auto zonesOf
        = [](const QJsonObject& zones) { return zones.value("logical_zones").toObject().value("zones").toArray(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(demo.isValid());
        ASSERT_EQ(startAfresh().value("devices").toArray().size(), 2);

        // What the operator's client wrote at its exit.
        QJsonObject devices = clientFile("orvex-oculon_devices.json");
        QJsonObject zones = clientFile("orvex-oculon_logical_zones.json");
        QJsonArray streamList = streamsOf(devices);
        QJsonArray zoneList = zonesOf(zones);
        ASSERT_EQ(streamList.size(), 1);
        ASSERT_EQ(zoneList.size(), 2);
        c.edit(streamList, zoneList);
        writeClientFile("orvex-oculon_devices.json", replacedAt(devices, streamsPath, streamList).toObject());
        writeClientFile("orvex-oculon_logical_zones.json",
                        replacedAt(zones, {"logical_zones", "zones"}, zoneList).toObject());

        startSite(c.next);
        const QJsonArray siteStreams = streamsOf(siteClientFile("orvex-oculon_devices.json"));
        const QJsonArray siteZones = zonesOf(siteClientFile("orvex-oculon_logical_zones.json"));
        // The site's lists moved, or the case proves nothing.
        if (c.next == moved) {
            ASSERT_NE(compact(siteStreams), compact(streamsOf(devices)));
        } else {
            ASSERT_NE(compact(siteZones), compact(zonesOf(zones)));
        }
        EXPECT_EQ(compact(streamsOf(clientFile("orvex-oculon_devices.json"))), compact(c.streams(siteStreams)))
            << "the first camera's streams";
        EXPECT_EQ(compact(zonesOf(clientFile("orvex-oculon_logical_zones.json"))), compact(c.zones(siteZones)))
            << "the logical zones";
        // And the client reads them.
        QJsonObject first = clientFile("orvex-oculon_devices.json").value("devices").toArray().at(0).toObject();
        first.insert("enabled", false);
        EXPECT_NO_THROW(orvexcore::Device::fromJson(first));
    }
}

/// The client writes its device list, its archive connection and its two preference files for
/// their owner alone: they hold the login tokens, and a camera's address may hold its password.
/// Each file a start writes keeps the mode of the client's file it replaces, is never more open
/// than the client makes it, and is written whole: nothing is left beside it.
TEST_F(DemoClientFiles, TheClientsFilesKeepTheirModes)
{
    const QStringList ownerOnly {"orvex-oculon_devices.json", "orvex-oculon_archive.json", "orvex-oculon.conf",
                                 "orvex-oculon_archive_prefs.json"};
    const QString zones = QStringLiteral("orvex-oculon_logical_zones.json");
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const int newFileMode = 0666 & ~int(mask);
    struct Case
    {
        const char* what;
        QStringList next;
        /// The modes of the client's owner-only files and zones, -1 where it holds none.
        int ownerOnlyMode;
        int zonesMode;
        /// The client's main preferences no JSON the client reads.
        bool garbledPreferences;
        int expectedOwnerOnly;
        int expectedZones;
    };
    const Case cases[] = {
        {"as the client writes them, the same options", {}, 0600, 0644, false, 0600, 0644},
        {"as the client writes them, the site moved",
         {"--first-address", loopback::siteSim.address(12), "--rtsp-port", "18654", "--http-port", "18180"},
         0600,
         0644,
         false,
         0600,
         0644},
        {"narrower ones, a device more", {"--devices", "3"}, 0400, 0600, false, 0400, 0600},
        {"the zones for the group", {}, 0600, 0640, false, 0600, 0640},
        {"opened to everyone by an earlier start's merge", {}, 0644, 0644, false, 0600, 0644},
        {"none held", {}, -1, -1, false, 0600, newFileMode},
        {"the main preferences garbled", {}, 0600, 0644, true, 0600, 0644},
    };
    const auto modeOf = [](const QString& file) {
        struct stat status
        {
        };
        return ::stat(QFile::encodeName(file).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
    };
    const QString password = QStringLiteral("s3cret");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(demo.isValid());
        ASSERT_EQ(startAfresh().value("devices").toArray().size(), 2);

        // The client's files as its exit wrote them, through its own writer: the first camera's
        // stream at an address with the camera's password.
        QJsonObject devices = clientFile("orvex-oculon_devices.json");
        const QString stream = streamOf(devices.value("devices").toArray().at(0).toObject());
        ASSERT_TRUE(stream.startsWith("rtsp://")) << stream.toStdString();
        const QString withPassword = QString(stream).replace("rtsp://", "rtsp://admin:" + password + "@");
        devices = replacedAt(devices, {"devices", "0", "camera_device", "streams", "0", "full_size_url"}, withPassword)
                      .toObject();
        std::map<QString, QJsonObject> held;
        for (const QString& name : ownerOnly)
            held[name] = name == "orvex-oculon_devices.json" ? devices : clientFile(name.toLatin1().constData());
        held[zones] = clientFile(zones.toLatin1().constData());
        for (const auto& [name, content] : held) {
            const QString file = demoFile("var/cache/" + name);
            const int mode = name == zones ? c.zonesMode : c.ownerOnlyMode;
            ASSERT_TRUE(QFile::remove(file)) << name.toStdString();
            if (mode < 0)
                continue;
            json::toFile(content, file, name == zones ? json::FileAccess::Default : json::FileAccess::OwnerOnly);
            ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), mode_t(mode)), 0);
        }
        if (c.garbledPreferences) {
            ASSERT_TRUE(QFile(demoFile("var/cache/orvex-oculon.conf")).resize(3));
        }

        startSite(c.next, c.garbledPreferences ? "kept as " : nullptr);
        QStringList names = ownerOnly;
        names << zones;
        for (const QString& name : names) {
            SCOPED_TRACE(name.toStdString());
            const int expected = name == zones ? c.expectedZones : c.expectedOwnerOnly;
            EXPECT_EQ(QString::number(modeOf(demoFile("var/cache/" + name)), 8).toStdString(),
                      QString::number(expected, 8).toStdString());
        }
        if (c.ownerOnlyMode >= 0) {
            // The operator's stream stayed, and nobody but its owner reads it.
            EXPECT_EQ(streamOf(clientFile("orvex-oculon_devices.json").value("devices").toArray().at(0).toObject())
                          .toStdString(),
                      withPassword.toStdString());
            EXPECT_EQ(modeOf(demoFile("var/cache/orvex-oculon_devices.json")) & 077, 0)
                << "the camera's password is readable by others";
        }
        // Nothing but the client's files, and the garbled one kept beside them.
        QStringList expectedNames = names;
        if (c.garbledPreferences)
            expectedNames << "orvex-oculon.conf.unreadable";
        expectedNames.sort();
        QStringList found = QDir(demoFile("var/cache")).entryList(QDir::Files | QDir::Hidden | QDir::System);
        found.sort();
        EXPECT_EQ(found.join(' ').toStdString(), expectedNames.join(' ').toStdString());
        if (c.garbledPreferences) {
            EXPECT_EQ(compact(clientFile("orvex-oculon.conf")), compact(siteClientFile("orvex-oculon.conf")));
            EXPECT_EQ(modeOf(demoFile("var/cache/orvex-oculon.conf.unreadable")), 0600);
        }
    }
}

namespace {

/// site-sim as the demo starts it, into \a directory, running until the object goes; \a options
/// come after the demo's own, as the demo's options do.
class RunningSiteSim
{
public:
    RunningSiteSim(const QString& directory, const QStringList& options)
        : m_directory(directory)
    {
        m_sim.start(QStringLiteral(SITE_SIM_PROGRAM),
                    QStringList {"--dir", directory, "--devices", "3", "--record", "events", "--targets", "2",
                                 "--no-agents", "--no-cameras", "--no-archive", "--first-address",
                                 loopback::siteSim.address(8)}
                        + options);
        if (!m_sim.waitForStarted(10000))
            return;
        QByteArray out;
        const bool told = QTest::qWaitFor(
            [&] {
                out += m_sim.readAllStandardOutput();
                return out.contains("site-sim ready") || m_sim.state() == QProcess::NotRunning;
            },
            60000);
        m_ready = told && out.contains("site-sim ready");
        if (!m_ready)
            ADD_FAILURE() << m_sim.readAllStandardError().toStdString();
    }
    ~RunningSiteSim()
    {
        m_sim.terminate();
        m_sim.waitForFinished(20000);
    }

    bool ready() const { return m_ready; }
    QJsonArray devices() const
    {
        return QJsonDocument::fromJson(readFile(m_directory + "/site.json")).object().value("devices").toArray();
    }
    /// The logical zones the site gave the client, in the client's list form.
    QJsonObject clientsLogicalZones() const
    {
        return QJsonDocument::fromJson(readFile(m_directory + "/client/orvex-oculon_logical_zones.json"))
            .object()
            .value("logical_zones")
            .toObject();
    }

private:
    QString m_directory;
    QProcess m_sim;
    bool m_ready = false;
};

/// One device service of site.json, logged in with the site's login as the client logs in.
class SiteService
{
public:
    explicit SiteService(const QJsonObject& device)
        : m_settings {device.value("address").toString(), device.value("http_port").toInt()}
        , m_auth(m_settings, {device.value("login").toString(), ""}, nullptr)
        , m_client(m_settings, 2, nullptr)
    {
        if (const auto tokens = zelttest::login(m_auth))
            m_client.setAuthToken(tokens->accessToken.value);
        else
            ADD_FAILURE() << "no login at " << m_settings.host.toStdString();
    }

    /// What the service answers the client's settings question.
    QJsonObject settings()
    {
        const CallOutcome outcome = zelttest::runCall(m_client.httpGet("device/get_service_settings"));
        EXPECT_EQ(outcome.successes, 1);
        return outcome.result;
    }
    /// A zone list as the client's zone helpers send it.
    void send(const char* route, const QJsonObject& zones)
    {
        EXPECT_EQ(zelttest::runCall(m_client.httpPost(route, zones)).successes, 1) << route;
    }

private:
    http::ConnectionSettings m_settings;
    http::AuthHttpClient m_auth;
    http::HttpClient m_client;
};

} // namespace

/// Every service of a started site reports the site's blank and logical zones from its start, as
/// a device service reports each of its zone lists, the empty list of blank zones too: so the
/// client, which takes a zone list from a service only when the service holds one, takes the
/// site's zones at its first connection in place of those it kept of an earlier site. Within a
/// run a service reports what the client sent it last; a start again, with the same devices, with
/// more of them elsewhere or with blank zones of the site's own, begins with the site's zones.
TEST(SiteSimProgram, EveryServiceReportsTheSitesZonesFromItsStartWhateverTheLastRunWasSent)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    // What the operator drew in the last run: a blank zone by the first device and a restricted
    // zone of a type of the operator's own.
    const auto blankSquare = [](double north, double east) {
        oculon::BlankZoneList list;
        QGeoPolygon area;
        for (const auto& [n, e] : {std::pair {0.0, 0.0}, std::pair {0.0, 0.01}, std::pair {0.01, 0.01}})
            area.addCoordinate(QGeoCoordinate(centre.latitude() + north + n, centre.longitude() + east + e, 0));
        list.append(area, QColor("orange"));
        return list.writeToJson();
    };
    const QJsonObject drawnBlank = blankSquare(0, -0.05);
    const QJsonObject emptyBlank {{"zones", QJsonArray {}}};
    ASSERT_EQ(Site::blankZones(SiteOptions()), emptyBlank) << "a site blanks nothing out unless told";
    // A site with a blank zone of its own, given in the client's file form.
    const QJsonObject sitesBlank = blankSquare(0.01, 0.02);
    const QString sitesBlankFile = directory.filePath("site-blank-zones.json");
    writeFile(sitesBlankFile, QJsonDocument(QJsonObject {{"blank_zones", sitesBlank}}).toJson());

    struct Case
    {
        const char* what;
        QStringList next;
        int devices;
        QJsonObject blank;
    };
    const Case cases[] = {
        {"the same options", {}, 3, emptyBlank},
        {"four devices, which stand elsewhere", {"--devices", "4"}, 4, emptyBlank},
        {"blank zones of the site's own", {"--blank-zones", sitesBlankFile}, 3, sitesBlank},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++run;
        QJsonObject drawnLogical;
        {
            RunningSiteSim last(directory.filePath(QStringLiteral("last-%1").arg(run)), {});
            ASSERT_TRUE(last.ready());
            const QJsonArray devices = last.devices();
            ASSERT_EQ(devices.size(), 3);
            drawnLogical
                = replacedAt(last.clientsLogicalZones(), {"types", "typesList", "0", "name"}, "Operator's").toObject();
            for (const QJsonValue& device : devices) {
                SCOPED_TRACE(device.toObject().value("id").toString().toStdString());
                SiteService service(device.toObject());
                const QJsonObject started = service.settings();
                EXPECT_EQ(compact(started.value("blank_zones")), compact(emptyBlank));
                EXPECT_EQ(compact(started.value("logical_zones")), compact(last.clientsLogicalZones()));
                service.send("device/setup_blank_zones", drawnBlank);
                service.send("device/setup_logical_zones", drawnLogical);
                const QJsonObject sent = service.settings();
                EXPECT_EQ(compact(sent.value("blank_zones")), compact(drawnBlank));
                EXPECT_EQ(compact(sent.value("logical_zones")), compact(drawnLogical));
            }
        }

        RunningSiteSim next(directory.filePath(QStringLiteral("next-%1").arg(run)), c.next);
        ASSERT_TRUE(next.ready());
        const QJsonArray devices = next.devices();
        ASSERT_EQ(devices.size(), c.devices);
        for (const QJsonValue& device : devices) {
            SCOPED_TRACE(device.toObject().value("id").toString().toStdString());
            const QJsonObject settings = SiteService(device.toObject()).settings();
            EXPECT_EQ(compact(settings.value("blank_zones")), compact(c.blank))
                << "the service starts without the site's blank zones";
            EXPECT_EQ(compact(settings.value("logical_zones")), compact(next.clientsLogicalZones()));
        }
    }

    // A file that holds no blank zone list ends it at once with a message.
    writeFile(directory.filePath("not-zones.json"), R"({"blank_zones": {"zones": 5}})");
    for (const QString& file : {directory.filePath("not-zones.json"), directory.filePath("absent.json")}) {
        SCOPED_TRACE(file.toStdString());
        QProcess bad;
        bad.start(QStringLiteral(SITE_SIM_PROGRAM), {"--dir", directory.filePath("bad"), "--blank-zones", file});
        ASSERT_TRUE(bad.waitForFinished(20000));
        EXPECT_EQ(bad.exitCode(), 2);
        EXPECT_TRUE(bad.readAllStandardError().contains("holds no blank zone list"));
    }
}

} // namespace zelttest::sitesim
