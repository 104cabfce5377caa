#include "EventLoop.h"
#include "FakeTracker.h"
#include "LogCapture.h"
#include "VizorPrivate.h"

#include <vizor/NetworkConnection>
#include <vizor/Vizor>

#include <QElapsedTimer>
#include <QMetaEnum>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using appkit::logger::SeverityLevel;
using zelttest::FakeTracker;
using zelttest::LogCapture;
using zelttest::spinEventLoop;
using zelttest::spinUntil;

namespace {

bool containsText(const std::vector<std::string>& messages, const std::string& text)
{
    return std::any_of(messages.begin(), messages.end(),
                       [&text](const std::string& message) { return message.find(text) != std::string::npos; });
}

} // namespace

/// A facade connected to a fake tracker; exchange() sends one packet and returns its answer.
class Session : public ::testing::Test
{
protected:
    void SetUp() override { connectFacade(vizor::Vizor::AirRadar); }

    void connectFacade(vizor::Vizor::Type type)
    {
        ASSERT_TRUE(tracker.listen());
        facade = std::make_unique<vizor::Vizor>(type);
        facade->connection()->setReconnectDelay(100ms);
        facade->setHost("127.0.0.1", tracker.port());
        facade->start();
        ASSERT_TRUE(tracker.waitForClient());
        ASSERT_TRUE(spinUntil([this]() { return facade->isConnected(); }));
    }

    protocol::SendingData exchange(const protocol::SendingData& packet = protocol::SendingData())
    {
        const int before = tracker.answers().size();
        tracker.send(packet);
        EXPECT_TRUE(tracker.waitForAnswers(before + 1));
        spinEventLoop(5);
        EXPECT_EQ(tracker.answers().size(), before + 1) << "one answer per packet";
        return tracker.answers().isEmpty() ? protocol::SendingData() : tracker.answers().last();
    }

    /// The answer's pointing request after the peer reported \a zoom and \a command ran.
    protocol::SendingData commandAtZoom(float zoom, const std::function<void(vizor::Vizor&)>& command)
    {
        protocol::SendingData report;
        report.set_control_z(zoom);
        exchange(report);
        command(*facade);
        return exchange(report);
    }

    void reconnectTracker()
    {
        const int accepted = tracker.acceptedCount();
        tracker.dropClient();
        ASSERT_TRUE(tracker.waitForClient(accepted + 1));
        ASSERT_TRUE(spinUntil([this]() { return facade->isConnected(); }));
    }

    FakeTracker tracker;
    std::unique_ptr<vizor::Vizor> facade;
};

namespace {

protocol::SendingData fullPacket()
{
    protocol::SendingData packet;
    packet.set_control_x(0.5f);
    packet.set_control_y(0.5f);
    packet.set_control_z(0.5f);
    packet.set_id_track(5);
    packet.add_camera_params()->set_accuracy(3);
    packet.add_types()->set_radar_type(protocol::TypesConfig::AirID);
    packet.add_radar_filters()->set_global_offset_x(10);
    packet.add_ground_filters()->set_w1(4);
    packet.add_alarm_settings()->set_tracking_target_settings(protocol::AlarmSettings::MinAngleForCameraPosition);
    packet.add_air_point()->set_id(7);
    packet.add_tracking_data()->set_tracking_mode(protocol::TrackingData::RadarPoint);
    return packet;
}

} // namespace

TEST(Facade, StartsWithTheDefaults)
{
    vizor::Vizor facade(vizor::Vizor::GroundRadar);
    EXPECT_EQ(facade.type(), vizor::Vizor::GroundRadar);
    EXPECT_EQ(facade.getControlMode(), vizor::Vizor::TrackingMode);
    EXPECT_EQ(facade.getCurrentTrack(), 0);
    EXPECT_TRUE(facade.getTracks().isEmpty());
    EXPECT_EQ(facade.getCameraParams(), vizor::CameraParams());
    EXPECT_EQ(facade.getRadarFilters(), vizor::RadarFilters());
    EXPECT_FALSE(facade.isActive());
    EXPECT_FALSE(facade.isConnected());
    const QMetaEnum modes = vizor::Vizor::staticMetaObject.enumerator(
        vizor::Vizor::staticMetaObject.indexOfEnumerator("ControlMode"));
    EXPECT_EQ(modes.keyToValue("ManualMode"), 1);
}

TEST(Facade, RegistersTheSignalArgumentTypes)
{
    vizor::Vizor facade(vizor::Vizor::AirRadar);
    EXPECT_NE(QMetaType::type("oculon::Track::ID"), int(QMetaType::UnknownType));
    EXPECT_NE(QMetaType::type("vizor::AirPointsList"), int(QMetaType::UnknownType));
}

