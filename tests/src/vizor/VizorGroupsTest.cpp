#include <vizor/Vizor>
#include <vizor/VizorAlarmSettings>
#include <vizor/VizorCameraParams>
#include <vizor/VizorGroundFilters>
#include <vizor/VizorRadarFilters>
#include <vizor/VizorTrackingData>
#include <vizor/VizorTypesConfig>

#include <TestSupport.h>
#include <exception/ErrorInfo>

#include <QJsonDocument>
#include <QMetaEnum>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace vizor;
using exception::json::Key;
using exception::json::UnexpectedType;

namespace {

quint32 floatBits(float value)
{
    quint32 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

/// Reads \a text as a T and returns the key path of the type error it must raise.
template<typename T>
QString failurePath(const char* text)
{
    const auto error = zelttest::expectThrow<UnexpectedType>([&] { json::fromValue<T>(zelttest::jsonValue(text)); });
    if (!error)
        return QStringLiteral("<no type error>");
    return zelttest::errorItem<Key>(*error).value_or(QStringLiteral("<no key>"));
}

/// Writes \a value, then reads it back through JSON text, as a file or a peer would.
template<typename T>
T throughText(const T& value)
{
    const QByteArray text = QJsonDocument(json::toValue(value).toObject()).toJson();
    return json::fromValue<T>(QJsonDocument::fromJson(text).object());
}

} // namespace

TEST(VizorRadarFilters, EmptyObjectGivesTheDefaults)
{
    const RadarFilters read = json::fromValue<RadarFilters>(QJsonObject());
    EXPECT_EQ(read, RadarFilters());
    EXPECT_TRUE(read.enableAir && read.enableGround);
    EXPECT_FALSE(read.enableDist || read.enableAmp || read.enableSpeed || read.writeAll);
    EXPECT_EQ(read.minAir, 20.0f);
    EXPECT_EQ(read.maxAir, 100.0f);
    EXPECT_EQ(read.maxGround, 50.0f);
    EXPECT_EQ(read.maxAmp, 300.0f);
    EXPECT_EQ(read.maxSpeed, 50.0f);
    EXPECT_EQ(read.maxDist, 500.0f);
    EXPECT_EQ(read.sortAlg, RadarFilters::MinAngle);
    EXPECT_EQ(read.sectors, (RadarFilters::SectorsType{true, true, true, true, true, true}));
}

TEST(VizorRadarFilters, KeysReadOverTheDefaults)
{
    auto read = [](const char* text) { return json::fromValue<RadarFilters>(zelttest::jsonValue(text)); };
    EXPECT_EQ(read(R"({"max_air": 150})").maxAir, 150.0f);
    EXPECT_EQ(read(R"({"max_air": 150})").minAir, 20.0f);
    EXPECT_EQ(read(R"({"min_air": null})").minAir, 20.0f);
    EXPECT_TRUE(read(R"({"enable_dist_range": 1})").enableDist);
    EXPECT_FALSE(read(R"({"enable_dist_range": 0})").enableDist);
    EXPECT_FALSE(read(R"({"enable_dist_range": 0.5})").enableDist);
    EXPECT_EQ(read(R"({"sort_alg": 7})").sortAlg, 7);
    EXPECT_EQ(read(R"({"sort_alg": 1.9})").sortAlg, RadarFilters::MaxH);
    EXPECT_EQ(read(R"({"sort_alg": -1})").sortAlg, -1);
    EXPECT_EQ(read(R"({"min_n_measures": 3.7})").minNMeasures, 3);
    EXPECT_EQ(read(R"({"offsets_y": [1, 2, 3, 4, 5, 6.5]})").offsetsY[5], 6.5f);
    EXPECT_EQ(read(R"({"sectors": [true, false, 1, 0, true, true], "unknown": "x"})").sectors,
              (RadarFilters::SectorsType{true, false, true, false, true, true}));
    EXPECT_EQ(json::toValue(read(R"({"sort_alg": 7})")).toObject().value("sort_alg").toInt(), 7);
}

TEST(VizorRadarFilters, FailuresNameTheBadValue)
{
    EXPECT_EQ(failurePath<RadarFilters>(R"({"min_air": "20"})"), "min_air");
    EXPECT_EQ(failurePath<RadarFilters>(R"({"enable_dist_range": "yes"})"), "enable_dist_range");
    EXPECT_EQ(failurePath<RadarFilters>(R"({"offsets_x": [1, 2, 3, 4, 5]})"), "offsets_x");
    EXPECT_EQ(failurePath<RadarFilters>(R"({"offsets_x": [1, 2, 3, 4, 5, 6, 7]})"), "offsets_x");
    EXPECT_EQ(failurePath<RadarFilters>(R"({"offsets_x": [1, 2, true, 4, 5, 6]})"), "offsets_x > 2");
    EXPECT_EQ(failurePath<RadarFilters>(R"({"sectors": [true, true, true, "x", true, true]})"), "sectors > 3");
    for (const char* whole : {"[]", "3", "\"x\"", "null"})
        EXPECT_EQ(failurePath<RadarFilters>(whole), "<no key>") << whole;
}

TEST(VizorRadarFilters, WritesEveryMemberAndReadsBack)
{
    RadarFilters filters;
    filters.enableSpeed = true;
    filters.minAir = 0.1f;
    filters.minNMeasures = 65535;
    filters.offsetsX = {1.5f, -2.25f, 3, 4, 5, 6};
    filters.sortAlg = RadarFilters::MaxAmp;
    filters.writeAll = true;
    filters.sectors[4] = false;
    const QJsonObject written = json::toValue(filters).toObject();
    EXPECT_EQ(written.size(), 27);
    for (const char* key : {"write_all", "sectors", "global_offset_y_ground_target", "enable_track_quality_range",
                            "min_target_distance", "max_target_distance"})
        EXPECT_TRUE(written.contains(key)) << key;
    EXPECT_EQ(written.value("min_air").toDouble(), static_cast<double>(0.1f));
    EXPECT_EQ(written.value("sort_alg"), QJsonValue(2));
    EXPECT_EQ(throughText(filters), filters);
}

TEST(VizorRadarFilters, EqualityCoversEveryFieldExactly)
{
    const RadarFilters base;
    RadarFilters other = base;
    other.writeAll = true;
    EXPECT_NE(base, other);
    other = base;
    other.sectors[5] = false;
    EXPECT_TRUE(base != other);
    other = base;
    other.minGround = -0.0f;
    EXPECT_EQ(base, other);
    other.offsetsY[0] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(other == other);
    EXPECT_TRUE(other != other);
}

TEST(VizorRadarFilters, NonFiniteNumberReadsBackAsDefault)
{
    RadarFilters filters;
    filters.maxAmp = std::numeric_limits<float>::infinity();
    EXPECT_EQ(throughText(filters).maxAmp, 300.0f);
}

TEST(VizorGroundFilters, DefaultsAreExactBitPatterns)
{
    const GroundFilters read = json::fromValue<GroundFilters>(QJsonObject());
    EXPECT_EQ(read, GroundFilters());
    EXPECT_EQ(floatBits(read.wMin), 0x40133333u);
    EXPECT_EQ(floatBits(read.w1), 0xBDA06799u);
    EXPECT_EQ(floatBits(read.w2), 0x4281EA87u);
    EXPECT_EQ(read.wMax, 63.0f);
    EXPECT_EQ(read.h0, 1.0f);
    EXPECT_EQ(read.a, 2.0f);
    EXPECT_EQ(read.b, 1.0f);
    EXPECT_EQ(read.s1, 800.0f);
    EXPECT_EQ(read.s2, 25.0f);
    EXPECT_EQ(read.c, GroundFilters::CType{});
    EXPECT_FALSE(read.useGTC);
    // The writer widens the float itself, not the decimal it approximates.
    EXPECT_EQ(json::toValue(read).toObject().value("w_min").toDouble(), static_cast<double>(2.3f));
    EXPECT_NE(json::toValue(read).toObject().value("w_min").toDouble(), 2.3);
}

TEST(VizorGroundFilters, JsonFormAndFailures)
{
    GroundFilters filters;
    filters.c = {1, 2, 3, 4, 5, 6.25f};
    filters.useGTC = true;
    filters.s2 = 0.3f;
    const QJsonObject written = json::toValue(filters).toObject();
    EXPECT_EQ(written.size(), 11);
    EXPECT_EQ(written.value("c").toArray().size(), 6);
    EXPECT_EQ(throughText(filters), filters);

    auto read = [](const char* text) { return json::fromValue<GroundFilters>(zelttest::jsonValue(text)); };
    EXPECT_EQ(read(R"({"w_max": null})").wMax, 63.0f);
    EXPECT_TRUE(read(R"({"use_gtc_for_tq_210": 1})").useGTC);
    EXPECT_FALSE(read(R"({"use_gtc_for_tq_210": 0})").useGTC);

    EXPECT_EQ(failurePath<GroundFilters>(R"({"w_max": "63"})"), "w_max");
    EXPECT_EQ(failurePath<GroundFilters>(R"({"c": [1, 2, 3, 4, 5]})"), "c");
    EXPECT_EQ(failurePath<GroundFilters>(R"({"c": [1, 2, 3, 4, 5, 6, 7]})"), "c");
    EXPECT_EQ(failurePath<GroundFilters>(R"({"c": [1, 2, "x", 4, 5, 6]})"), "c > 2");
    EXPECT_EQ(failurePath<GroundFilters>(R"({"c": {}})"), "c");
    EXPECT_EQ(failurePath<GroundFilters>(R"({"use_gtc_for_tq_210": "true"})"), "use_gtc_for_tq_210");
    EXPECT_EQ(failurePath<GroundFilters>("[]"), "<no key>");
}

TEST(VizorGroundFilters, Equality)
{
    const GroundFilters base;
    GroundFilters other = base;
    other.c[3] = 1;
    EXPECT_TRUE(other != base);
    other = base;
    other.useGTC = true;
    EXPECT_NE(other, base);
    other = base;
    other.a = 0.0f;
    GroundFilters negative = base;
    negative.a = -0.0f;
    EXPECT_EQ(other, negative);
    other.s1 = std::nanf("");
    const GroundFilters copy = other;
    EXPECT_NE(copy, other);
}

TEST(VizorCameraParams, DefaultHoldsTheFourBuiltInClasses)
{
    const CameraParams params;
    ASSERT_EQ(params.detectionClassParams.size(), 4u);
    const DetectionClassParam::DetectionClassID ids[] = {DetectionClassParam::DRONE, DetectionClassParam::HUMAN,
                                                         DetectionClassParam::CAR, DetectionClassParam::TRUCK};
    for (int i = 0; i < 4; ++i) {
        DetectionClassParam expected;
        expected.id = ids[i];
        EXPECT_EQ(params.detectionClassParams[i], expected) << i;
    }
    EXPECT_EQ(DetectionClassParam::TRUCK, 4);
    EXPECT_EQ(params.cameraLocation, CameraParams::AllInOneUnit);
    EXPECT_EQ(json::fromValue<CameraParams>(QJsonObject()), params);
}

TEST(VizorCameraParams, ClassListReading)
{
    auto read = [](const char* text) { return json::fromValue<CameraParams>(zelttest::jsonValue(text)); };
    EXPECT_EQ(read(R"({"detection_class_param": null})").detectionClassParams.size(), 4u);
    const CameraParams empty = read(R"({"detection_class_param": []})");
    EXPECT_TRUE(empty.detectionClassParams.empty());
    EXPECT_NE(empty, CameraParams());

    const CameraParams cars = read(R"({"detection_class_param": [
        {"detection_class_id": 2, "sensitivity": 2.9}, {"detection_class_id": 2, "sensitivity": -2.9}]})");
    ASSERT_EQ(cars.detectionClassParams.size(), 2u);
    EXPECT_EQ(cars.detectionClassParams[0].id, DetectionClassParam::CAR);
    EXPECT_EQ(cars.detectionClassParams[0].sensitivity, 2);
    EXPECT_EQ(cars.detectionClassParams[1].sensitivity, -2);

    EXPECT_EQ(read(R"({"detection_class_param": [{"detection_class_id": 3}]})").detectionClassParams[0].id, 3);
    EXPECT_EQ(read(R"({"detection_class_param": [{"detection_class_id": 4}]})").detectionClassParams[0].id,
              DetectionClassParam::TRUCK);

    EXPECT_EQ(failurePath<CameraParams>(R"({"detection_class_param": [{}, {"sensitivity": "x"}]})"),
              "detection_class_param > 1 > sensitivity");
    EXPECT_EQ(failurePath<CameraParams>(R"({"detection_class_param": [{}, 5]})"), "detection_class_param > 1");
    EXPECT_EQ(failurePath<CameraParams>(R"({"detection_class_param": [null]})"), "detection_class_param > 0");
    EXPECT_EQ(failurePath<CameraParams>(R"({"detection_class_param": {}})"), "detection_class_param");
}

