// The camera filters adapter over a fake camera control: its change relay, the map forms of the
// five parameter groups and the parameter file.
#include "FakeCameraFacets.h"
#include "LogCapture.h"
#include "TestSupport.h"

#include "frontend/cameras/CameraFiltersControlQml.h"

#include <QDir>
#include <QFile>
#include <QJSEngine>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <set>

using appkit::logger::SeverityLevel;
using oculon::CameraFiltersControlQml;
using vizor::CameraParams;
using vizor::DetectionClassParam;
using zelttest::FakeCameraFacets;
using zelttest::LogCapture;

namespace {

std::set<QString> keysOf(const QVariantMap& map)
{
    const QStringList keys = map.keys();
    return {keys.begin(), keys.end()};
}

std::set<QString> indexed(std::set<QString> keys, const QString& format, int count)
{
    for (int i = 0; i < count; ++i)
        keys.insert(format.arg(i));
    return keys;
}

/// What QML gives back after holding the map: numbers have become doubles.
QVariantMap throughJs(const QVariantMap& map)
{
    QJSEngine engine;
    return engine.toScriptValue(map).toVariant().toMap();
}

std::vector<DetectionClassParam::DetectionClassID> idsOf(const CameraParams& params)
{
    std::vector<DetectionClassParam::DetectionClassID> ids;
    for (const auto& element : params.detectionClassParams)
        ids.push_back(element.id);
    return ids;
}

DetectionClassParam sampleClass(DetectionClassParam::DetectionClassID id, int base)
{
    DetectionClassParam params;
    params.id = id;
    params.neuroType = base;
    params.sensitivity = base + 1;
    params.maxDist = base + 2;
    params.rectMinSize = base + 3;
    params.rectMaxSize = base + 4;
    params.deadZoneXmin = base + 5;
    params.deadZoneXmax = base + 6;
    params.deadZoneYmin = base + 7;
    params.deadZoneYmax = base + 8;
    params.minTrackDuration = base + 9;
    params.forgetDelay = base + 10;
    params.impulseMultiplier = 0.1f * static_cast<float>(base);
    params.reidentification = true;
    return params;
}

/// Groups whose every field differs from the defaults.
void fillSamples(FakeCameraFacets& camera)
{
    auto& radar = camera.radarFiltersValue;
    radar.enableAir = false;
    radar.enableDist = true;
    radar.minAir = 0.1f;
    radar.maxDist = 1234.5f;
    radar.minNMeasures = 65535;
    radar.sortAlg = vizor::RadarFilters::MaxAmp;
    radar.offsetsX = {1.5f, 2, 3, 4, 5, 6.25f};
    radar.offsetsY = {-1, -2, -3, -4, -5, -6};
    radar.sectors = {true, false, true, false, true, false};
    radar.minTrackQuality = 0.3f;

    auto& params = camera.cameraParamsValue;
    params.detectionClassParams
        = {sampleClass(DetectionClassParam::DRONE, 10), sampleClass(DetectionClassParam::HUMAN, 20),
           sampleClass(DetectionClassParam::CAR, 30), sampleClass(DetectionClassParam::TRUCK, 40)};
    params.useMeta = true;
    params.accuracy = 0.1f;
    params.zoomSpeed = 2.5f;
    params.speedCmd = -7;
    params.trackingDelay = 300;
    params.cameraLocation = CameraParams::DifferentLocation;
    params.videoAnalytics = true;
    params.neuroDetect.human = true;
    params.neuroFilters.birds = true;
    params.manualControl = true;

    auto& ground = camera.groundFiltersValue;
    ground.w1 = -0.0783226f;
    ground.c = {0.5f, 1, 2, 3, 4, 5};
    ground.useGTC = true;

    camera.typesConfigValue = {vizor::TypesConfig::GroundID, vizor::TypesConfig::ONVIFID};
    camera.alarmSettingsValue.trackingTargetSettings = vizor::AlarmSettings::MinAngleForCameraPosition;
}

/// The five groups a camera holds at one moment.
struct Groups
{
    explicit Groups(const FakeCameraFacets& camera)
        : radarFiltersValue(camera.radarFiltersValue)
        , cameraParamsValue(camera.cameraParamsValue)
        , groundFiltersValue(camera.groundFiltersValue)
        , typesConfigValue(camera.typesConfigValue)
        , alarmSettingsValue(camera.alarmSettingsValue)
    { }

    vizor::RadarFilters radarFiltersValue;
    CameraParams cameraParamsValue;
    vizor::GroundFilters groundFiltersValue;
    vizor::TypesConfig typesConfigValue;
    vizor::AlarmSettings alarmSettingsValue;
};

} // namespace