TEST(Facade, CameraLoginDefaultsAndSettings)
{
    protocol::CameraAuthorizationParams params;
    LogCapture log;
    vizor::VizorPrivate::initCameraAuthorizationParams(&params);
    EXPECT_EQ(params.login(), "admin");
    EXPECT_EQ(params.password(), "");
    EXPECT_EQ(params.profile(), "main");
    EXPECT_EQ(params.onvif_url(), "onvif/device_service");
    EXPECT_EQ(params.rtsp_url(), "www");
    EXPECT_EQ(params.ip(), "0.0.0.0");
    EXPECT_EQ(params.port(), 0);
    vizor::CameraLoginSettings settings;
    settings.password = "s3cret";
    settings.port = 554;
    vizor::VizorPrivate::initCameraAuthorizationParams(&params, settings);
    EXPECT_EQ(params.password(), "s3cret");
    EXPECT_EQ(params.port(), 554);
    EXPECT_FALSE(containsText(log.messages(), "s3cret"));
}

TEST_F(Session, SignalsInOrderThenOneAnswerBuiltAfterThem)
{
    std::vector<std::string> order;
    const auto record = [&order](const char* name) { return [&order, name]() { order.push_back(name); }; };
    QObject::connect(facade.get(), &vizor::Vizor::rawOrientationChanged, record("rawOrientation"));
    QObject::connect(facade.get(), &vizor::Vizor::currentTrackChanged, record("currentTrack"));
    QObject::connect(facade.get(), &vizor::Vizor::cameraFiltersChanged, record("camera"));
    QObject::connect(facade.get(), &vizor::Vizor::typesConfigChanged, record("types"));
    QObject::connect(facade.get(), &vizor::Vizor::radarFiltersChanged, record("radarFilters"));
    QObject::connect(facade.get(), &vizor::Vizor::orientationChanged, record("orientation"));
    QObject::connect(facade.get(), &vizor::Vizor::groundFiltersChanged, record("groundFilters"));
    QObject::connect(facade.get(), &vizor::Vizor::alarmSettingsChanged, record("alarm"));
    QObject::connect(facade.get(), &vizor::Vizor::tracksChanged, record("tracks"));
    QObject::connect(facade.get(), &vizor::Vizor::trackPointsReceived, record("points"));
    QObject::connect(facade.get(), &vizor::Vizor::trackingDataChanged, record("trackingData"));
    // A slot of the last signal still reaches the answer to the same packet.
    QObject::connect(facade.get(), &vizor::Vizor::trackingDataChanged, [this]() { facade->setNextTrack(); });
    QSignalSpy protocolError(facade.get(), &vizor::Vizor::protocolError);

    const protocol::SendingData answer = exchange(fullPacket());
    const std::vector<std::string> expected{"rawOrientation", "currentTrack", "camera",       "types",
                                            "radarFilters",   "orientation",  "groundFilters", "alarm",
                                            "tracks",         "points",       "trackingData"};
    EXPECT_EQ(order, expected);
    ASSERT_EQ(answer.radar_filters_size(), 1);
    EXPECT_TRUE(answer.radar_filters(0).next_target());
    EXPECT_TRUE(answer.filter_sync());
    EXPECT_EQ(answer.id_track(), 5u);
    EXPECT_EQ(protocolError.count(), 0);
    EXPECT_EQ(facade->getCameraParams().accuracy, 3.0f);
    EXPECT_EQ(facade->getTypesConfig().radarType, vizor::TypesConfig::AirID);
    EXPECT_EQ(facade->getGroundFilters().w1, 4.0f);
    EXPECT_EQ(facade->getAlarmSettings().trackingTargetSettings, vizor::AlarmSettings::MinAngleForCameraPosition);
    EXPECT_EQ(facade->getTrackingData().trackingMode, vizor::TrackingData::RadarPoint);
    EXPECT_EQ(facade->getCurrentTrack(), 5);

    order.clear();
    exchange(fullPacket()); // the same track again: no currentTrackChanged
    EXPECT_EQ(std::count(order.begin(), order.end(), "currentTrack"), 0);
}

TEST_F(Session, APacketArrivingInPiecesIsAnsweredOnce)
{
    QSignalSpy points(facade.get(), &vizor::Vizor::trackPointsReceived);
    tracker.send(fullPacket(), 7);
    ASSERT_TRUE(tracker.waitForAnswers(1));
    spinEventLoop(50);
    EXPECT_EQ(tracker.answers().size(), 1);
    EXPECT_EQ(points.count(), 1);
    EXPECT_EQ(facade->getCurrentTrack(), 5);
}