TEST(VizorCameraParams, DetectionClassRecord)
{
    DetectionClassParam param;
    param.id = DetectionClassParam::HUMAN;
    param.deadZoneYmax = -7;
    param.impulseMultiplier = 0.1f;
    param.reidentification = true;
    const QJsonObject written = json::toValue(param).toObject();
    EXPECT_EQ(written.size(), 14);
    EXPECT_EQ(written.value("detection_class_id"), QJsonValue(1));
    EXPECT_EQ(json::fromValue<DetectionClassParam>(written), param);
    EXPECT_EQ(json::fromValue<DetectionClassParam>(QJsonObject()), DetectionClassParam());

    DetectionClassParam next = param;
    next.impulseMultiplier = std::nextafter(param.impulseMultiplier, 1.0f);
    EXPECT_NE(next, param);
    next.impulseMultiplier = std::nanf("");
    EXPECT_NE(next, next);

    auto read = [](const char* text) { return json::fromValue<DetectionClassParam>(zelttest::jsonValue(text)); };
    EXPECT_TRUE(read(R"({"reidentification": 1})").reidentification);
    EXPECT_EQ(failurePath<DetectionClassParam>(R"({"reidentification": "x"})"), "reidentification");
    EXPECT_EQ(failurePath<DetectionClassParam>(R"({"sensitivity": true})"), "sensitivity");
}