class CameraFiltersTest : public ::testing::Test
{
protected:
    CameraFiltersTest()
        : camera(std::make_shared<FakeCameraFacets>())
        , adapter(camera, nullptr)
        , changed(&adapter, &CameraFiltersControlQml::controlFiltersChanged)
    { }

    std::shared_ptr<FakeCameraFacets> camera;
    CameraFiltersControlQml adapter;
    QSignalSpy changed;
};

TEST_F(CameraFiltersTest, EachGroupSignalOfTheCameraIsOneChangeAndNothingElse)
{
    auto& holder = *camera->filtersHolder;
    emit holder.radarFiltersChanged({});
    emit holder.cameraParamsChanged({});
    emit holder.groundFiltersChanged({});
    emit holder.typesConfigChanged({});
    emit holder.alarmSettingsChanged({});
    EXPECT_EQ(changed.count(), 5);
    emit camera->orientationHolder->orientationChanged(1, 2, 3);
    emit camera->tracksHolder->currentTrackChanged(4);
    EXPECT_EQ(changed.count(), 5);

    adapter.saveFilters();
    adapter.saveFilters();
    EXPECT_EQ(camera->callNames(), QStringList({"saveFilters", "saveFilters"}));
}

TEST_F(CameraFiltersTest, KeySetsAndValueTypesOfEveryGroup)
{
    fillSamples(*camera);
    const std::set<QString> radarKeys = indexed(indexed(indexed({"enableAir",
                                                                 "enableGround",
                                                                 "enableDist",
                                                                 "enableAmp",
                                                                 "enableSpeed",
                                                                 "minAir",
                                                                 "maxAir",
                                                                 "minGround",
                                                                 "maxGround",
                                                                 "minAmp",
                                                                 "maxAmp",
                                                                 "minSpeed",
                                                                 "maxSpeed",
                                                                 "minDist",
                                                                 "maxDist",
                                                                 "offsetX",
                                                                 "offsetYAir",
                                                                 "offsetYGround",
                                                                 "enableNMeasuresRange",
                                                                 "enableTrackQualityRange",
                                                                 "writeAll",
                                                                 "minTrackQuality",
                                                                 "minNMeasures",
                                                                 "sortAlg"},
                                                                "sector%1", 6),
                                                        "offsetsX%1", 6),
                                                "offsetsY%1", 6);
    const std::set<QString> cameraScalars {"useMeta",
                                           "autofocus",
                                           "showRects",
                                           "showFps",
                                           "showTarget",
                                           "showRadarWindow",
                                           "accuracy",
                                           "detectAngleYlimit",
                                           "zoomSpeed",
                                           "camPosX",
                                           "camPosY",
                                           "camPosZ",
                                           "speedCmd",
                                           "homeDelay",
                                           "trackingDelay",
                                           "nightVision",
                                           "heat",
                                           "invertX",
                                           "invertY",
                                           "cameraLocation",
                                           "videoAnalytics",
                                           "videoTracking",
                                           "neuroDetect_drone",
                                           "neuroDetect_human",
                                           "neuroDetect_car",
                                           "neuroDetect_truck",
                                           "neuroFilters_birds",
                                           "neuroDetectPoint"};
    std::set<QString> cameraKeys = cameraScalars;
    cameraKeys.insert({"car", "drone", "human", "truck"});
    const std::set<QString> groundKeys
        = indexed({"wMax", "wMin", "w1", "w2", "h0", "a", "b", "s1", "s2", "useGTC"}, "c%1", 6);

    const QVariantMap radar = adapter.getRadarFilters();
    EXPECT_EQ(radarKeys.size(), 42u);
    EXPECT_EQ(keysOf(radar), radarKeys);
    EXPECT_EQ(cameraScalars.size(), 28u);
    const QVariantMap params = adapter.getCameraParams();
    EXPECT_EQ(keysOf(params), cameraKeys);
    EXPECT_EQ(keysOf(adapter.getGroundFilters()), groundKeys);
    EXPECT_EQ(groundKeys.size(), 16u);
    EXPECT_EQ(keysOf(adapter.getTypesConfig()), (std::set<QString> {"radarType", "ptzType"}));
    EXPECT_EQ(keysOf(adapter.getAlarmSettings()), (std::set<QString> {"trackingTargetSettings"}));

    struct TypeCase
    {
        QVariantMap map;
        const char* key;
        int type;
    };
    const QVariantMap drone = params.value("drone").toMap();
    const TypeCase cases[] = {
        {radar, "enableAir", QMetaType::Bool},
        {radar, "minAir", QMetaType::Float},
        {radar, "offsetsY5", QMetaType::Float},
        {radar, "minNMeasures", QMetaType::Int},
        {radar, "sortAlg", QMetaType::Int},
        {radar, "sector1", QMetaType::Bool},
        {params, "accuracy", QMetaType::Float},
        {params, "speedCmd", QMetaType::Int},
        {params, "cameraLocation", QMetaType::Int},
        {params, "videoAnalytics", QMetaType::Bool},
        {params, "drone", QMetaType::QVariantMap},
        {drone, "sensitivity", QMetaType::Int},
        {drone, "impulseMultiplier", QMetaType::Float},
        {drone, "reidentification", QMetaType::Bool},
        {adapter.getGroundFilters(), "c5", QMetaType::Float},
        {adapter.getGroundFilters(), "useGTC", QMetaType::Bool},
        {adapter.getTypesConfig(), "ptzType", QMetaType::Int},
        {adapter.getAlarmSettings(), "trackingTargetSettings", QMetaType::Int},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.map.value(c.key).userType(), c.type) << c.key;

    EXPECT_EQ(radar.value("minNMeasures").toInt(), 65535);
    EXPECT_EQ(radar.value("sortAlg").toInt(), 2);
    EXPECT_EQ(radar.value("minAir").toDouble(), static_cast<double>(0.1f));
    EXPECT_FALSE(radar.value("sector5").toBool());
    EXPECT_EQ(params.value("cameraLocation").toInt(), 1);
    EXPECT_EQ(drone.size(), 13);
    EXPECT_EQ(adapter.getTypesConfig().value("radarType").toInt(), 1);
    EXPECT_EQ(adapter.getAlarmSettings().value("trackingTargetSettings").toInt(), 1);
}

