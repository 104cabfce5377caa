// The camera client of real devices against fake device services on 127.0.0.110 to 127.0.0.119.
#include "../DeviceClientFixture.h"

#include <LoopbackBlocks.h>

#include <core/camera/ApiClientCamera.h>

#include <json/JsonComposer>
#include <json/JsonParser>

#include <QJsonArray>
#include <QJsonDocument>

namespace zelttest {

using orvexcore::CameraFiltersSignals;
using orvexcore::CameraOrientationSignals;
using orvexcore::CameraTracksSignals;
using orvexcore::ConnectionSignals;
using SeverityLevel = appkit::logger::SeverityLevel;

namespace {

QString compact(const QJsonValue& value)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray {value}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

} // namespace

/// A camera client of a real device whose service runs the fake camera model.
class CameraClientTest : public DeviceClientFixture
{
protected:
    CameraClientTest() { resultArea = "camera/"; }

    orvexcore::Vizor& startCamera(int addressIndex, bool waitReady = true)
    {
        createService(loopback::cameraApi.address(addressIndex));
        startDevice(waitReady);
        recordCamera();
        return camera();
    }

    orvexcore::Vizor& camera() { return device->camera(); }

    void recordCamera()
    {
        auto& c = camera();
        const auto* connection = c.connectionSignals().get();
        QObject::connect(connection, &ConnectionSignals::addressChanged,
                         [this](const orvexcore::NetworkAddress& a) { events << "address " + a.host; });
        QObject::connect(connection, &ConnectionSignals::connectedChanged,
                         [this](bool on) { events << QString("connected ") + (on ? "true" : "false"); });
        QObject::connect(connection, &ConnectionSignals::connectionStateChanged, [this](const auto& state) {
            events << "state " + orvexcore::ConnectionState::toQString(state);
        });
        const auto* orientation = c.orientationSignals().get();
        QObject::connect(orientation, &CameraOrientationSignals::controlModeChanged,
                         [this](vizor::Vizor::ControlMode mode) { events << "mode " + QString::number(mode); });
        QObject::connect(
            orientation, &CameraOrientationSignals::orientationChanged,
            [this](double a, double e, double z) { events << QString("orientation %1 %2 %3").arg(a).arg(e).arg(z); });
        QObject::connect(
            orientation, &CameraOrientationSignals::rawOrientationChanged,
            [this](double p, double t, double z) { events << QString("raw %1 %2 %3").arg(p).arg(t).arg(z); });
        const auto* filters = c.filtersSignals().get();
        QObject::connect(filters, &CameraFiltersSignals::radarFiltersChanged, [this] { events << "radarFilters"; });
        QObject::connect(filters, &CameraFiltersSignals::cameraParamsChanged, [this] { events << "cameraParams"; });
        QObject::connect(filters, &CameraFiltersSignals::groundFiltersChanged, [this] { events << "groundFilters"; });
        QObject::connect(filters, &CameraFiltersSignals::typesConfigChanged, [this] { events << "typesConfig"; });
        QObject::connect(filters, &CameraFiltersSignals::alarmSettingsChanged, [this] { events << "alarmSettings"; });
        const auto* tracks = c.tracksSignals().get();
        QObject::connect(tracks, &CameraTracksSignals::tracksChanged, [this](const orvexcore::TracksList& list) {
            QStringList ids;
            for (int id : list)
                ids << QString::number(id);
            events << "tracks [" + ids.join(',') + "]";
        });
        QObject::connect(tracks, &CameraTracksSignals::currentTrackChanged,
                         [this](int id) { events << "current " + QString::number(id); });
    }

    /// Pushes a topic and waits until the client has handled it.
    void push(const QString& topic, const QJsonValue& data)
    {
        QJsonObject message {{"type", topic}};
        if (!data.isUndefined())
            message.insert("data", data);
        service->push(message);
        flush();
    }

    /// Waits until every message pushed so far has been handled: the service's messages arrive
    /// in order, so a raw orientation pushed last is the last one handled. Its event is taken out.
    void flush()
    {
        fakeCamera->pushRawOrientation(-1, -1, -1);
        ASSERT_TRUE(waitFor([&] { return events.contains("raw -1 -1 -1"); }));
        events.removeAll("raw -1 -1 -1");
    }