TEST(VizorCameraParams, ListOrderAndSwitches)
{
    CameraParams a;
    a.detectionClassParams = {DetectionClassParam{}, DetectionClassParam{}};
    a.detectionClassParams[1].id = DetectionClassParam::HUMAN;
    CameraParams b = a;
    std::swap(b.detectionClassParams[0], b.detectionClassParams[1]);
    EXPECT_NE(a, b);

    CameraParams point;
    point.neuroDetectPoint = true;
    EXPECT_NE(point, CameraParams());
    const QJsonObject written = json::toValue(CameraParams()).toObject();
    EXPECT_EQ(written.size(), 27);
    EXPECT_TRUE(written.contains("neuro_detect_point"));
    EXPECT_EQ(written.value("neuro_filters").toObject(), zelttest::jsonObject(R"({"birds": false})"));
    EXPECT_EQ(written.value("neuro_detect").toObject().size(), 4);

    auto read = [](const char* text) { return json::fromValue<CameraParams>(zelttest::jsonValue(text)); };
    const CameraParams car = read(R"({"neuro_detect": {"car": true}, "neuro_filters": {}})");
    EXPECT_TRUE(car.neuroDetect.car);
    EXPECT_FALSE(car.neuroDetect.drone || car.neuroDetect.human || car.neuroDetect.truck || car.neuroFilters.birds);
    EXPECT_TRUE(read(R"({"neuro_detect": {"drone": 1}})").neuroDetect.drone);
    EXPECT_EQ(failurePath<CameraParams>(R"({"neuro_detect": {"drone": "x"}})"), "neuro_detect > drone");
}