TEST_F(CameraFiltersTest, GetThenSetGivesEqualGroupsAlsoAfterQml)
{
    fillSamples(*camera);
    const Groups before(*camera);
    for (const bool viaJs : {false, true}) {
        const auto pass = [viaJs](const QVariantMap& map) { return viaJs ? throughJs(map) : map; };
        camera->calls.clear();
        adapter.setRadarFilters(pass(adapter.getRadarFilters()));
        adapter.setCameraParams(pass(adapter.getCameraParams()));
        adapter.setGroundFilters(pass(adapter.getGroundFilters()));
        adapter.setTypesConfig(pass(adapter.getTypesConfig()));
        adapter.setAlarmSettings(pass(adapter.getAlarmSettings()));
        EXPECT_TRUE(camera->radarFiltersValue == before.radarFiltersValue) << viaJs;
        EXPECT_TRUE(camera->cameraParamsValue == before.cameraParamsValue) << viaJs;
        EXPECT_TRUE(camera->groundFiltersValue == before.groundFiltersValue) << viaJs;
        EXPECT_TRUE(camera->typesConfigValue == before.typesConfigValue) << viaJs;
        EXPECT_TRUE(camera->alarmSettingsValue == before.alarmSettingsValue) << viaJs;
        // Every group is handed over all the same; an equal group announces nothing.
        EXPECT_EQ(camera->callNames(),
                  QStringList({"setRadarFilters", "setCameraParams", "setGroundFilters", "setTypesConfig",
                               "setAlarmSettings"}));
        EXPECT_EQ(changed.count(), 0);
    }
}