    /// The routes the client handed to its HTTP client, in call order.
    QStringList sentRoutes()
    {
        QStringList routes;
        for (const auto& message : log.messages(SeverityLevel::Debug)) {
            const QString line = QString::fromStdString(message);
            if (line.startsWith("Running request ") && line.contains("/api/v1/camera/"))
                routes << line.section("/api/v1/", 1, 1).section(' ', 0, 0);
        }
        return routes;
    }
};

TEST_F(CameraClientTest, EachConnectionFetchesTheEightValuesInOrderAfterTheLogin)
{
    FakeDevice& fake = createService(loopback::cameraApi.address(0));
    fakeCamera->setValue("control_mode", "ManualMode");
    fakeCamera->setValue("current_track", 12.9);
    fakeCamera->setValue("tracks", QJsonArray {5, 3, 5});
    fakeCamera->setValue("types_config", QJsonObject {{"air_type", 1}});
    fake.setFault("login", FakeFault::Delay, std::chrono::milliseconds(1500));
    startDevice(false);
    recordCamera();
    ASSERT_TRUE(waitFor([&] { return events.filter("result camera/").size() == 8; })) << diagnostics();
    settle();

    const QStringList routes {"camera/get_control_mode",   "camera/get_radar_filters", "camera/get_camera_params",
                              "camera/get_ground_filters", "camera/get_types_config",  "camera/get_alarm_settings",
                              "camera/get_current_track",  "camera/get_tracks"};
    EXPECT_EQ(sentRoutes(), routes);
    for (const QString& route : routes)
        EXPECT_EQ(fake.arrivals(route), 1) << route.toStdString();
    QStringList seen = takeEvents();
    for (const QString& route : routes)
        EXPECT_EQ(seen.removeAll("result " + route + " SUCCESS"), 1) << route.toStdString();
    // Only the values that differ from a new camera's are announced; the answers come in any order.
    seen.sort();
    EXPECT_EQ(seen, QStringList({"current 12", "mode 1", "tracks [5,3,5]"}));
    EXPECT_EQ(camera().tracks(), (orvexcore::TracksList {5, 3, 5}));
    EXPECT_TRUE(takeWarnings().empty());

    // Every new connection asks again.
    disconnectDevice();
    reconnectDevice();
    ASSERT_TRUE(waitFor([&] { return fake.arrivals("camera/get_tracks") == 2; }));
    EXPECT_EQ(fake.loginCount(), 1);
}

TEST_F(CameraClientTest, TheConnectionStateIsAskedForUntilAnAnswerCame)
{
    startCamera(1);
    takeEvents();
    log.clear();
    fakeCamera->setValue("connection_state", "CONNECTED");

    // Two calls before an answer: two requests; then the cache answers.
    EXPECT_EQ(camera().connectionState(), orvexcore::ConnectionState::DISCONNECTED);
    camera().connectionState();
    ASSERT_TRUE(waitResults("camera/get_connection_state", 2));
    EXPECT_EQ(camera().connectionState(), orvexcore::ConnectionState::CONNECTED);
    settle();
    EXPECT_EQ(service->arrivals("camera/get_connection_state"), 2);
    EXPECT_EQ(takeEvents(),
              QStringList({"state CONNECTED", "result camera/get_connection_state SUCCESS",
                           "result camera/get_connection_state SUCCESS"}));

    // A pushed CONNECTING keeps the cache synchronised; a pushed DISCONNECTED does not.
    push("camera/connection_state_data", "CONNECTING");
    camera().connectionState();
    settle();
    EXPECT_EQ(service->arrivals("camera/get_connection_state"), 2);
    push("camera/connection_state_data", "DISCONNECTED");
    fakeCamera->setValue("connection_state", QJsonValue());
    camera().connectionState();
    ASSERT_TRUE(waitResults("camera/get_connection_state", 1));
    // That answer is unreadable: the cache counts as synchronised all the same, the state stays,
    // and the request is reported as failed instead of successful.
    camera().connectionState();
    settle();
    EXPECT_EQ(service->arrivals("camera/get_connection_state"), 3);
    EXPECT_EQ(takeEvents(),
              QStringList({"state CONNECTING", "state DISCONNECTED", "result camera/get_connection_state UNKNOWN"}));
    const auto warnings = takeWarnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("camera/get_connection_state failed: ", 0), 0u) << warnings[0];
    EXPECT_EQ(warnings[0].substr(warnings[0].size() - 6), " (500)");

