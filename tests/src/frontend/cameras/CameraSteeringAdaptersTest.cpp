// The orientation and tracks adapters with their guarded forwards, the control object that makes
// the four adapters of a camera, and the detector parameter schema.
#include "FakeCameraFacets.h"
#include "LogCapture.h"
#include "TestSupport.h"

#include "frontend/cameras/CameraOrientationControlQml.h"
#include "frontend/cameras/CameraTracksControlQml.h"
#include "frontend/cameras/VizorQml.h"
#include "frontend/cameras/ZydoDetectorSchemaQml.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using appkit::logger::SeverityLevel;
using oculon::CameraOrientationControlQml;
using oculon::CameraTracksControlQml;
using zelttest::FacetCall;
using zelttest::FakeCameraFacets;
using zelttest::LogCapture;

namespace {

struct Forward
{
    const char* name;
    std::function<void(CameraOrientationControlQml&, CameraTracksControlQml&)> call;
    QVariantList args;
};

/// Every guarded forward of the two adapters, with distinct arguments.
std::vector<Forward> forwards()
{
    using O = CameraOrientationControlQml&;
    using T = CameraTracksControlQml&;
    return {
        {"absoluteMove", [](O o, T) { o.absoluteMove(1.5, -2, 3); }, {1.5, -2.0, 3.0}},
        {"relativeMove", [](O o, T) { o.relativeMove(-4, 5.25, 0); }, {-4.0, 5.25, 0.0}},
        {"geoMove", [](O o, T) { o.geoMove(270, 1500); }, {270.0, 1500.0}},
        {"moveUp", [](O o, T) { o.moveUp(20); }, {20.0}},
        {"moveDown", [](O o, T) { o.moveDown(21); }, {21.0}},
        {"moveLeft", [](O o, T) { o.moveLeft(30); }, {30.0}},
        {"moveRight", [](O o, T) { o.moveRight(31); }, {31.0}},
        {"moveTo", [](O o, T) { o.moveTo(0.5, -0.5); }, {0.5, -0.5}},
        {"continuousMove", [](O o, T) { o.continuousMove(7, -8); }, {7.0, -8.0}},
        {"stopMove", [](O o, T) { o.stopMove(); }, {}},
        {"zoomIn", [](O o, T) { o.zoomIn(0.2); }, {0.2}},
        {"zoomOut", [](O o, T) { o.zoomOut(1); }, {1.0}},
        {"wiper", [](O o, T) { o.wiper(); }, {}},
        {"calibration", [](O o, T) { o.calibration(); }, {}},
        {"saveConfigs", [](O o, T) { o.saveConfigs(); }, {}},
        {"setCurrentTrack", [](O, T t) { t.setCurrentTrack(5); }, {5}},
        {"setForcingTrack", [](O, T t) { t.setForcingTrack(-3); }, {-3}},
        {"setNextTrack", [](O, T t) { t.setNextTrack(); }, {}},
    };
}

} // namespace

class SteeringTest : public ::testing::Test
{
protected:
    SteeringTest()
        : camera(std::make_shared<FakeCameraFacets>())
        , orientation(camera, nullptr)
        , tracks(camera, nullptr)
    { }

    std::shared_ptr<FakeCameraFacets> camera;
    CameraOrientationControlQml orientation;
    CameraTracksControlQml tracks;
    LogCapture log;
};

TEST_F(SteeringTest, EveryForwardReachesTheLiveCameraOnceWithItsArguments)
{
    const auto all = forwards();
    ASSERT_EQ(all.size(), 18u);
    for (const auto& forward : all) {
        camera->calls.clear();
        forward.call(orientation, tracks);
        EXPECT_EQ(camera->calls, (std::vector<FacetCall> {{forward.name, forward.args}})) << forward.name;
    }
    EXPECT_TRUE(log.messages().empty());
}