TEST(VizorCameraParams, ScalarKeys)
{
    auto read = [](const char* text) { return json::fromValue<CameraParams>(zelttest::jsonValue(text)); };
    EXPECT_EQ(read(R"({"camera_location": 1})").cameraLocation, CameraParams::DifferentLocation);
    EXPECT_EQ(read(R"({"camera_location": 1.9})").cameraLocation, CameraParams::DifferentLocation);
    EXPECT_EQ(read(R"({"camera_location": 5})").cameraLocation, 5);
    EXPECT_TRUE(read(R"({"use_meta": 1})").useMeta);
    EXPECT_EQ(read(R"({"speed_cmd": -2.7})").speedCmd, -2);
    EXPECT_EQ(read(R"({"accuracy": null})").accuracy, 0.0f);
    EXPECT_EQ(failurePath<CameraParams>(R"({"camera_location": "1"})"), "camera_location");
    EXPECT_EQ(failurePath<CameraParams>(R"({"use_meta": "true"})"), "use_meta");
    EXPECT_EQ(failurePath<CameraParams>(R"({"accuracy": "0.5"})"), "accuracy");
    EXPECT_EQ(failurePath<CameraParams>("7"), "<no key>");

    CameraParams params;
    params.accuracy = 0.1f;
    params.camPosZ = -12.75f;
    params.cameraLocation = CameraParams::DifferentLocation;
    params.trackingDelay = 42;
    params.neuroDetect.truck = true;
    params.neuroFilters.birds = true;
    params.detectionClassParams[2].impulseMultiplier = 1.0f / 3.0f;
    EXPECT_EQ(json::toValue(params).toObject().value("accuracy").toDouble(), static_cast<double>(0.1f));
    EXPECT_EQ(throughText(params), params);
    params.accuracy = std::nanf("");
    const CameraParams copy = params;
    EXPECT_TRUE(copy != params);
}