TEST_F(CameraFiltersTest, EmptyAndPartialMapsGiveZeros)
{
    fillSamples(*camera);
    adapter.setRadarFilters({});
    const auto& radar = camera->radarFiltersValue;
    EXPECT_FALSE(radar.enableAir || radar.enableGround || radar.writeAll);
    EXPECT_EQ(radar.maxDist, 0.0f);
    EXPECT_EQ(radar.minNMeasures, 0);
    EXPECT_EQ(radar.sortAlg, vizor::RadarFilters::MinAngle);
    EXPECT_EQ(radar.sectors, (vizor::RadarFilters::SectorsType {}));

    QVariantMap withoutMinAir = adapter.getRadarFilters();
    withoutMinAir["maxAir"] = 77.0;
    camera->radarFiltersValue.minAir = 9;
    withoutMinAir.remove("minAir");
    adapter.setRadarFilters(withoutMinAir);
    EXPECT_EQ(camera->radarFiltersValue.minAir, 0.0f);
    EXPECT_EQ(camera->radarFiltersValue.maxAir, 77.0f);

    adapter.setCameraParams({});
    const auto& params = camera->cameraParamsValue;
    EXPECT_FALSE(params.useMeta || params.videoAnalytics || params.neuroDetect.human || params.neuroFilters.birds);
    EXPECT_EQ(params.zoomSpeed, 0.0f);
    EXPECT_EQ(params.cameraLocation, CameraParams::AllInOneUnit);
    EXPECT_TRUE(params.manualControl) << "not carried by the map: the camera's value stays";
    ASSERT_EQ(params.detectionClassParams.size(), 4u);
    for (const auto& element : params.detectionClassParams)
        EXPECT_EQ(element.sensitivity, 0);

    QVariantMap onlyWMax {{"wMax", 3.5}};
    adapter.setGroundFilters(onlyWMax);
    vizor::GroundFilters expected;
    expected.wMax = 3.5f;
    expected.wMin = expected.w1 = expected.w2 = expected.h0 = expected.a = expected.b = expected.s1 = expected.s2 = 0;
    expected.c = {};
    EXPECT_TRUE(camera->groundFiltersValue == expected);

    adapter.setTypesConfig({{"ptzType", 2}});
    EXPECT_EQ(camera->typesConfigValue.radarType, vizor::TypesConfig::BaseID);
    EXPECT_EQ(camera->typesConfigValue.ptzType, vizor::TypesConfig::VISION360ID);
    adapter.setAlarmSettings({});
    EXPECT_EQ(camera->alarmSettingsValue.trackingTargetSettings, vizor::AlarmSettings::HighestPriority);
}

TEST_F(CameraFiltersTest, ConversionsOfSetValues)
{
    struct RadarCase
    {
        const char* key;
        QVariant value;
        std::function<double(const vizor::RadarFilters&)> field;
        double expected;
    };
    const RadarCase radarCases[] = {
        {"minNMeasures", 70000, [](const auto& f) { return f.minNMeasures; }, 4464},
        {"minNMeasures", 65536, [](const auto& f) { return f.minNMeasures; }, 0},
        {"sortAlg", 7, [](const auto& f) { return static_cast<int>(f.sortAlg); }, 7},
        {"maxAir", "12.5", [](const auto& f) { return f.maxAir; }, 12.5},
        {"maxAir", "abc", [](const auto& f) { return f.maxAir; }, 0},
        {"sector3", 1, [](const auto& f) { return f.sectors[3]; }, 1},
    };
    for (const auto& c : radarCases) {
        adapter.setRadarFilters({{c.key, c.value}});
        EXPECT_EQ(c.field(camera->radarFiltersValue), c.expected) << c.key << " " << c.value.toString().toStdString();
    }

    // "useMeta" is read as a boolean, the two analytics switches as unsigned numbers: the text
    // "true" is a boolean but no number. Qt 5 rounds a fraction in both conversions.
    struct SwitchCase
    {
        QVariant value;
        bool useMeta;
        bool analytics;
    };
    const SwitchCase switchCases[]
        = {{"true", true, false}, {0.4, false, false}, {0.6, true, true}, {2, true, true}, {0, false, false}};
    for (const auto& c : switchCases) {
        adapter.setCameraParams({{"useMeta", c.value}, {"videoAnalytics", c.value}, {"videoTracking", c.value}});
        EXPECT_EQ(camera->cameraParamsValue.useMeta, c.useMeta) << c.value.toString().toStdString();
        EXPECT_EQ(camera->cameraParamsValue.videoAnalytics, c.analytics) << c.value.toString().toStdString();
        EXPECT_EQ(camera->cameraParamsValue.videoTracking, c.analytics) << c.value.toString().toStdString();
    }
    adapter.setCameraParams({{"cameraLocation", 1}});
    EXPECT_EQ(camera->cameraParamsValue.cameraLocation, CameraParams::DifferentLocation);
    adapter.setCameraParams({{"cameraLocation", 7}});
    EXPECT_EQ(static_cast<int>(camera->cameraParamsValue.cameraLocation), 7);

    adapter.setTypesConfig({{"radarType", "3"}});
    EXPECT_EQ(camera->typesConfigValue.radarType, vizor::TypesConfig::GroundJsonID);
    adapter.setTypesConfig({{"radarType", 7}});
    EXPECT_EQ(adapter.getTypesConfig().value("radarType").toInt(), 7);
    camera->typesConfigValue.ptzType = static_cast<vizor::TypesConfig::ProtocolID>(0x80000001u);
    EXPECT_EQ(adapter.getTypesConfig().value("ptzType").toInt(), static_cast<int>(0x80000001u));
    adapter.setAlarmSettings({{"trackingTargetSettings", 7}});
    EXPECT_EQ(static_cast<int>(camera->alarmSettingsValue.trackingTargetSettings), 7);

    adapter.setGroundFilters({{"c5", 2.0}, {"c6", 9.0}, {"C0", 9.0}, {"c00", 9.0}, {"useGTC", 1}});
    EXPECT_EQ(camera->groundFiltersValue.c, (vizor::GroundFilters::CType {0, 0, 0, 0, 0, 2}));
    EXPECT_TRUE(camera->groundFiltersValue.useGTC);
}