    // While the device is not connected nothing is asked, and nothing is reported.
    push("camera/connection_state_data", "CONNECTED");
    push("camera/connection_state_data", "DISCONNECTED");
    disconnectDevice();
    takeEvents();
    camera().connectionState();
    settle();
    EXPECT_EQ(service->arrivals("camera/get_connection_state"), 3);
    EXPECT_TRUE(takeEvents().isEmpty());
}

TEST_F(CameraClientTest, CommandsSendTheirBodiesInCallOrder)
{
    startCamera(2);
    auto& c = camera();
    c.absoluteMove(1.5, -2, 0);
    c.relativeMove(-3.25, 4, 0);
    c.geoMove(270, 1500);
    c.moveUp(20);
    c.moveDown(20);
    c.moveLeft(30);
    c.moveRight(30);
    c.moveTo(0.5, -0.5);
    c.continuousMove(-12.5, 7);
    c.stopMove();
    c.zoomIn(0.2);
    c.zoomOut(1);
    c.wiper();
    c.calibration();
    c.saveConfigs();
    ASSERT_TRUE(waitFor([&] { return fakeCamera->commands().size() == 15; }));
    const QStringList expected {
        R"(camera/absolute_move {"pan":1.5,"tilt":-2,"zoom":0})",
        R"(camera/relative_move {"pan_diff":-3.25,"tilt_diff":4,"zoom_diff":0})",
        R"(camera/geo_move {"azimuth":270,"distance":1500})",
        R"(camera/move_up {"speed":20})",
        R"(camera/move_down {"speed":20})",
        R"(camera/move_left {"speed":30})",
        R"(camera/move_right {"speed":30})",
        R"(camera/move_to {"xSpeed":0.5,"ySpeed":-0.5})",
        R"(camera/continuous_move {"xSpeed":-12.5,"ySpeed":7})",
        R"(camera/stop_move {})",
        R"(camera/zoom_in {"speed":0.2})",
        R"(camera/zoom_out {"speed":1})",
        R"(camera/wiper {})",
        R"(camera/calibration {})",
        R"(camera/save_configs {})",
    };
    QStringList arrived;
    for (const auto& [route, body] : fakeCamera->commands())
        arrived << route + " " + compact(body);
    EXPECT_EQ(arrived, expected);

    // A stop issued while its move is still under way arrives after the move.
    service->setNextFault("camera/continuous_move", FakeFault::Delay, std::chrono::milliseconds(500));
    c.continuousMove(1, 1);
    c.stopMove();
    ASSERT_TRUE(waitFor([&] { return fakeCamera->commands().size() == 17; }));
    EXPECT_EQ(fakeCamera->commands().value(15).first, "camera/continuous_move");
    EXPECT_EQ(fakeCamera->commands().value(16).first, "camera/stop_move");

    // A failed command does not hold up the next one.
    service->setNextFault("camera/wiper", FakeFault::Status, std::chrono::milliseconds(0), 404);
    c.wiper();
    c.calibration();
    ASSERT_TRUE(waitFor([&] { return fakeCamera->commands().size() == 18; }));
    EXPECT_EQ(fakeCamera->commands().value(17).first, "camera/calibration");

    // The track commands and the save of the filters, with their bodies; the values change only
    // when the service pushes them.
    takeEvents();
    fakeCamera->setValue("tracks", QJsonArray {4, 7, 9});
    c.setCurrentTrack(7);
    EXPECT_EQ(c.currentTrack(), 0);
    ASSERT_TRUE(waitFor([&] { return c.currentTrack() == 7; }));
    c.setNextTrack();
    ASSERT_TRUE(waitFor([&] { return c.currentTrack() == 9; }));
    c.setForcingTrack(-4);
    c.saveFilters();
    ASSERT_TRUE(waitFor([&] { return fakeCamera->commands().size() == 20; }));
    // Not orientation commands: these two may arrive in either order.
    const auto last = fakeCamera->commands().mid(18);
    EXPECT_TRUE(last.contains(qMakePair(QString("camera/set_forcing_track"), QJsonObject({{"id", -4}}))));
    EXPECT_TRUE(last.contains(qMakePair(QString("camera/save_filters"), QJsonObject())));
    EXPECT_EQ(service->requests("camera/set_current_track"), QList<QJsonObject>({QJsonObject({{"id", 7}})}));
    settle();
    QStringList seen = takeEvents();
    EXPECT_EQ(seen.filter("current "), QStringList({"current 7", "current 9"}));

    // Nothing leaves while the device is not connected.
    disconnectDevice();
    c.stopMove();
    c.setNextTrack();
    settle();
    EXPECT_EQ(service->arrivals("camera/stop_move"), 2);
    EXPECT_EQ(service->arrivals("camera/set_next_track"), 1);
}