TEST_F(Session, ConvertsTheReportedOrientationInSinglePrecision)
{
    QSignalSpy orientation(facade.get(), &vizor::Vizor::orientationChanged);
    QSignalSpy raw(facade.get(), &vizor::Vizor::rawOrientationChanged);
    struct Case
    {
        float x, y, z;
        float offsetX; // radar filters in the same packet
        float azimuth, elevation, zoom;
    };
    const std::vector<Case> cases{
        {0, 0, 0, 0, 180, 0, 60},
        {0.5f, 0.5f, 1, 10, 260, 45, 1.8f},
        {-1, -1, 0.5f, 0, 0, -90, (1.0f - 0.5f) * 58.2f + 1.8f},
        {0.1f, 0.2f, 0.3f, 2.5f, float((double(0.1f) + 1.0) * 180.0 - 2.5), 0.2f * 90.0f, 0.7f * 58.2f + 1.8f},
    };
    for (const Case& c : cases) {
        protocol::SendingData packet;
        packet.set_control_x(c.x);
        packet.set_control_y(c.y);
        packet.set_control_z(c.z);
        packet.add_radar_filters()->set_global_offset_x(c.offsetX);
        orientation.clear();
        raw.clear();
        exchange(packet);
        ASSERT_EQ(orientation.count(), 1);
        EXPECT_EQ(orientation.at(0).at(0).toFloat(), c.azimuth);
        EXPECT_EQ(orientation.at(0).at(1).toFloat(), c.elevation);
        EXPECT_EQ(orientation.at(0).at(2).toFloat(), c.zoom);
        EXPECT_EQ(raw.at(0).at(2).toFloat(), c.z);
    }
    // 58.2 and 1.8 are the single-precision constants: 0 gives 60 and 1 gives 1.8 exactly.
    EXPECT_EQ((1.0f - 0.0f) * 58.2f + 1.8f, 60.0f);
}