TEST(DetectionClassMapForm, NamesKeysAndConversions)
{
    using ID = DetectionClassParam::DetectionClassID;
    EXPECT_EQ(oculon::getDetectionClassID(DetectionClassParam::DRONE), "drone");
    EXPECT_EQ(oculon::getDetectionClassID(DetectionClassParam::HUMAN), "human");
    EXPECT_EQ(oculon::getDetectionClassID(DetectionClassParam::CAR), "car");
    EXPECT_EQ(oculon::getDetectionClassID(DetectionClassParam::TRUCK), "truck");
    EXPECT_TRUE(oculon::getDetectionClassID(static_cast<ID>(3)).isEmpty());
    EXPECT_TRUE(oculon::getDetectionClassID(static_cast<ID>(5)).isEmpty());

    const DetectionClassParam sample = sampleClass(DetectionClassParam::TRUCK, 3);
    const QVariantMap map = oculon::detectionClassParamsToMap(sample);
    EXPECT_EQ(map.size(), 13);
    EXPECT_FALSE(map.contains("id"));
    DetectionClassParam back = oculon::detectionClassParamsFromMap(map);
    back.id = sample.id;
    EXPECT_TRUE(back == sample);
    EXPECT_EQ(std::memcmp(&back.impulseMultiplier, &sample.impulseMultiplier, sizeof(float)), 0);

    EXPECT_TRUE(oculon::detectionClassParamsFromMap({}) == DetectionClassParam {});
    EXPECT_EQ(oculon::detectionClassParamsFromMap({{"sensitivity", "7"}}).sensitivity, 7);
    EXPECT_EQ(oculon::detectionClassParamsFromMap({{"sensitivity", "abc"}}).sensitivity, 0);
    EXPECT_EQ(oculon::detectionClassParamsFromMap({{"id", 2}}).id, DetectionClassParam().id);
}

TEST_F(CameraFiltersTest, ClassListKeepsItsOrderAndItsUnnamedClasses)
{
    using ID = DetectionClassParam::DetectionClassID;
    auto& params = camera->cameraParamsValue;
    // The default list: the camera's order is kept, so an unchanged map announces nothing.
    EXPECT_EQ(idsOf(params),
              (std::vector<ID> {DetectionClassParam::DRONE, DetectionClassParam::HUMAN, DetectionClassParam::CAR,
                                DetectionClassParam::TRUCK}));
    adapter.setCameraParams(adapter.getCameraParams());
    EXPECT_EQ(changed.count(), 0);

    // A class without a name goes under "" and stays; named classes take their sub-maps.
    params.detectionClassParams = {sampleClass(static_cast<ID>(3), 50), sampleClass(DetectionClassParam::HUMAN, 60)};
    QVariantMap data = adapter.getCameraParams();
    EXPECT_EQ(keysOf(data).count(""), 1u);
    EXPECT_EQ(data.value("").toMap().value("sensitivity").toInt(), 51);
    QVariantMap human = data.value("human").toMap();
    human["sensitivity"] = 99;
    data["human"] = human;
    data["bird"] = QVariantMap {{"sensitivity", 5}};
    adapter.setCameraParams(data);
    EXPECT_EQ(idsOf(params),
              (std::vector<ID> {static_cast<ID>(3), DetectionClassParam::HUMAN, DetectionClassParam::CAR,
                                DetectionClassParam::DRONE, DetectionClassParam::TRUCK}));
    EXPECT_TRUE(params.detectionClassParams[0] == sampleClass(static_cast<ID>(3), 50));
    EXPECT_EQ(params.detectionClassParams[1].sensitivity, 99);
    EXPECT_EQ(params.detectionClassParams[2].sensitivity, 0) << "appended from its absent sub-map";

    // An empty list gains the four named classes in name order.
    params.detectionClassParams.clear();
    EXPECT_EQ(adapter.getCameraParams().size(), 28);
    adapter.setCameraParams({});
    EXPECT_EQ(idsOf(params),
              (std::vector<ID> {DetectionClassParam::CAR, DetectionClassParam::DRONE, DetectionClassParam::HUMAN,
                                DetectionClassParam::TRUCK}));

    // Two elements of one class: the later one's sub-map is the one shown.
    params.detectionClassParams = {sampleClass(DetectionClassParam::CAR, 1), sampleClass(DetectionClassParam::CAR, 2)};
    EXPECT_EQ(adapter.getCameraParams().value("car").toMap().value("neuroType").toInt(), 2);
}