TEST_F(CameraClientTest, ValuesAreStoredAnnouncedAndPostedEveryTime)
{
    startCamera(3);
    auto& c = camera();
    takeEvents();
    takeWarnings();

    // A setter announces a change once and posts in every case; a failure keeps the value.
    c.setControlMode(vizor::Vizor::ManualMode);
    c.setControlMode(vizor::Vizor::ManualMode);
    ASSERT_TRUE(waitArrivals("camera/set_control_mode", 2));
    EXPECT_EQ(service->requests("camera/set_control_mode").value(1), QJsonObject({{"mode", "ManualMode"}}));
    service->setNextFault("camera/set_try_to_connect", FakeFault::Forbidden);
    c.setConnected(true);
    ASSERT_TRUE(waitArrivals("camera/set_try_to_connect", 1));
    EXPECT_TRUE(c.connected());
    c.setAddress({"10.0.0.5", 8554});
    ASSERT_TRUE(waitResults("camera/set_address", 1));
    ASSERT_TRUE(waitResults("camera/set_control_mode", 2));
    EXPECT_EQ(service->requests("camera/set_address").value(0),
              QJsonObject({{"address", QJsonObject {{"host", "10.0.0.5"}, {"port", 8554}}}}));
    QStringList seen = takeEvents();
    seen.removeAll("result camera/set_control_mode SUCCESS");
    EXPECT_EQ(seen,
              QStringList({"mode 1", "connected true", "result camera/set_try_to_connect NOT_PERMITTED",
                           "address 10.0.0.5", "result camera/set_address SUCCESS"}));
    EXPECT_EQ(takeWarnings(),
              std::vector<std::string> {"camera/set_try_to_connect failed: Operation not permitted (403)"});

    // The service's connection switch is only compared.
    push("camera/connected_data", true);
    push("camera/connected_data", false);
    EXPECT_TRUE(c.connected());
    EXPECT_EQ(
        takeWarnings(),
        std::vector<std::string> {"Device  client camera.connection_on setting is different from service setting"});

    // Filter groups are replaced whole: missing keys take the defaults, not the old values.
    vizor::RadarFilters filters;
    filters.minAir = 42;
    filters.maxAir = 77;
    c.setRadarFilters(filters);
    ASSERT_TRUE(waitResults("camera/set_radar_filters", 1));
    EXPECT_EQ(service->requests("camera/set_radar_filters").value(0),
              QJsonObject({{"filters", json::toValue(filters)}}));
    const QJsonObject partial {{"max_air", 90}};
    push("camera/radar_filters_data", partial);
    EXPECT_EQ(c.radarFilters(), json::fromValue<vizor::RadarFilters>(partial));
    EXPECT_EQ(c.radarFilters().minAir, vizor::RadarFilters().minAir);
    push("camera/radar_filters_data", partial);
    vizor::CameraParams params;
    ASSERT_GT(params.detectionClassParams.size(), 1u);
    QJsonObject shorter = json::toValue(params).toObject();
    QJsonArray classes = shorter.value("detection_class_param").toArray();
    classes.removeLast();
    shorter.insert("detection_class_param", classes);
    push("camera/camera_params_data", shorter);
    EXPECT_EQ(c.cameraParams().detectionClassParams.size(), params.detectionClassParams.size() - 1);
    seen = takeEvents();
    seen.removeAll("result camera/set_radar_filters SUCCESS");
    EXPECT_EQ(seen, QStringList({"radarFilters", "radarFilters", "cameraParams"}));

    // Track lists keep order and duplicates; numbers are truncated; a text is refused.
    push("camera/tracks_data", QJsonArray {3, 5});
    push("camera/tracks_data", QJsonArray {5, 3});
    push("camera/tracks_data", QJsonArray {5, 3});
    push("camera/tracks_data", QJsonArray {4, 4});
    push("camera/current_track_data", 12.9);
    push("camera/current_track_data", -3.7);
    EXPECT_EQ(takeEvents(), QStringList({"tracks [3,5]", "tracks [5,3]", "tracks [4,4]", "current 12", "current -3"}));

    // Malformed data changes nothing; the WebSocket client logs each message.
    log.clear();
    push("camera/tracks_data", QJsonArray {1, "5"});
    push("camera/current_track_data", "5");
    push("camera/control_mode_data", "manualmode");
    push("camera/control_mode_data", 1);
    push("camera/ground_filters_data", QJsonArray {});
    push("camera/connection_state_data", QJsonValue());
    push("camera/orientation_data", QJsonObject {{"azimuth", 45}, {"elevation", 0}});
    EXPECT_TRUE(takeEvents().isEmpty());
    EXPECT_EQ(c.tracks(), (orvexcore::TracksList {4, 4}));
    EXPECT_EQ(log.messages(SeverityLevel::Error).size(), 7u);

    // Orientation passes through once per message, each topic to its own signal.
    push("camera/orientation_data", QJsonObject {{"azimuth", 45}, {"elevation", 0}, {"zoom", 30}});
    push("camera/orientation_data", QJsonObject {{"azimuth", 45}, {"elevation", 0}, {"zoom", 30}});
    fakeCamera->pushRawOrientation(0.5, -0.25, 2);
    flush();
    EXPECT_EQ(takeEvents(), QStringList({"orientation 45 0 30", "orientation 45 0 30", "raw 0.5 -0.25 2"}));

    // Setting a value while disconnected announces it; the next connection's GET brings the
    // service's value back.
    disconnectDevice();
    takeEvents();
    c.setControlMode(vizor::Vizor::TrackingMode);
    EXPECT_EQ(takeEvents(), QStringList({"mode 0"}));
    reconnectDevice();
    EXPECT_EQ(c.controlMode(), vizor::Vizor::ManualMode);
    EXPECT_EQ(service->arrivals("camera/set_control_mode"), 2);
}