TEST(VizorSmallGroups, ReadDefaultsAndValues)
{
    EXPECT_EQ(json::fromValue<TypesConfig>(QJsonObject()), TypesConfig{});
    EXPECT_EQ(json::fromValue<AlarmSettings>(QJsonObject()), AlarmSettings{});
    EXPECT_EQ(json::fromValue<TrackingData>(QJsonObject()), TrackingData{});
    EXPECT_EQ(AlarmSettings{}.trackingTargetSettings, AlarmSettings::HighestPriority);

    const auto types = json::fromValue<TypesConfig>(zelttest::jsonValue(R"({"radar_type": 4, "ptz_type": 2})"));
    EXPECT_EQ(types.radarType, TypesConfig::AirJsonID);
    EXPECT_EQ(types.ptzType, TypesConfig::VISION360ID);
    const auto tracking = json::fromValue<TrackingData>(zelttest::jsonValue(R"({"tracking_mode": 1, "object_type": 5})"));
    EXPECT_EQ(tracking.trackingMode, TrackingData::RadarPoint);
    EXPECT_EQ(tracking.objectType, TRUCK);
    EXPECT_EQ(json::fromValue<AlarmSettings>(zelttest::jsonValue(R"({"tracking_target_settings": 1})")).trackingTargetSettings,
              AlarmSettings::MinAngleForCameraPosition);
    EXPECT_EQ(json::fromValue<TypesConfig>(zelttest::jsonValue(R"({"radar_type": 2.9})")).radarType, TypesConfig::AirID);
    EXPECT_EQ(json::fromValue<TypesConfig>(zelttest::jsonValue(R"({"radar_type": null})")).radarType, TypesConfig::BaseID);
    EXPECT_EQ(json::fromValue<TypesConfig>(zelttest::jsonValue(R"({"radar_type": -0.5})")).radarType, TypesConfig::BaseID);
}