TEST(CameraFiltersGone, EveryOperationLogsItsOwnMessageAndGivesNothing)
{
    LogCapture log;
    auto camera = std::make_shared<FakeCameraFacets>();
    CameraFiltersControlQml adapter(camera, nullptr);
    QSignalSpy changed(&adapter, &CameraFiltersControlQml::controlFiltersChanged);
    const std::weak_ptr<FakeCameraFacets> watch = camera;
    camera.reset();
    ASSERT_TRUE(watch.expired());

    struct Case
    {
        std::function<QVariantMap()> call;
        const char* message;
        const char* function;
    };
    const Case cases[] = {
        {[&] { return adapter.getRadarFilters(); }, "Failed to get radar filters for deleted camera",
         "getRadarFilters"},
        {[&] {
             adapter.setRadarFilters({});
             return QVariantMap();
         },
         "Failed to set radar filters for deleted camera", "setRadarFilters"},
        {[&] { return adapter.getCameraParams(); }, "Failed to get camera filters for deleted camera",
         "getCameraParams"},
        {[&] {
             adapter.setCameraParams({});
             return QVariantMap();
         },
         "Failed to set camera filters for deleted camera", "setCameraParams"},
        {[&] { return adapter.getGroundFilters(); }, "Failed to get ground filters for deleted camera",
         "getGroundFilters"},
        {[&] {
             adapter.setGroundFilters({});
             return QVariantMap();
         },
         "Failed to set ground filters for deleted camera", "setGroundFilters"},
        {[&] { return adapter.getTypesConfig(); }, "Failed to get types config for deleted camera", "getTypesConfig"},
        {[&] {
             adapter.setTypesConfig({});
             return QVariantMap();
         },
         "Failed to set types config for deleted camera", "setTypesConfig"},
        {[&] { return adapter.getAlarmSettings(); }, "Failed to get alarm settings for deleted camera",
         "getAlarmSettings"},
        {[&] {
             adapter.setAlarmSettings({});
             return QVariantMap();
         },
         "Failed to set alarm settings for deleted camera", "setAlarmSettings"},
        {[&] {
             adapter.saveFilters();
             return QVariantMap();
         },
         "Failed to invoke 'saveFilters' for deleted camera", "saveFilters"},
    };
    for (const auto& c : cases) {
        for (int round = 0; round < 2; ++round) {
            log.clear();
            EXPECT_TRUE(c.call().isEmpty()) << c.message;
            const auto records = log.records();
            ASSERT_EQ(records.size(), 1u) << c.message;
            EXPECT_EQ(records[0].severity, SeverityLevel::Error);
            EXPECT_EQ(records[0].message, c.message);
            EXPECT_EQ(records[0].function, c.function);
            EXPECT_EQ(records[0].channel, "__default");
        }
    }
    EXPECT_EQ(changed.count(), 0);
}

TEST(CameraFiltersGone, AnAdapterMadeOverAGoneCameraSaysSoOnce)
{
    LogCapture log;
    std::weak_ptr<FakeCameraFacets> gone;
    {
        auto camera = std::make_shared<FakeCameraFacets>();
        gone = camera;
    }
    auto* parent = new QObject;
    auto* adapter = new CameraFiltersControlQml(gone, parent);
    EXPECT_EQ(log.messages(SeverityLevel::Error),
              std::vector<std::string> {"Failed to create adapter for deleted camera"});
    EXPECT_EQ(log.records()[0].function, "connectToControl");
    log.clear();
    adapter->saveFilters();
    EXPECT_EQ(log.messages(SeverityLevel::Error),
              std::vector<std::string> {"Failed to invoke 'saveFilters' for deleted camera"});
    QSignalSpy destroyed(adapter, &QObject::destroyed);
    delete parent;
    EXPECT_EQ(destroyed.count(), 1);
}

// ---- the parameter file ----

class ParameterFileTest : public CameraFiltersTest
{
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(path(name)); }

    /// The failure a result must be: ok false, the error text, and one Warning that is the text.
    void expectFailure(const QVariant& result, const QString& error)
    {
        const QVariantMap map = result.toMap();
        EXPECT_EQ(map.value("ok"), QVariant(false));
        EXPECT_EQ(map.value("error").toString(), error);
        EXPECT_EQ(log.messages(SeverityLevel::Warning), std::vector<std::string> {error.toStdString()});
    }

    QTemporaryDir dir;
    LogCapture log;
};