TEST_F(SteeringTest, EveryForwardToAGoneCameraLogsItsNameAndCallsNothing)
{
    const std::weak_ptr<FakeCameraFacets> watch = camera;
    camera.reset();
    ASSERT_TRUE(watch.expired());
    for (const auto& forward : forwards()) {
        for (int round = 0; round < 2; ++round) {
            log.clear();
            forward.call(orientation, tracks);
            const auto records = log.records();
            ASSERT_EQ(records.size(), 1u) << forward.name;
            EXPECT_EQ(records[0].severity, SeverityLevel::Error);
            EXPECT_EQ(records[0].message, std::string("Failed to invoke '") + forward.name + "' for deleted camera");
            EXPECT_EQ(records[0].function, "invokeControl");
        }
    }
}

TEST_F(SteeringTest, WhatTheCameraThrowsPassesThroughAndReleasesIt)
{
    camera->throwOnCommand = true;
    EXPECT_THROW(orientation.stopMove(), std::runtime_error);
    EXPECT_THROW(tracks.setNextTrack(), std::runtime_error);
    const std::weak_ptr<FakeCameraFacets> watch = camera;
    camera.reset();
    EXPECT_TRUE(watch.expired()) << "the forward holds no reference after the throw";
}

TEST_F(SteeringTest, OrientationSignalsAreRepeatedInOrderEvenWhenEqual)
{
    std::vector<std::string> order;
    const auto note = [&order](const char* what) { return [&order, what] { order.push_back(what); }; };
    QObject::connect(&orientation, &CameraOrientationControlQml::azimuthChanged, note("azimuth"));
    QObject::connect(&orientation, &CameraOrientationControlQml::elevationChanged, note("elevation"));
    QObject::connect(&orientation, &CameraOrientationControlQml::zoomChanged, note("zoom"));
    QObject::connect(&orientation, &CameraOrientationControlQml::panChanged, note("pan"));
    QObject::connect(&orientation, &CameraOrientationControlQml::tiltChanged, note("tilt"));
    QObject::connect(&orientation, &CameraOrientationControlQml::zoomScaleChanged, note("zoomScale"));
    // A handler of the first signal already sees the other two values of the same message.
    double seenZoom = -1;
    QObject::connect(&orientation, &CameraOrientationControlQml::azimuthChanged,
                     [&] { seenZoom = orientation.zoom(); });

    emit camera->orientationHolder->orientationChanged(10, 20, 30);
    emit camera->orientationHolder->orientationChanged(10, 20, 30);
    EXPECT_EQ(order, (std::vector<std::string> {"azimuth", "elevation", "zoom", "azimuth", "elevation", "zoom"}));
    EXPECT_EQ(seenZoom, 30);
    EXPECT_EQ(orientation.azimuth(), 10);
    EXPECT_EQ(orientation.elevation(), 20);
    EXPECT_EQ(orientation.pan(), 0) << "the raw triple is apart";

    order.clear();
    emit camera->orientationHolder->rawOrientationChanged(1, 2, 0.5);
    EXPECT_EQ(order, (std::vector<std::string> {"pan", "tilt", "zoomScale"}));
    EXPECT_EQ(orientation.tilt(), 2);
    EXPECT_EQ(orientation.zoomScale(), 0.5);
    EXPECT_EQ(orientation.azimuth(), 10);

    // Gone: the last values stay and nothing more is announced.
    camera.reset();
    order.clear();
    EXPECT_EQ(orientation.zoom(), 30);
    EXPECT_TRUE(order.empty());
}

