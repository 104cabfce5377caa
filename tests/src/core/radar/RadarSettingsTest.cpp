#include "RadarTestSupport.h"

#include "core/radar/RadarSettings.h"

#include <exception/ConversionError>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using oculon::RadarPosition;
using oculon::RadarWorkzone;
using orvexcore::RadarSettings;
using exception::json::MissingNode;
using exception::json::UnexpectedType;
using radartest::failureKey;

namespace {

RadarSettings customSettings()
{
    RadarSettings settings(Model::TQ_210);
    settings.id = QStringLiteral("radar-7");
    settings.workzone = RadarWorkzone(RadarWorkzone::getTq210DefaultZones(DeviceType::SECTORS_180),
                                              DeviceType::SECTORS_180, Sector::SECTOR_3);
    settings.workzone.sectors[1].zones[2].altitudeBlank = 4.5;
    settings.position.coord = QGeoCoordinate(55.75, 37.625, 140.5);
    settings.position.azimuth = 271.25;
    settings.monitoringMode = true;
    settings.address.host = QStringLiteral("10.0.0.7");
    settings.address.port = 8080;
    settings.connectionOn = true;
    settings.frequency = Frequency::FREQ_5910;
    settings.sensitivity = Sensitivity::MANUAL;
    settings.extrapolTime = 4294967295u;
    settings.thresholdControl = ThresholdControl::MANUAL;
    settings.amplitudeThreshold = 12;
    settings.velocityThreshold = 34;
    settings.classifierParams = zelttest::jsonObject(R"({"weights": [1, 2], "name": "x"})");
    settings.playerSource = QUrl(QStringLiteral("file:///var/lib/orvex/rec-1.eth"));
    return settings;
}

} // namespace

TEST(RadarSettings, Defaults)
{
    const RadarSettings settings(Model::TQ_340);
    EXPECT_EQ(settings.model, Model::TQ_340);
    EXPECT_TRUE(settings.id.isEmpty());
    EXPECT_EQ(settings.workzone, RadarWorkzone(DeviceType::SECTORS_360, Sector::SECTOR_0));
    EXPECT_EQ(settings.workzone.enabledZonesCount(), 0);
    EXPECT_TRUE(settings.position.coord.isValid());
    EXPECT_EQ(settings.position.coord, QGeoCoordinate(0, 0, 0));
    EXPECT_EQ(settings.position.azimuth, 0);
    EXPECT_EQ(settings.address.host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(settings.address.port, 0);
    EXPECT_FALSE(settings.monitoringMode || settings.connectionOn || settings.powerOn);
    EXPECT_EQ(settings.frequency, Frequency::FREQ_5640);
    EXPECT_EQ(settings.sensitivity, Sensitivity::LEVEL_0);
    EXPECT_EQ(settings.thresholdControl, ThresholdControl::AUTO);
    EXPECT_EQ(settings.extrapolTime + settings.amplitudeThreshold + settings.velocityThreshold, 0u);
    EXPECT_TRUE(settings.classifierParams.isEmpty());
    EXPECT_TRUE(settings.playerSource.isEmpty());
}

TEST(RadarSettings, EveryFieldTakesPartInEquality)
{
    const RadarSettings a(Model::TQ_340);
    RadarSettings b(Model::TQ_340);
    EXPECT_EQ(a, b);
    b.position.azimuth = std::nextafter(0.0, 1.0);
    EXPECT_TRUE(a != b);
    b = a;
    b.classifierParams.insert("k", 1);
    EXPECT_NE(a, b);
    b = a;
    b.playerSource = QUrl("file:///x");
    EXPECT_NE(a, b);
    b = a;
    b.address.port = 1;
    EXPECT_NE(a, b);
    b = a;
    b.workzone.sectors[5].zones[3].enabled = true;
    EXPECT_NE(a, b);
    EXPECT_NE(RadarSettings(Model::TQ_210), a);
}

TEST(RadarSettings, JsonRoundTripAndKeys)
{
    const RadarSettings settings = customSettings();
    const QJsonObject written = json::toValue(settings).toObject();
    EXPECT_EQ(written.size(), 16);
    EXPECT_EQ(written.value("model"), QJsonValue("TQ_210"));
    EXPECT_EQ(written.value("frequency"), QJsonValue("FREQ_5910"));
    EXPECT_EQ(written.value("sensitivity"), QJsonValue("MANUAL"));
    EXPECT_EQ(written.value("threshold_control"), QJsonValue("MANUAL"));
    EXPECT_EQ(written.value("extrapol_time").toDouble(), 4294967295.0);
    EXPECT_EQ(written.value("player_source"), QJsonValue("file:///var/lib/orvex/rec-1.eth"));
    EXPECT_EQ(written.value("address").toObject(), zelttest::jsonObject(R"({"host": "10.0.0.7", "port": 8080})"));
    for (const char* key : {"id", "workzone", "position", "monitoring_mode", "connection_on", "power_on",
                            "amplitude_threshold", "velocity_threshold", "classifier_params"})
        EXPECT_TRUE(written.contains(key)) << key;
    const RadarSettings back = radartest::throughText(settings);
    EXPECT_EQ(back, settings);
    EXPECT_EQ(back.workzone.sectors[1].zones[2].altitudeBlank, 4.5);

    EXPECT_EQ(json::toValue(RadarSettings(Model::UNKNOWN)).toObject().value("player_source"), QJsonValue(""));
}

TEST(RadarSettings, ClassifierParamsAreOptional)
{
    const QJsonObject good = json::toValue(customSettings()).toObject();
    for (const QJsonValue& value : {QJsonValue(QJsonValue::Undefined), QJsonValue(QJsonArray{1}), QJsonValue("x"),
                                    QJsonValue(QJsonValue::Null), QJsonValue(3)}) {
        QJsonObject object = good;
        if (value.isUndefined())
            object.remove("classifier_params");
        else
            object.insert("classifier_params", value);
        EXPECT_TRUE(json::fromValue<RadarSettings>(object).classifierParams.isEmpty());
    }
}

TEST(RadarSettings, ReadingFailures)
{
    const QJsonObject good = json::toValue(customSettings()).toObject();
    auto with = [&](std::initializer_list<std::pair<const char*, QJsonValue>> changes) {
        QJsonObject object = good;
        for (const auto& change : changes) {
            if (change.second.isUndefined())
                object.remove(change.first);
            else
                object.insert(change.first, change.second);
        }
        return object;
    };
    auto read = [](const QJsonObject& object) { return [object] { json::fromValue<RadarSettings>(object); }; };
    const QJsonValue absent(QJsonValue::Undefined);

    EXPECT_EQ(failureKey<MissingNode>(read(with({{"player_source", absent}}))), "player_source");
    EXPECT_EQ(failureKey<MissingNode>([&] {
                  json::fromObject<RadarSettings>(QJsonObject{{"radar", with({{"player_source", absent}})}}, "radar");
              }),
              "radar > player_source");
    EXPECT_EQ(failureKey<exception::ConversionError>(read(with({{"frequency", "FREQ_5641"}}))), "frequency");
    EXPECT_EQ(failureKey<UnexpectedType>(read(with({{"extrapol_time", "5"}}))), "extrapol_time");
    EXPECT_EQ(failureKey<UnexpectedType>(read(with({{"power_on", QJsonValue::Null}}))), "power_on");
    EXPECT_EQ(failureKey<MissingNode>(read(with({{"id", absent}, {"player_source", absent}}))), "id");
    EXPECT_EQ(failureKey<MissingNode>(read(with({{"model", absent}, {"id", absent}}))), "model");
    EXPECT_EQ(failureKey<UnexpectedType>(read(with({{"id", 5}}))), "id");
    EXPECT_EQ(failureKey<UnexpectedType>([] { json::fromValue<RadarSettings>(QJsonArray()); }), "<no key>");

    QJsonObject position = good.value("position").toObject();
    QJsonObject coordinate = position.value("coordinate").toObject();
    coordinate.remove("latitude");
    position.insert("coordinate", coordinate);
    EXPECT_EQ(failureKey<MissingNode>([&] {
                  json::fromObject<RadarSettings>(QJsonObject{{"radar", with({{"position", position}})}}, "radar");
              }),
              "radar > position > coordinate > latitude");

    EXPECT_TRUE(json::fromValue<RadarSettings>(with({{"monitoring_mode", 1}})).monitoringMode);
    EXPECT_FALSE(json::fromValue<RadarSettings>(with({{"monitoring_mode", 0}})).monitoringMode);
    EXPECT_EQ(json::fromValue<RadarSettings>(with({{"amplitude_threshold", 7.9}})).amplitudeThreshold, 7u);
}

TEST(RadarPosition, DefaultsAndEquality)
{
    const RadarPosition position;
    EXPECT_FALSE(position.coord.isValid());
    EXPECT_EQ(position.azimuth, 0);

    RadarPosition a{QGeoCoordinate(10, 20), 30};
    RadarPosition b = a;
    EXPECT_EQ(a, b);
    b.azimuth = std::nextafter(30.0, 31.0);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a != b);
    a.azimuth = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(a == a);
}