namespace {

QString loadPrefix(const QString& path)
{
    return QStringLiteral("Failed to load filters parameters from %1: ").arg(path);
}

QString savePrefix(const QString& path)
{
    return QStringLiteral("Failed to save filters parameters to %1: ").arg(path);
}

} // namespace

TEST_F(ParameterFileTest, SaveThenLoadGivesTheSameGroups)
{
    fillSamples(*camera);
    const Groups saved(*camera);
    const QVariantMap result = adapter.saveToFile(url("filters.json")).toMap();
    EXPECT_EQ(result, (QVariantMap {{"ok", true}}));
    EXPECT_FALSE(result.contains("error"));
    const QJsonObject file = QJsonDocument::fromJson(zelttest::readFile(path("filters.json"))).object();
    EXPECT_EQ(file.keys(),
              QStringList({"alarm_settings", "camera_params", "ground_filters", "radar_filters", "types_config"}));

    // Another camera takes the file whole.
    auto other = std::make_shared<FakeCameraFacets>();
    CameraFiltersControlQml otherAdapter(other, nullptr);
    QSignalSpy otherChanged(&otherAdapter, &CameraFiltersControlQml::controlFiltersChanged);
    EXPECT_EQ(otherAdapter.loadFromFile(url("filters.json")).toMap(), (QVariantMap {{"ok", true}}));
    EXPECT_TRUE(other->radarFiltersValue == saved.radarFiltersValue);
    EXPECT_TRUE(other->cameraParamsValue.detectionClassParams == saved.cameraParamsValue.detectionClassParams);
    EXPECT_EQ(other->cameraParamsValue.zoomSpeed, saved.cameraParamsValue.zoomSpeed);
    EXPECT_TRUE(other->groundFiltersValue == saved.groundFiltersValue);
    EXPECT_TRUE(other->typesConfigValue == saved.typesConfigValue);
    EXPECT_TRUE(other->alarmSettingsValue == saved.alarmSettingsValue);
    EXPECT_EQ(
        other->callNames(),
        QStringList({"setRadarFilters", "setCameraParams", "setGroundFilters", "setTypesConfig", "setAlarmSettings"}));
    // Four groups differed (each relayed) and the load announces itself once more.
    EXPECT_EQ(otherChanged.count(), 6);
    EXPECT_TRUE(log.messages().empty());

    // Saving again replaces the content.
    camera->radarFiltersValue.maxAir = 5;
    EXPECT_TRUE(adapter.saveToFile(url("filters.json")).toMap().value("ok").toBool());
    EXPECT_TRUE(otherAdapter.loadFromFile(url("filters.json")).toMap().value("ok").toBool());
    EXPECT_EQ(other->radarFiltersValue.maxAir, 5.0f);
}

TEST_F(ParameterFileTest, EmptyGroupsAndUnknownKeysLoadAsDefaults)
{
    fillSamples(*camera);
    zelttest::writeFile(path("empty.json"), R"({"radar_filters": {"x": 1}, "camera_params": {}, "ground_filters": {},
        "types_config": {}, "alarm_settings": {}, "comment": "kept by nobody"})");
    EXPECT_TRUE(adapter.loadFromFile(url("empty.json")).toMap().value("ok").toBool());
    EXPECT_TRUE(camera->radarFiltersValue == vizor::RadarFilters());
    EXPECT_TRUE(camera->cameraParamsValue == CameraParams());
    EXPECT_EQ(camera->cameraParamsValue.detectionClassParams.size(), 4u);
    EXPECT_TRUE(camera->groundFiltersValue == vizor::GroundFilters());
    EXPECT_TRUE(camera->typesConfigValue == vizor::TypesConfig {});
    EXPECT_TRUE(camera->alarmSettingsValue == vizor::AlarmSettings {});

    zelttest::writeFile(path("two.json"), R"({"radar_filters": {}, "camera_params": {"detection_class_param": [
        {"detection_class_id": 2, "sensitivity": 4}, {"detection_class_id": 3}]}, "ground_filters": {},
        "types_config": {}, "alarm_settings": {}})");
    EXPECT_TRUE(adapter.loadFromFile(url("two.json")).toMap().value("ok").toBool());
    ASSERT_EQ(camera->cameraParamsValue.detectionClassParams.size(), 2u);
    EXPECT_EQ(camera->cameraParamsValue.detectionClassParams[0].sensitivity, 4);
}