TEST_F(SteeringTest, ControlModeFollowsTheCamera)
{
    using vizor::Vizor;
    QSignalSpy modes(&orientation, &CameraOrientationControlQml::controlModeChanged);
    EXPECT_EQ(orientation.controlMode(), Vizor::TrackingMode);
    orientation.setControlMode(Vizor::ManualMode);
    ASSERT_EQ(modes.count(), 1);
    EXPECT_EQ(modes[0][0].value<Vizor::ControlMode>(), Vizor::ManualMode);
    EXPECT_EQ(orientation.controlMode(), Vizor::ManualMode);
    // The same mode is sent again but announced by nobody.
    orientation.setControlMode(Vizor::ManualMode);
    EXPECT_EQ(modes.count(), 1);
    EXPECT_EQ(camera->callNames(), QStringList({"setControlMode", "setControlMode"}));

    // A mode the camera took before the adapter existed is the adapter's starting mode.
    CameraOrientationControlQml later(camera, nullptr);
    EXPECT_EQ(later.controlMode(), Vizor::ManualMode);
    // The property as QML writes it.
    EXPECT_TRUE(later.setProperty("controlMode", QVariant::fromValue(Vizor::TrackingMode)));
    EXPECT_EQ(camera->controlModeValue, Vizor::TrackingMode);
    EXPECT_EQ(orientation.controlMode(), Vizor::TrackingMode);

    camera.reset();
    log.clear();
    orientation.setControlMode(Vizor::ManualMode);
    EXPECT_EQ(orientation.controlMode(), Vizor::TrackingMode);
    const auto records = log.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].message, "Failed to set 'control mode' for deleted camera");
    EXPECT_EQ(records[0].function, "logSetForDeleted");
}

TEST(SteeringGone, AdaptersMadeOverAGoneCameraStartEmpty)
{
    LogCapture log;
    std::weak_ptr<FakeCameraFacets> gone = std::make_shared<FakeCameraFacets>();
    ASSERT_TRUE(gone.expired());
    CameraOrientationControlQml orientation(gone, nullptr);
    CameraTracksControlQml tracks(gone, nullptr);
    EXPECT_EQ(log.messages(SeverityLevel::Error),
              (std::vector<std::string> {"Failed to create adapter for deleted camera",
                                         "Failed to create adapter for deleted camera"}));
    EXPECT_EQ(orientation.controlMode(), vizor::Vizor::TrackingMode);
    EXPECT_EQ(orientation.azimuth(), 0);
    EXPECT_EQ(orientation.zoomScale(), 0);

    log.clear();
    EXPECT_EQ(tracks.getCurrentTrack(), -1);
    EXPECT_TRUE(tracks.getTracks().isEmpty());
    EXPECT_EQ(log.messages(SeverityLevel::Error),
              (std::vector<std::string> {"Failed to get current track", "Failed to get tracks"}));
}

TEST_F(SteeringTest, TracksAreReadFromTheCameraEachTime)
{
    QSignalSpy announced(&tracks, &CameraTracksControlQml::controlFiltersChanged);
    EXPECT_TRUE(tracks.getTracks().isEmpty());
    EXPECT_EQ(tracks.getCurrentTrack(), 0);
    camera->tracksValue = {7, 3, 12};
    const QVariantList list = tracks.getTracks();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].toMap(), (QVariantMap {{"id", 7}}));
    EXPECT_EQ(list[1].toMap(), (QVariantMap {{"id", 3}}));
    EXPECT_EQ(list[2].toMap(), (QVariantMap {{"id", 12}}));
    EXPECT_EQ(list[2].toMap().value("id").userType(), QMetaType::Int);
    EXPECT_TRUE(log.messages().empty());

    tracks.setCurrentTrack(5);
    EXPECT_EQ(tracks.getCurrentTrack(), 0) << "until the camera reports it";
    camera->currentTrackValue = 42;
    emit camera->tracksHolder->currentTrackChanged(42);
    emit camera->tracksHolder->tracksChanged({1});
    EXPECT_EQ(log.messages(SeverityLevel::Debug), std::vector<std::string> {"Current track changed 42"});
    EXPECT_EQ(tracks.getCurrentTrack(), 42);
    EXPECT_EQ(announced.count(), 0);
}