TEST_F(Session, RaisesASlowTwoAxisVelocityToTheMinimumSpeed)
{
    struct Case
    {
        const char* name;
        std::function<void(vizor::Vizor&)> command; // at zoom 0 a speed s gives s / 50
        float x, y, z;
    };
    const std::vector<Case> cases{
        {"y raised", [](vizor::Vizor& f) { f.moveRight(0.5f); f.moveUp(1); f.zoomIn(0.3f); }, 0.01f, 0.05f, 0.3f},
        {"x raised", [](vizor::Vizor& f) { f.moveLeft(1.5f); f.moveUp(0.5f); }, -0.05f, 0.01f, 0},
        {"tie raises y", [](vizor::Vizor& f) { f.moveRight(2); f.moveDown(2); }, 0.04f, -0.05f, 0},
        {"one axis stays", [](vizor::Vizor& f) { f.moveRight(0.5f); }, 0.01f, 0, 0},
        {"fast axis stays", [](vizor::Vizor& f) { f.moveRight(3); f.moveUp(0.5f); }, 0.06f, 0.01f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const protocol::SendingData answer = commandAtZoom(0, c.command);
        EXPECT_FLOAT_EQ(answer.control_x(), c.x);
        EXPECT_FLOAT_EQ(answer.control_y(), c.y);
        EXPECT_FLOAT_EQ(answer.control_z(), c.z);
        EXPECT_EQ(answer.camera_params_size(), 0);
    }
}

TEST_F(Session, DirectionalMovesScaleWithTheReportedZoom)
{
    struct Case
    {
        const char* name;
        float zoom;
        std::function<void(vizor::Vizor&)> command;
        float x, y;
    };
    const std::vector<Case> cases{
        {"left full", 0, [](vizor::Vizor& f) { f.moveLeft(50); }, -1, 0},
        {"left at a quarter zoom", 0.25f, [](vizor::Vizor& f) { f.moveLeft(25); }, -0.375f, 0},
        {"right bounded", 0.25f, [](vizor::Vizor& f) { f.moveRight(100); }, 1, 0},
        {"right at full zoom", 1, [](vizor::Vizor& f) { f.moveRight(50); }, 1, 0},
        {"right again at full zoom", 1, [](vizor::Vizor& f) { f.moveRight(50); f.moveRight(50); }, 0, 0},
        {"up keeps its factor", 1, [](vizor::Vizor& f) { f.moveUp(25); f.moveUp(50); }, 0, 1},
        {"other side unbounded", 0, [](vizor::Vizor& f) { f.moveRight(-100); }, -2, 0},
        {"moveTo", 0, [](vizor::Vizor& f) { f.moveTo(-30, 20); }, -0.6f, 0.4f},
        {"moveTo zero", 0, [](vizor::Vizor& f) { f.moveLeft(10); f.moveTo(0, 0); }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const protocol::SendingData answer = commandAtZoom(c.zoom, c.command);
        EXPECT_FLOAT_EQ(answer.control_x(), c.x);
        EXPECT_FLOAT_EQ(answer.control_y(), c.y);
    }
    LogCapture log(SeverityLevel::Debug);
    commandAtZoom(0, [](vizor::Vizor& f) { f.moveTo(-30, 20); });
    const std::vector<std::string> expected{"moveTo: xSpeed=-30 ySpeed=20", "moveLeft: speed=30 oldX=0 ptzZ=0 newX=-0.6",
                                            "moveUp: speed=20 oldY=0 ptzZ=0 newY=0.4"};
    EXPECT_EQ(log.messages(SeverityLevel::Debug), expected);
}

TEST_F(Session, ZoomCommandsAddUp)
{
    EXPECT_FLOAT_EQ(commandAtZoom(0.7f, [](vizor::Vizor& f) { f.zoomIn(0.3f); f.zoomIn(0.3f); }).control_z(), 0.6f);
    EXPECT_FLOAT_EQ(commandAtZoom(0.7f, [](vizor::Vizor& f) { f.zoomOut(1); }).control_z(), -1);
    EXPECT_FLOAT_EQ(commandAtZoom(0.7f, [](vizor::Vizor& f) { f.zoomIn(5); }).control_z(), 5);
}

TEST_F(Session, TargetCommandsWrapAndLimit)
{
    struct Case
    {
        const char* name;
        std::function<void(vizor::Vizor&)> command;
        float x, y, z;
        protocol::CameraParams::AngleMode mode;
    };
    const std::vector<Case> cases{
        {"absolute", [](vizor::Vizor& f) { f.absoluteMove(190, 100, 1.5f); }, 190.0f / 180.0f - 2, 1, 1,
         protocol::CameraParams::Angle},
        {"pan 540", [](vizor::Vizor& f) { f.absoluteMove(540, 0, 0); }, 1, 0, 0, protocol::CameraParams::Angle},
        {"pan -540", [](vizor::Vizor& f) { f.absoluteMove(-540, 0, 0); }, -1, 0, 0, protocol::CameraParams::Angle},
        {"pan 360", [](vizor::Vizor& f) { f.absoluteMove(360, 0, 0); }, 0, 0, 0, protocol::CameraParams::Angle},
        {"pan 180", [](vizor::Vizor& f) { f.absoluteMove(180, -45, -1); }, 1, -0.5f, 0, protocol::CameraParams::Angle},
        {"geo 540", [](vizor::Vizor& f) { f.geoMove(540, 250); }, 180, 250, 0, protocol::CameraParams::GroundAngle},
        {"geo -190", [](vizor::Vizor& f) { f.geoMove(-190, 250); }, 170, 250, 0, protocol::CameraParams::GroundAngle},
        {"geo -180", [](vizor::Vizor& f) { f.geoMove(-180, 1); }, -180, 1, 0, protocol::CameraParams::GroundAngle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const protocol::SendingData answer = commandAtZoom(0, c.command);
        EXPECT_EQ(answer.control_x(), c.x);
        EXPECT_EQ(answer.control_y(), c.y);
        EXPECT_EQ(answer.control_z(), c.z);
        ASSERT_EQ(answer.camera_params_size(), 1);
        EXPECT_EQ(answer.camera_params(0).angle_mode(), c.mode);
        // One-shot: the next answer carries neither the target nor the camera parameters.
        const protocol::SendingData next = exchange();
        EXPECT_EQ(next.control_x(), 0);
        EXPECT_EQ(next.camera_params_size(), 0);
    }
}

TEST_F(Session, RelativeMoveStartsFromTheReportedPosition)
{
    protocol::SendingData report;
    report.set_control_x(0.99f);
    report.set_control_z(0.3f);
    exchange(report);
    facade->relativeMove(10, 0, 0);
    protocol::SendingData answer = exchange(report);
    EXPECT_EQ(answer.control_x(), 0.99f + 10.0f / 180.0f - 2);
    EXPECT_FLOAT_EQ(answer.control_x(), -0.9544444f);
    EXPECT_EQ(answer.control_y(), 0);
    EXPECT_EQ(answer.control_z(), 0.3f);
    facade->relativeMove(0, 200, 1);
    answer = exchange(report);
    EXPECT_EQ(answer.control_y(), 1);
    EXPECT_EQ(answer.control_z(), 1);
}

TEST_F(Session, NonFiniteOrHugeTargetsNeitherHangNorCorrupt)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const auto& command : std::vector<std::function<void(vizor::Vizor&)>>{
             [nan](vizor::Vizor& f) { f.absoluteMove(nan, 0, 0); },
             [inf](vizor::Vizor& f) { f.absoluteMove(-inf, 0, 0); },
             [inf](vizor::Vizor& f) { f.relativeMove(inf, 0, 0); },
             [nan](vizor::Vizor& f) { f.geoMove(nan, 10); },
         }) {
        const protocol::SendingData answer = commandAtZoom(0, command);
        EXPECT_EQ(answer.control_x(), 0);
        EXPECT_EQ(answer.camera_params_size(), 0) << "no target request";
    }
    QElapsedTimer elapsed;
    elapsed.start();
    const protocol::SendingData pan = commandAtZoom(0, [](vizor::Vizor& f) { f.absoluteMove(1e30f, 0, 0); });
    const protocol::SendingData azimuth = commandAtZoom(0, [](vizor::Vizor& f) { f.geoMove(-1e30f, 0); });
    EXPECT_LT(elapsed.elapsed(), 5000);
    EXPECT_TRUE(pan.control_x() >= -1 && pan.control_x() <= 1) << pan.control_x();
    EXPECT_TRUE(azimuth.control_x() >= -180 && azimuth.control_x() <= 180) << azimuth.control_x();
}

TEST_F(Session, AVelocityCommandAfterATargetWins)
{
    const protocol::SendingData answer = commandAtZoom(0, [](vizor::Vizor& f) {
        f.absoluteMove(90, 0, 0);
        f.moveRight(25);
    });
    EXPECT_FLOAT_EQ(answer.control_x(), 0.5f);
    EXPECT_EQ(answer.camera_params_size(), 0);
}

TEST_F(Session, VelocityIsOneShotUnlessContinuous)
{
    EXPECT_FLOAT_EQ(commandAtZoom(0, [](vizor::Vizor& f) { f.moveRight(25); }).control_x(), 0.5f);
    EXPECT_EQ(exchange().control_x(), 0);

    facade->continuousMove(25, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(exchange().control_x(), 0.5f) << i;
    facade->stopMove();
    EXPECT_FLOAT_EQ(exchange().control_x(), 0.5f);
    EXPECT_EQ(exchange().control_x(), 0);
}

TEST_F(Session, AnswerWithNothingPendingIsTheMarkerAlone)
{
    LogCapture log;
    tracker.clear();
    exchange();
    EXPECT_EQ(tracker.received(), QByteArray("END"));
    EXPECT_TRUE(containsText(log.messages(SeverityLevel::Trace), "Send camera packet: {}"));
}

TEST_F(Session, OneShotCommandsAreSentOnce)
{
    facade->wiper();
    facade->wiper();
    protocol::SendingData answer = exchange();
    ASSERT_EQ(answer.camera_params_size(), 1);
    EXPECT_TRUE(answer.camera_params(0).wiper());
    EXPECT_EQ(answer.camera_params(0).detection_class_params_size(), 4);
    EXPECT_EQ(exchange().camera_params_size(), 0);

    facade->saveConfigs();
    EXPECT_TRUE(exchange().save_configs());
    EXPECT_FALSE(exchange().save_configs());

    facade->calibration();
    answer = exchange();
    ASSERT_EQ(answer.camera_params_size(), 1);
    EXPECT_TRUE(answer.camera_params(0).calibration());

    LogCapture log;
    facade->setNextTrack();
    facade->saveFilters();
    answer = exchange();
    ASSERT_EQ(answer.radar_filters_size(), 1);
    EXPECT_TRUE(answer.radar_filters(0).next_target());
    EXPECT_TRUE(answer.radar_filters(0).save_filters());
    EXPECT_EQ(answer.radar_filters(0).max_target_distance(), 500.0f);
    EXPECT_TRUE(containsText(log.messages(), "Send new radar filters 1"));
    EXPECT_EQ(exchange().radar_filters_size(), 0);

    vizor::RadarFilters filters;
    filters.minAir = 30;
    facade->setRadarFilters(filters);
    log.clear();
    answer = exchange();
    ASSERT_EQ(answer.radar_filters_size(), 1);
    EXPECT_FALSE(answer.radar_filters(0).next_target());
    EXPECT_TRUE(containsText(log.messages(), "Send new radar filters 0"));
}

TEST_F(Session, AChosenTrackIsSentOnce)
{
    protocol::SendingData report;
    report.set_id_track(3);
    exchange(report);
    facade->setCurrentTrack(7);
    EXPECT_EQ(exchange(report).id_track(), 7u);
    EXPECT_EQ(exchange(report).id_track(), 3u);
    EXPECT_EQ(facade->getCurrentTrack(), 3);

    QSignalSpy changed(facade.get(), &vizor::Vizor::currentTrackChanged);
    report.set_id_track(65536 + 9); // compared as received, stored as its low 16 bits
    exchange(report);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(facade->getCurrentTrack(), 9);
}

TEST_F(Session, GroupsChangedHereAreSentOnceAndOnlyWhenDifferent)
{
    facade->setTrackingData(vizor::TrackingData());
    EXPECT_EQ(exchange().tracking_data_size(), 0);

    vizor::TrackingData data;
    data.trackingMode = vizor::TrackingData::NeuroDetect;
    data.objectType = vizor::CAR;
    facade->setTrackingData(data);
    vizor::GroundFilters ground;
    ground.useGTC = true;
    facade->setGroundFilters(ground);
    vizor::TypesConfig types;
    types.ptzType = vizor::TypesConfig::ONVIFID;
    facade->setTypesConfig(types);
    vizor::AlarmSettings alarm;
    alarm.trackingTargetSettings = vizor::AlarmSettings::MinAngleForCameraPosition;
    facade->setAlarmSettings(alarm);
    facade->setControlMode(vizor::Vizor::ManualMode);

    const protocol::SendingData answer = exchange();
    ASSERT_EQ(answer.tracking_data_size(), 1);
    EXPECT_EQ(answer.tracking_data(0).tracking_mode(), protocol::TrackingData::NeuroDetect);
    EXPECT_EQ(answer.tracking_data(0).obj_type(), protocol::CAR);
    ASSERT_EQ(answer.ground_filters_size(), 1);
    EXPECT_TRUE(answer.ground_filters(0).use_gtc_for_tq_210());
    EXPECT_EQ(answer.ground_filters(0).w_max(), 63.0f);
    ASSERT_EQ(answer.types_size(), 1);
    EXPECT_EQ(answer.types(0).ptz_type(), protocol::TypesConfig::ONVIFID);
    EXPECT_EQ(answer.types(0).version(), "1111");
    EXPECT_EQ(answer.types(0).radar_ip(), "0.0.0.0");
    ASSERT_EQ(answer.alarm_settings_size(), 1);
    EXPECT_EQ(answer.alarm_settings(0).tracking_target_settings(), protocol::AlarmSettings::MinAngleForCameraPosition);
    ASSERT_EQ(answer.camera_params_size(), 1);
    EXPECT_TRUE(answer.camera_params(0).manual_control());
    EXPECT_EQ(answer.camera_params(0).angle_mode(), protocol::CameraParams::Velocity);

    const protocol::SendingData next = exchange();
    EXPECT_EQ(next.tracking_data_size() + next.ground_filters_size() + next.types_size() + next.alarm_settings_size()
                  + next.camera_params_size(),
              0);
}

TEST_F(Session, ALocalChangeWinsOverTheGroupReceivedBeforeItIsSent)
{
    vizor::RadarFilters local;
    local.minAir = 42;
    facade->setRadarFilters(local);
    QSignalSpy filtersChanged(facade.get(), &vizor::Vizor::radarFiltersChanged);
    QSignalSpy cameraChanged(facade.get(), &vizor::Vizor::cameraFiltersChanged);
    vizor::CameraParams params;
    params.accuracy = 5;
    facade->setCameraParams(params);

    protocol::SendingData packet;
    packet.add_radar_filters()->set_min_air(7);
    packet.add_camera_params()->set_accuracy(9);
    const protocol::SendingData answer = exchange(packet);
    EXPECT_EQ(filtersChanged.count(), 0);
    EXPECT_EQ(cameraChanged.count(), 0);
    EXPECT_EQ(facade->getRadarFilters().minAir, 42.0f);
    ASSERT_EQ(answer.radar_filters_size(), 1);
    EXPECT_EQ(answer.radar_filters(0).min_air(), 42.0f);
    ASSERT_EQ(answer.camera_params_size(), 1);
    EXPECT_EQ(answer.camera_params(0).accuracy(), 5.0f);
    EXPECT_TRUE(answer.filter_sync());

    // Once sent, the peer's next group is taken again.
    exchange(packet);
    EXPECT_EQ(filtersChanged.count(), 1);
    EXPECT_EQ(facade->getRadarFilters().minAir, 7.0f);
    EXPECT_EQ(facade->getCameraParams().accuracy, 9.0f);
}

TEST_F(Session, CommandsMadeWhileTheLinkIsDownGoOutAfterItReturns)
{
    facade->wiper();
    facade->setCurrentTrack(11);
    // The link goes away in the middle of a packet: the answer to it cannot be sent.
    QMetaObject::Connection once = QObject::connect(facade.get(), &vizor::Vizor::rawOrientationChanged, [this]() {
        facade->stop();
    });
    tracker.send(protocol::SendingData());
    ASSERT_TRUE(spinUntil([this]() { return !facade->isConnected(); }));
    QObject::disconnect(once);
    facade->start();
    ASSERT_TRUE(tracker.waitForClient(2));
    ASSERT_TRUE(spinUntil([this]() { return facade->isConnected(); }));
    const protocol::SendingData answer = exchange();
    ASSERT_EQ(answer.camera_params_size(), 1);
    EXPECT_TRUE(answer.camera_params(0).wiper());
    EXPECT_EQ(answer.id_track(), 11u);
}

TEST_F(Session, UndecodablePacketsRenewTheLinkFromTheTenth)
{
    LogCapture log(SeverityLevel::Error);
    for (int i = 0; i < 9; ++i)
        tracker.sendGarbage();
    ASSERT_TRUE(spinUntil([&]() { return log.messages().size() >= 9; }));
    EXPECT_EQ(log.messages().front(), "Protobuf parsing error N 1");
    exchange(); // a packet that parses does not lower the count
    EXPECT_EQ(tracker.acceptedCount(), 1);
    EXPECT_EQ(tracker.answers().size(), 1) << "undecodable packets are not answered";

    tracker.sendGarbage();
    ASSERT_TRUE(tracker.waitForClient(2));
    EXPECT_TRUE(containsText(log.messages(), "Protobuf parsing error N 10"));
    EXPECT_TRUE(containsText(log.messages(), "Protobuf parsing error limit exceeded"));

    // The count starts again on the new connection.
    ASSERT_TRUE(spinUntil([this]() { return facade->isConnected(); }));
    log.clear();
    for (int i = 0; i < 9; ++i)
        tracker.sendGarbage();
    ASSERT_TRUE(spinUntil([&]() { return log.messages().size() >= 9; }));
    spinEventLoop(300);
    EXPECT_EQ(tracker.acceptedCount(), 2);
    EXPECT_FALSE(containsText(log.messages(), "limit exceeded"));
}

TEST_F(Session, ANewConnectionForgetsThePeersFiltersButKeepsTheGroups)
{
    protocol::SendingData packet;
    packet.add_radar_filters()->set_min_air(7);
    EXPECT_TRUE(exchange(packet).filter_sync());
    EXPECT_TRUE(exchange().filter_sync());
    facade->absoluteMove(10, 0, 0);
    reconnectTracker();
    const protocol::SendingData answer = exchange();
    EXPECT_FALSE(answer.filter_sync());
    EXPECT_EQ(answer.camera_params_size(), 0) << "the target mode ends with the connection";
    EXPECT_EQ(facade->getRadarFilters().minAir, 7.0f);
}

TEST_F(Session, DetectionClassesMergeByClassId)
{
    LogCapture log(SeverityLevel::Error);
    protocol::SendingData packet;
    protocol::CameraParams* params = packet.add_camera_params();
    auto* truck = params->add_detection_class_params();
    truck->set_id(3);
    truck->set_sensitivity(7);
    auto* human = params->add_detection_class_params();
    human->set_id(1);
    human->set_sensitivity(1);
    auto* humanAgain = params->add_detection_class_params();
    humanAgain->set_id(1);
    humanAgain->set_sensitivity(2);
    auto* unknown = params->add_detection_class_params();
    unknown->set_id(9);
    unknown->set_sensitivity(99);
    params->set_manual_control(true);
    QSignalSpy changed(facade.get(), &vizor::Vizor::cameraFiltersChanged);
    vizor::Vizor::ControlMode modeAtSignal = vizor::Vizor::TrackingMode;
    QObject::connect(facade.get(), &vizor::Vizor::cameraFiltersChanged, [&]() { modeAtSignal = facade->getControlMode(); });
    exchange(packet);
    EXPECT_EQ(modeAtSignal, vizor::Vizor::ManualMode);

    const vizor::DetectionClassParamList classes = facade->getCameraParams().detectionClassParams;
    ASSERT_EQ(classes.size(), 4u);
    for (const vizor::DetectionClassParam& entry : classes) {
        if (entry.id == vizor::DetectionClassParam::TRUCK)
            EXPECT_EQ(entry.sensitivity, 7);
        else if (entry.id == vizor::DetectionClassParam::HUMAN)
            EXPECT_EQ(entry.sensitivity, 2);
        else
            EXPECT_NE(entry.sensitivity, 99) << "an unknown class replaces nothing";
    }
    EXPECT_TRUE(containsText(log.messages(), "Invalid protocol::DetectionClassParam::DetectionClassID value 9"));

    facade->calibration();
    const protocol::SendingData answer = exchange();
    ASSERT_EQ(answer.camera_params_size(), 1);
    std::vector<int> wireIds;
    for (const auto& entry : answer.camera_params(0).detection_class_params())
        wireIds.push_back(entry.id());
    EXPECT_EQ(std::count(wireIds.begin(), wireIds.end(), 3), 1);
    EXPECT_EQ(std::count(wireIds.begin(), wireIds.end(), 4), 0);
    EXPECT_TRUE(answer.camera_params(0).manual_control());
}

TEST_F(Session, ValuesOutsideTheirEnumerationsAreLoggedAndKeepTheRecord)
{
    struct Case
    {
        const char* text;
        std::function<void(protocol::SendingData&)> fill;
    };
    const std::vector<Case> cases{
        {"Invalid protocol::RadarFilters::SortAlg value 3",
         [](protocol::SendingData& p) {
             auto* f = p.add_radar_filters();
             f->set_sort_alg(protocol::RadarFilters::SortAlg(3));
             f->set_min_n_measures(70000);
         }},
        {"Invalid protocol::CameraParams::CameraLocation value 2",
         [](protocol::SendingData& p) {
             auto* c = p.add_camera_params();
             c->set_camera_location(protocol::CameraParams::CameraLocation(2));
             c->set_zoom_speed(4);
         }},
        {"Invalid protocol::TypesConfig::RadarID value 7",
         [](protocol::SendingData& p) { p.add_types()->set_radar_type(protocol::TypesConfig::RadarID(7)); }},
        {"Invalid protocol::TypesConfig::ProtocolID value -1",
         [](protocol::SendingData& p) { p.add_types()->set_ptz_type(protocol::TypesConfig::ProtocolID(-1)); }},
        {"Invalid protocol::AlarmSettings::TrackingTargetSettings value 2",
         [](protocol::SendingData& p) {
             p.add_alarm_settings()->set_tracking_target_settings(protocol::AlarmSettings::TrackingTargetSettings(2));
         }},
        {"Invalid protocol::TrackingData::TrackingMode value 5",
         [](protocol::SendingData& p) { p.add_tracking_data()->set_tracking_mode(protocol::TrackingData::TrackingMode(5)); }},
        {"Invalid protocol::ObjectType value 9",
         [](protocol::SendingData& p) {
             auto* t = p.add_tracking_data();
             t->set_obj_type(protocol::ObjectType(9));
             t->set_tracking_mode(protocol::TrackingData::NeuroDetect);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LogCapture log(SeverityLevel::Error);
        protocol::SendingData packet;
        c.fill(packet);
        exchange(packet);
        EXPECT_EQ(log.messages(), std::vector<std::string>{c.text});
    }
    // The other fields of the same messages were taken; the bad ones kept their values.
    EXPECT_EQ(facade->getRadarFilters().sortAlg, vizor::RadarFilters::MinAngle);
    EXPECT_EQ(facade->getRadarFilters().minNMeasures, 4464);
    EXPECT_EQ(facade->getCameraParams().cameraLocation, vizor::CameraParams::AllInOneUnit);
    EXPECT_EQ(facade->getCameraParams().zoomSpeed, 4.0f);
    EXPECT_EQ(facade->getTrackingData().trackingMode, vizor::TrackingData::NeuroDetect);
    EXPECT_EQ(facade->getTrackingData().objectType, vizor::UNDEFINED);

    // Sending side: some maps log, all leave the field at 0.
    LogCapture log(SeverityLevel::Error);
    vizor::TypesConfig types;
    types.radarType = vizor::TypesConfig::RadarID(7);
    facade->setTypesConfig(types);
    vizor::TrackingData data;
    data.trackingMode = vizor::TrackingData::TrackingMode(5);
    data.objectType = vizor::ObjectType(8);
    facade->setTrackingData(data);
    const protocol::SendingData answer = exchange();
    ASSERT_EQ(answer.types_size(), 1);
    EXPECT_EQ(answer.types(0).radar_type(), protocol::TypesConfig::BaseID);
    ASSERT_EQ(answer.tracking_data_size(), 1);
    EXPECT_EQ(answer.tracking_data(0).obj_type(), protocol::UNDEFINED);
    const std::vector<std::string> expected{"Invalid protocol::TypesConfig::RadarID value 7",
                                            "Invalid TrackingData::TrackingMode value 5"};
    EXPECT_EQ(log.messages(), expected);
}

TEST_F(Session, AirTargetPointsBecomeTracks)
{
    QSignalSpy points(facade.get(), &vizor::Vizor::trackPointsReceived);
    LogCapture log;
    protocol::SendingData packet;
    for (quint32 id : {7u, 7u, 65536u + 9u}) {
        protocol::struct156* point = packet.add_air_point();
        point->set_id(id);
        point->set_obj_type(protocol::CAR);
        point->set_x(1.5f);
        point->set_rcs(300);
    }
    exchange(packet);
    const vizor::Vizor::TracksList tracks = facade->getTracks();
    ASSERT_EQ(tracks.size(), 3);
    EXPECT_EQ(tracks[0].m_id, 7);
    EXPECT_EQ(tracks[1].m_id, 7);
    EXPECT_EQ(tracks[2].m_id, 9);
    EXPECT_EQ(int(tracks[0].m_objectType), 4);
    EXPECT_EQ(tracks[0].objectClass, orvexcore::ObjectClass::UNDEFINED);
    ASSERT_EQ(points.count(), 1);
    const auto list = points.at(0).at(0).value<vizor::AirPointsList>();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].rcs, 300 % 256);
    EXPECT_TRUE(containsText(log.messages(SeverityLevel::Trace),
                             "Camera air point: x=1.5 y=0 z=0 vx=0 vy=0 vz=0 amp=0 id=7 rcs=300 obj_type=4 "
                             "zone_code=0 revived=0 vr=0"));

    exchange(); // no points: the list empties and both signals still come
    EXPECT_TRUE(facade->getTracks().isEmpty());
    EXPECT_EQ(points.count(), 2);

    facade->setType(vizor::Vizor::GroundRadar);
    QSignalSpy tracksChanged(facade.get(), &vizor::Vizor::tracksChanged);
    exchange(packet);
    EXPECT_EQ(tracksChanged.count(), 0);
    EXPECT_TRUE(facade->getTracks().isEmpty());
}

TEST_F(Session, DestroyingTheFacadeDropsTheConnection)
{
    facade.reset();
    EXPECT_TRUE(spinUntil([this]() { return !tracker.hasClient(); }));
}