TEST_F(ParameterFileTest, ABadFileStoresNothingAndSaysWhy)
{
    const QString general = QStringLiteral("General failure");
    const char* groups = R"("camera_params": {}, "ground_filters": {}, "types_config": {}, "alarm_settings": {})";
    struct Case
    {
        const char* name;
        QByteArray content; ///< empty: no file at all
        QString reason;
    };
    const Case cases[] = {
        {"missing", {}, QString()},
        {"not json", "{\"radar_filters\": ", QString()},
        {"array", "[{}, {}]", general},
        {"missing group", QByteArray(R"({"radar_filters": {}, "camera_params": {}, "types_config": {},
            "alarm_settings": {}})"),
         general},
        {"null group", QByteArray("{\"radar_filters\": null, ") + groups + "}", general},
        {"group not an object", QByteArray("{\"radar_filters\": [], ") + groups + "}", general},
        {"deep wrong", QByteArray(R"({"radar_filters": {"offsets_x": [0, 0, 0, "x", 0, 0]}, )") + groups + "}",
         general},
        {"short array", QByteArray(R"({"radar_filters": {"sectors": [true]}, )") + groups + "}", general},
        {"last group wrong", QByteArray(R"({"radar_filters": {}, "camera_params": {}, "ground_filters": {},
            "types_config": {}, "alarm_settings": {"tracking_target_settings": "x"}})"),
         general},
    };
    fillSamples(*camera);
    const Groups before(*camera);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QString::fromLatin1(c.name) + ".json");
        if (!c.content.isEmpty())
            zelttest::writeFile(file, c.content);
        camera->calls.clear();
        log.clear();
        const QVariantMap result = adapter.loadFromFile(QUrl::fromLocalFile(file)).toMap();
        QString reason = c.reason;
        if (reason.isEmpty()) {
            // The file layer's or the parser's own text.
            reason = result.value("error").toString().mid(loadPrefix(file).size());
            EXPECT_FALSE(reason.isEmpty());
            EXPECT_NE(reason, general);
        }
        expectFailure(result, loadPrefix(file) + reason);
        EXPECT_TRUE(camera->calls.empty());
        EXPECT_EQ(changed.count(), 0);
        EXPECT_TRUE(camera->radarFiltersValue == before.radarFiltersValue);
        EXPECT_TRUE(camera->alarmSettingsValue == before.alarmSettingsValue);
    }

    // A URL that names no local file reads from the empty path.
    log.clear();
    const QVariantMap remote = adapter.loadFromFile(QUrl("http://127.0.0.1/filters.json")).toMap();
    EXPECT_TRUE(remote.value("error").toString().startsWith(loadPrefix(QString())));
    EXPECT_GT(remote.value("error").toString().size(), loadPrefix(QString()).size());
    EXPECT_EQ(log.messages(SeverityLevel::Warning).size(), 1u);
}

TEST_F(ParameterFileTest, AGoneCameraNeitherWritesNorStores)
{
    const std::weak_ptr<FakeCameraFacets> watch = camera;
    camera.reset();
    expectFailure(adapter.saveToFile(url("gone.json")),
                  savePrefix(path("gone.json")) + "Failed to get camera filters for deleted camera");
    EXPECT_FALSE(QFile::exists(path("gone.json")));
    log.clear();
    zelttest::writeFile(path("any.json"), "{}");
    expectFailure(adapter.loadFromFile(url("any.json")),
                  loadPrefix(path("any.json")) + "Failed to set camera filters for deleted camera");
}

TEST_F(ParameterFileTest, AFailedSaveLeavesThePreviousFileWhole)
{
    fillSamples(*camera);
    ASSERT_TRUE(adapter.saveToFile(url("kept.json")).toMap().value("ok").toBool());
    const QByteArray previous = zelttest::readFile(path("kept.json"));
    ASSERT_GT(previous.size(), 1024);

    // A directory cannot be written as a file.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    log.clear();
    const QVariantMap folder = adapter.saveToFile(url("folder")).toMap();
    EXPECT_EQ(folder.value("ok"), QVariant(false));
    EXPECT_TRUE(folder.value("error").toString().startsWith(savePrefix(path("folder"))));
    EXPECT_EQ(log.messages(SeverityLevel::Warning).size(), 1u);

    // A write that runs out of room mid-file (the file size limit stands in for a full disk).
    camera->radarFiltersValue.maxAir = 1;
    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 512;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    log.clear();
    const QVariantMap full = adapter.saveToFile(url("kept.json")).toMap();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(full.value("ok"), QVariant(false));
    EXPECT_TRUE(full.value("error").toString().startsWith(savePrefix(path("kept.json"))));
    EXPECT_EQ(log.messages(SeverityLevel::Warning).size(), 1u);
    EXPECT_EQ(zelttest::readFile(path("kept.json")), previous);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"kept.json"})) << "no temporary file left";
}