TEST(RadarPosition, Json)
{
    const RadarPosition position{QGeoCoordinate(-33.5, 151.25, 12.75), 359.5};
    const QJsonObject written = json::toValue(position).toObject();
    EXPECT_EQ(written, zelttest::jsonObject(R"({"coordinate": {"latitude": -33.5, "longitude": 151.25,
        "altitude": 12.75}, "azimuth": 359.5})"));
    EXPECT_EQ(radartest::throughText(position), position);

    const auto noAltitude = json::fromValue<RadarPosition>(
        zelttest::jsonValue(R"({"coordinate": {"latitude": 1, "longitude": 2}, "azimuth": 3})"));
    EXPECT_EQ(noAltitude.coord.altitude(), 0.0);

    EXPECT_EQ(failureKey<MissingNode>([] { json::fromValue<RadarPosition>(QJsonObject()); }), "coordinate");
    EXPECT_EQ(failureKey<UnexpectedType>([] {
                  json::fromObject<RadarPosition>(
                      zelttest::jsonObject(
                          R"({"position": {"coordinate": {"latitude": 1, "longitude": "2"}, "azimuth": 3}})"),
                      "position");
              }),
              "position > coordinate > longitude");
    EXPECT_EQ(failureKey<UnexpectedType>(
                  [] { json::fromObject<RadarPosition>(zelttest::jsonObject(R"({"position": null})"), "position"); }),
              "position");

    const RadarPosition fallback{QGeoCoordinate(1, 1), 1};
    for (const char* text : {R"({})", R"({"p": null})"})
        EXPECT_EQ(json::fromObjectWithDefault(zelttest::jsonObject(text), "p", fallback), fallback) << text;
    EXPECT_EQ(failureKey<MissingNode>([&] {
                  json::fromObjectWithDefault(
                      zelttest::jsonObject(R"({"p": {"coordinate": {"latitude": 1, "longitude": 2}}})"), "p", fallback);
              }),
              "p > azimuth");
}