TEST(VizorSmallGroups, OutOfRangeValuesRoundTrip)
{
    const auto types = json::fromValue<TypesConfig>(zelttest::jsonValue(R"({"ptz_type": 9})"));
    TypesConfig vision{};
    vision.ptzType = TypesConfig::VISION360ID;
    EXPECT_NE(types, vision);
    EXPECT_EQ(json::toValue(types).toObject().value("ptz_type"), QJsonValue(9));

    const auto alarm = json::fromValue<AlarmSettings>(zelttest::jsonValue(R"({"tracking_target_settings": -1})"));
    EXPECT_EQ(json::toValue(alarm).toObject(), zelttest::jsonObject(R"({"tracking_target_settings": -1})"));

    for (quint32 value : {0u, 1u, 7u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
        TrackingData data{};
        data.trackingMode = static_cast<TrackingData::TrackingMode>(value);
        data.objectType = static_cast<ObjectType>(~value);
        EXPECT_EQ(throughText(data), data) << value;
        TypesConfig config{};
        config.radarType = static_cast<TypesConfig::RadarID>(value);
        EXPECT_EQ(throughText(config), config) << value;
    }
}

TEST(VizorSmallGroups, WrittenKeysAndFailures)
{
    EXPECT_EQ(json::toValue(TypesConfig{}).toObject(), zelttest::jsonObject(R"({"radar_type": 0, "ptz_type": 0})"));
    EXPECT_EQ(json::toValue(TrackingData{}).toObject(),
              zelttest::jsonObject(R"({"tracking_mode": 0, "object_type": 0})"));
    EXPECT_EQ(json::toValue(AlarmSettings{}).toObject(), zelttest::jsonObject(R"({"tracking_target_settings": 0})"));

    EXPECT_EQ(failurePath<TypesConfig>(R"({"radar_type": "2"})"), "radar_type");
    EXPECT_EQ(failurePath<TypesConfig>(R"({"radar_type": true})"), "radar_type");
    EXPECT_EQ(failurePath<TypesConfig>(R"({"radar_type": 1, "ptz_type": {}})"), "ptz_type");
    EXPECT_EQ(failurePath<TrackingData>(R"({"tracking_mode": 1, "object_type": []})"), "object_type");
    EXPECT_EQ(failurePath<AlarmSettings>("[1]"), "<no key>");
    EXPECT_EQ(failurePath<TrackingData>("2"), "<no key>");

    TrackingData a{};
    TrackingData b{};
    b.objectType = DRONE;
    EXPECT_TRUE(a != b);
    EXPECT_FALSE(a == b);
}

TEST(VizorFacade, ControlModeIsRegisteredByName)
{
    const QMetaObject& meta = Vizor::staticMetaObject;
    ASSERT_EQ(meta.enumeratorCount() - meta.enumeratorOffset(), 1);
    const int index = meta.indexOfEnumerator("ControlMode");
    ASSERT_GE(index, 0);
    const QMetaEnum mode = meta.enumerator(index);
    EXPECT_FALSE(mode.isFlag());
    EXPECT_EQ(mode.keyToValue("TrackingMode"), Vizor::TrackingMode);
    EXPECT_EQ(mode.keyToValue("ManualMode"), Vizor::ManualMode);
    EXPECT_EQ(meta.propertyCount(), meta.propertyOffset());
    EXPECT_EQ(Vizor::GroundRadar, 2);
}