TEST(VizorQmlAdapters, AllFourOrNone)
{
    LogCapture log;
    auto camera = std::make_shared<FakeCameraFacets>();
    {
        auto* control = new oculon::VizorQml(camera, nullptr);
        const std::vector<QObject*> adapters {control->connection(), control->orientation(), control->filters(),
                                              control->tracks()};
        for (QObject* adapter : adapters) {
            ASSERT_NE(adapter, nullptr);
            EXPECT_EQ(adapter->parent(), control);
        }
        EXPECT_EQ(control->property("orientation").value<QObject*>(), control->orientation());
        EXPECT_EQ(control->property("filters").value<QObject*>(), control->filters());
        EXPECT_EQ(control->property("tracks").value<QObject*>(), control->tracks());
        // They reach the same camera.
        control->orientation()->wiper();
        control->tracks()->setNextTrack();
        control->filters()->saveFilters();
        EXPECT_EQ(camera->callNames(), QStringList({"wiper", "setNextTrack", "saveFilters"}));
        QSignalSpy destroyed(control->filters(), &QObject::destroyed);
        delete control;
        EXPECT_EQ(destroyed.count(), 1);
    }
    EXPECT_EQ(camera.use_count(), 1) << "the control object keeps no reference";
    EXPECT_TRUE(log.messages(SeverityLevel::Error).empty());

    const std::weak_ptr<FakeCameraFacets> gone = camera;
    camera.reset();
    oculon::VizorQml empty(gone, nullptr);
    EXPECT_EQ(log.messages(SeverityLevel::Error),
              std::vector<std::string> {"Failed to create adapter for deleted camera control"});
    EXPECT_EQ(empty.connection(), nullptr);
    EXPECT_EQ(empty.orientation(), nullptr);
    EXPECT_EQ(empty.filters(), nullptr);
    EXPECT_EQ(empty.tracks(), nullptr);
}

TEST(DetectorSchema, ReadsTheWholeFileOnceOrNothing)
{
    QTemporaryDir dir;
    LogCapture log;
    const QString missing = dir.filePath("zydo-detector-params.json");
    {
        oculon::ZydoDetectorSchemaQml schema(missing, nullptr);
        EXPECT_TRUE(schema.params().isEmpty());
        const auto warnings = log.messages(SeverityLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].rfind("Unable to load zydo-detector parameters schema: ", 0), 0u);
        EXPECT_NE(warnings[0].find(missing.toStdString()), std::string::npos);
        EXPECT_EQ(log.records()[0].function, "ZydoDetectorSchemaQml");
    }
    struct Case
    {
        const char* name;
        const char* content;
    };
    for (const Case& c : {Case {"syntax", "{\"radar_type\": "}, Case {"array", "[{\"radar_type\": {}}]"}}) {
        log.clear();
        const QString path = dir.filePath(c.name);
        zelttest::writeFile(path, c.content);
        oculon::ZydoDetectorSchemaQml schema(path, nullptr);
        EXPECT_TRUE(schema.params().isEmpty()) << c.name;
        const auto warnings = log.messages(SeverityLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u) << c.name;
        EXPECT_EQ(warnings[0].rfind("Unable to load zydo-detector parameters schema: ", 0), 0u);
    }

    log.clear();
    const QString valid = dir.filePath("valid.json");
    zelttest::writeFile(valid, R"({"tracker_settings": {"speed_cmd": {"minimum": 5, "maximum": 9.5}},
        "radar_type": {"enum": [{"text": "Ground", "value": 1}]}, "unread": null})");
    oculon::ZydoDetectorSchemaQml schema(valid, nullptr);
    EXPECT_TRUE(log.messages().empty());
    QVariantMap params = schema.params();
    const QVariant minimum = params["tracker_settings"].toMap()["speed_cmd"].toMap()["minimum"];
    EXPECT_EQ(minimum.userType(), QMetaType::Double);
    EXPECT_EQ(minimum.toDouble(), 5.0);
    EXPECT_EQ(params["radar_type"].toMap()["enum"].toList()[0].toMap()["text"], QVariant("Ground"));
    EXPECT_TRUE(params.contains("unread"));
    params.clear();
    EXPECT_EQ(schema.params().size(), 3);
    EXPECT_EQ(schema.params(), schema.params());
}