TEST_F(CameraClientTest, ALaterWriteNeverOvertakesAnEarlierOne)
{
    startCamera(3);
    auto& c = camera();
    // Writes of one group in a burst, the first answered late: the camera must receive them in
    // call order and keep the last, the operator's last word.
    service->setNextFault("camera/set_camera_params", FakeFault::Delay, std::chrono::milliseconds(200));
    const int writes = 30;
    QList<QJsonObject> sent;
    for (int i = 1; i <= writes; ++i) {
        vizor::CameraParams params;
        params.speedCmd = i;
        c.setCameraParams(params);
        sent.append(QJsonObject {{"params", json::toValue(params)}});
    }
    ASSERT_TRUE(waitResults("camera/set_camera_params", writes));
    EXPECT_EQ(service->requests("camera/set_camera_params"), sent);
    EXPECT_EQ(fakeCamera->value("camera_params"), sent.last().value("params"));
    // The reports of the earlier writes come first; the last one settles the client's value.
    EXPECT_TRUE(waitFor([&] { return c.cameraParams().speedCmd == writes; }));
}

TEST_F(CameraClientTest, NothingReachesADestroyedClient)
{
    startCamera(4);
    service->setFault("camera/set_control_mode", FakeFault::Delay, std::chrono::milliseconds(500));
    camera().setControlMode(vizor::Vizor::ManualMode);
    camera().continuousMove(1, 1);
    camera().stopMove();
    ASSERT_TRUE(waitFor([&] { return service->arrivals("camera/set_control_mode") == 1; }));
    fakeCamera->setValue("tracks", QJsonArray {1, 2}, true);
    takeEvents();
    device.reset();
    settle(1000);
    EXPECT_TRUE(events.isEmpty());

    orvexcore::DeviceConnection connection(service->httpSettings(), "standalone");
    auto first = std::make_shared<orvexcore::ApiClientCamera>(&connection, orvexcore::CameraSettings());
    first.reset();
    EXPECT_NO_THROW(std::make_shared<orvexcore::ApiClientCamera>(&connection, orvexcore::CameraSettings()));
}

} // namespace zelttest
