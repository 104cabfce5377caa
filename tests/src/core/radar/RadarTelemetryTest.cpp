#include "RadarTestSupport.h"

#include "core/radar/RadarTelemetryData.h"

#include <exception/ConversionError>

#include <gtest/gtest.h>

#include <cstring>

using orvexcore::RadarTelemetryData;
using Condition = orvexcore::UnitCondition::Value;
using ProtoFormats::AllZonesClutterLevel;
using ProtoFormats::SignalParams::DeviceStatus;
using ProtoFormats::SignalParams::HwStatus;
using exception::json::InvalidJson;
using exception::json::MissingNode;
using exception::json::UnexpectedType;
using radartest::failureKey;

namespace {

DeviceStatus healthyDevice(bool tracks = true)
{
    DeviceStatus status;
    status.fromUInt16Part1(0x0F07 | (tracks ? 0x0008 : 0)); // transmitter to antenna, emission to cpu load
    status.fromUInt16Part2(0x003F);
    return status;
}

HwStatus jammers(int jammedSectors)
{
    HwStatus status;
    for (int k = 0; k < 6; ++k)
        status.jammerNormSec[k] = k < jammedSectors ? 0 : 1;
    return status;
}

AllZonesClutterLevel clutter(qint32 everywhere)
{
    AllZonesClutterLevel levels;
    for (auto& sector : levels.level)
        for (auto& zone : sector)
            zone = everywhere;
    return levels;
}

} // namespace

TEST(RadarTelemetry, TemperatureBoundaries)
{
    const std::pair<double, Condition> cases[] = {
        {-30.5, Condition::CRITICAL},    {-30.0, Condition::INTERFERENCE}, {-20.5, Condition::INTERFERENCE},
        {-20.0, Condition::NORMAL},      {0.0, Condition::NORMAL},         {50.0, Condition::NORMAL},
        {50.5, Condition::INTERFERENCE}, {60.0, Condition::INTERFERENCE},  {60.1, Condition::CRITICAL},
    };
    for (const auto& [temperature, expected] : cases) {
        RadarTelemetryData data;
        data.temperature = temperature;
        EXPECT_EQ(data.temperatureCondition(), expected) << temperature;
    }
    EXPECT_EQ(RadarTelemetryData().temperatureCondition(), std::nullopt);
}

TEST(RadarTelemetry, HardwareCondition)
{
    RadarTelemetryData data;
    data.hardwareStatus = jammers(0);
    EXPECT_EQ(data.hardwareCondition(), std::nullopt) << "no device status";

    data.deviceStatus = healthyDevice(true);
    EXPECT_EQ(data.hardwareCondition(), Condition::NORMAL);
    data.deviceStatus = healthyDevice(false);
    EXPECT_EQ(data.hardwareCondition(), Condition::INTERFERENCE);
    for (bool tracks : {true, false}) {
        data.deviceStatus = healthyDevice(tracks);
        data.hardwareStatus = jammers(2);
        EXPECT_EQ(data.hardwareCondition(), Condition::INTERFERENCE);
        data.hardwareStatus = jammers(6);
        EXPECT_EQ(data.hardwareCondition(), Condition::CRITICAL);
    }

    data.hardwareStatus.reset();
    EXPECT_EQ(data.hardwareCondition(), std::nullopt) << "healthy device, no hardware status";
    data.deviceStatus->sectorAntennaOk[5] = false;
    EXPECT_EQ(data.hardwareCondition(), Condition::CRITICAL);

    // Each tested flag alone makes it critical; the clutter and jammer flags do not count.
    bool DeviceStatus::*flags[] = {&DeviceStatus::transmitterOk,    &DeviceStatus::receiverOk,
                                   &DeviceStatus::antennaOk,        &DeviceStatus::hasEmission,
                                   &DeviceStatus::analogReceiverOk, &DeviceStatus::digitalReceiverOk,
                                   &DeviceStatus::cpuLoadOk};
    data.hardwareStatus = jammers(0);
    for (auto flag : flags) {
        data.deviceStatus = healthyDevice();
        (*data.deviceStatus).*flag = false;
        EXPECT_EQ(data.hardwareCondition(), Condition::CRITICAL);
    }
    data.deviceStatus = healthyDevice();
    data.deviceStatus->clutterLevelOk = false;
    data.deviceStatus->jammerLevelOk = false;
    data.deviceStatus->sectorJammerLevelOk[0] = false;
    EXPECT_EQ(data.hardwareCondition(), Condition::NORMAL);
}

TEST(RadarTelemetry, ClutterCondition)
{
    RadarTelemetryData data;
    EXPECT_EQ(data.clutterCondition(), std::nullopt);
    data.clutterLevels = clutter(49);
    EXPECT_EQ(data.clutterCondition(), Condition::NORMAL);
    data.clutterLevels->level[3][2] = 50;
    EXPECT_EQ(data.clutterCondition(), Condition::INTERFERENCE);
    data.clutterLevels = clutter(-5);
    EXPECT_EQ(data.clutterCondition(), Condition::NORMAL);

    data.clutterLevels = clutter(0);
    for (int s = 0; s < 6; ++s)
        data.clutterLevels->level[s][s % 4] = 80;
    EXPECT_EQ(data.clutterCondition(), Condition::CRITICAL);
    data.clutterLevels->level[4][0] = 79;
    EXPECT_EQ(data.clutterCondition(), Condition::INTERFERENCE);
    data.clutterLevels->athrStatus[0][0] = 3; // carried, not evaluated
    data.clutterLevels->level[4][0] = 80;
    EXPECT_EQ(data.clutterCondition(), Condition::CRITICAL);
}

TEST(RadarTelemetry, OverallCondition)
{
    RadarTelemetryData data;
    EXPECT_EQ(data.condition(), std::nullopt);
    data.mode = RadarMode::SCAN;
    EXPECT_EQ(data.condition(), std::nullopt);
    data.mode = RadarMode::FAILURE;
    EXPECT_EQ(data.condition(), Condition::FAILURE);
    data.temperature = 100;
    EXPECT_EQ(data.condition(), Condition::FAILURE);

    data.mode.reset();
    EXPECT_EQ(data.condition(), Condition::CRITICAL) << "critical temperature, the rest empty";

    data.temperature = 20;
    data.deviceStatus = healthyDevice(false);
    data.hardwareStatus = jammers(0);
    EXPECT_EQ(data.condition(), Condition::INTERFERENCE);
    data.deviceStatus = healthyDevice(true);
    EXPECT_EQ(data.condition(), std::nullopt) << "clutter still unknown";
    data.clutterLevels = clutter(10);
    EXPECT_EQ(data.condition(), Condition::NORMAL);
    data.mode = RadarMode::ON;
    EXPECT_EQ(data.condition(), Condition::NORMAL);
    data.clutterLevels = clutter(90);
    EXPECT_EQ(data.condition(), Condition::CRITICAL);
}

TEST(RadarTelemetry, EqualityFollowsTheRecordsRules)
{
    EXPECT_EQ(RadarTelemetryData(), RadarTelemetryData());
    RadarTelemetryData a;
    RadarTelemetryData b;
    b.cpuLoad = 0;
    EXPECT_NE(a, b) << "empty and present differ";

    a.hardwareStatus = jammers(0);
    b = a;
    b.hardwareStatus->jammerNormSec[2] = 0;
    b.deviceStatus = healthyDevice();
    a.deviceStatus = healthyDevice();
    a.deviceStatus->sectorAntennaOk[1] = false;
    EXPECT_EQ(a, b) << "per-sector tables take no part";
    EXPECT_NE(a.hardwareCondition(), b.hardwareCondition());

    a.clutterLevels = clutter(1);
    b.clutterLevels = a.clutterLevels;
    EXPECT_NE(a, b) << "two clutter records never compare equal";
    EXPECT_TRUE(a != b);
}

TEST(RadarTelemetryJson, DefaultRecordIsTwelveNulls)
{
    const QJsonObject written = json::toValue(RadarTelemetryData()).toObject();
    EXPECT_EQ(written.size(), 12);
    for (const QString& key : written.keys())
        EXPECT_TRUE(written.value(key).isNull()) << key.toStdString();
    EXPECT_EQ(json::fromValue<RadarTelemetryData>(written), RadarTelemetryData());
}

TEST(RadarTelemetryJson, RoundTrip)
{
    RadarTelemetryData data;
    data.mode = RadarMode::FAILURE;
    data.frequency = Frequency::FREQ_5694;
    data.sensitivity = Sensitivity::LEVEL_2;
    data.extrapolTime = 4000000000u;
    data.thresholdControl = ThresholdControl::MANUAL;
    data.amplitudeThreshold = 3;
    data.velocityThreshold = 4;
    data.cpuLoad = 55;
    data.temperature = 41.5;
    data.hardwareStatus = jammers(3);
    data.hardwareStatus->freqCode = 7;
    data.deviceStatus = healthyDevice();
    data.deviceStatus->workMode = 2;

    const QJsonObject written = json::toValue(data).toObject();
    EXPECT_EQ(written.value("mode"), QJsonValue("FAILURE"));
    EXPECT_EQ(written.value("extrapol_time").toDouble(), 4000000000.0);
    EXPECT_TRUE(written.value("clutter_levels").isNull());
    const RadarTelemetryData back = radartest::throughText(data);
    EXPECT_EQ(back, data);
    EXPECT_EQ(std::memcmp(&*back.hardwareStatus, &*data.hardwareStatus, sizeof(HwStatus)), 0);
    EXPECT_EQ(std::memcmp(&*back.deviceStatus, &*data.deviceStatus, sizeof(DeviceStatus)), 0);
}

TEST(RadarTelemetryJson, ReadingFailures)
{
    const QJsonObject nulls = json::toValue(RadarTelemetryData()).toObject();
    auto with = [&](const char* key, const QJsonValue& value) {
        QJsonObject object = nulls;
        if (value.isUndefined())
            object.remove(key);
        else
            object.insert(key, value);
        return object;
    };
    auto read = [](const QJsonObject& object) { return [object] { json::fromValue<RadarTelemetryData>(object); }; };

    EXPECT_EQ(failureKey<MissingNode>(read(with("cpu_load", QJsonValue::Undefined))), "cpu_load");
    EXPECT_EQ(json::fromValue<RadarTelemetryData>(with("mode", "FAILURE")).mode, RadarMode::FAILURE);
    EXPECT_EQ(failureKey<exception::ConversionError>(read(with("mode", "BROKEN"))), "mode");
    EXPECT_EQ(failureKey<UnexpectedType>(read(with("mode", 255))), "mode");
    EXPECT_EQ(failureKey<UnexpectedType>(read(with("temperature", "20"))), "temperature");
    EXPECT_EQ(failureKey<UnexpectedType>([] { json::fromValue<RadarTelemetryData>(QJsonArray()); }), "<no key>");
    EXPECT_EQ(json::fromValue<RadarTelemetryData>(with("velocity_threshold", 9.9)).velocityThreshold, 9u);

    QJsonObject missingTwo = nulls;
    missingTwo.remove("sensitivity");
    missingTwo.remove("clutter_levels");
    EXPECT_EQ(failureKey<MissingNode>(read(missingTwo)), "sensitivity");

    EXPECT_EQ(failureKey<UnexpectedType>([&] {
                  json::fromObject<RadarTelemetryData>(QJsonObject{{"data", with("temperature", true)}}, "data");
              }),
              "data > temperature");
    EXPECT_EQ(failureKey<InvalidJson>([&] {
                  json::fromObject<RadarTelemetryData>(QJsonObject{{"data", with("clutter_levels", "AAAA")}}, "data");
              }),
              "data > clutter_levels");
}

TEST(StatusRecordJson, LengthsOfTheBase64Texts)
{
    const QString hw = json::toValue(HwStatus()).toString();
    EXPECT_EQ(hw.size(), 28);
    EXPECT_TRUE(hw.endsWith("A=") && !hw.endsWith("=="));
    const QString device = json::toValue(DeviceStatus()).toString();
    EXPECT_EQ(device.size(), 32);
    EXPECT_FALSE(device.contains('='));
    const QString levels = json::toValue(AllZonesClutterLevel()).toString();
    EXPECT_EQ(levels.size(), 256);
    EXPECT_FALSE(levels.contains('='));
}

TEST(StatusRecordJson, BytesSurviveLenientTexts)
{
    HwStatus hw;
    hw.fromByteArray(QByteArray::fromHex("ff7f21436507"));
    AllZonesClutterLevel levels;
    for (int s = 0; s < 6; ++s)
        for (int z = 0; z < 4; ++z) {
            levels.level[s][z] = -1000 * s + z;
            levels.athrStatus[s][z] = (s + z) % 4;
        }
    // Little-endian on the wire: entry [1][2] at offset 24.
    const QByteArray levelBytes = QByteArray::fromBase64(json::toValue(levels).toString().toLatin1());
    EXPECT_EQ(levelBytes.mid(24, 4), QByteArray::fromHex("1afcffff"));

    const QString text = json::toValue(hw).toString();
    const QString unpadded = QString(text).remove('=');
    QString spaced;
    for (QChar c : unpadded)
        spaced += c + QStringLiteral(" \n");
    for (const QString& variant : {text, unpadded, spaced}) {
        const HwStatus back = json::fromValue<HwStatus>(QJsonValue(variant));
        EXPECT_EQ(std::memcmp(&back, &hw, sizeof hw), 0) << variant.toStdString();
    }
    const AllZonesClutterLevel levelsBack = json::fromValue<AllZonesClutterLevel>(json::toValue(levels));
    EXPECT_EQ(std::memcmp(&levelsBack, &levels, sizeof levels), 0);
}

TEST(StatusRecordJson, WrongLengthsAndTypes)
{
    auto base64Of = [](int bytes) { return QJsonValue(QString::fromLatin1(QByteArray(bytes, '\x01').toBase64())); };
    EXPECT_EQ(failureKey<InvalidJson>([&] { json::fromValue<HwStatus>(base64Of(19)); }), "<no key>");
    EXPECT_EQ(failureKey<InvalidJson>([&] { json::fromValue<HwStatus>(base64Of(21)); }), "<no key>");
    EXPECT_EQ(failureKey<InvalidJson>([&] { json::fromValue<HwStatus>(QJsonValue("")); }), "<no key>");
    EXPECT_EQ(failureKey<InvalidJson>([&] { json::fromValue<DeviceStatus>(json::toValue(HwStatus())); }), "<no key>");
    EXPECT_EQ(failureKey<InvalidJson>([&] { json::fromValue<AllZonesClutterLevel>(base64Of(191)); }), "<no key>");
    for (const QJsonValue& wrong : {QJsonValue(1), QJsonValue(true), QJsonValue(QJsonArray()), QJsonValue(QJsonObject())})
        EXPECT_EQ(failureKey<UnexpectedType>([&] { json::fromValue<HwStatus>(wrong); }), "<no key>");

    EXPECT_EQ(failureKey<MissingNode>([] { json::fromObject<std::optional<DeviceStatus>>(QJsonObject(), "ds"); }), "ds");
    EXPECT_FALSE(json::fromObject<std::optional<DeviceStatus>>(zelttest::jsonObject(R"({"ds": null})"), "ds"));
}

TEST(StatusRecordJson, DeviceStatusFlagsReadAsTrueWhenNonZero)
{
    QByteArray bytes(24, '\0');
    bytes[0] = 2;   // transmitterOk
    bytes[6] = 7;   // workMode, a counter: kept as it is
    bytes[17] = -1; // sectorAntennaOk[5]
    const auto status = json::fromValue<DeviceStatus>(QJsonValue(QString::fromLatin1(bytes.toBase64())));
    EXPECT_TRUE(status.transmitterOk);
    EXPECT_EQ(status.workMode, 7);
    EXPECT_TRUE(status.sectorAntennaOk[5]);
    DeviceStatus one;
    one.transmitterOk = true;
    one.workMode = 7;
    EXPECT_EQ(status, one);
}

TEST(StatusRecordComparison, PartialByDesign)
{
    HwStatus a = jammers(0);
    HwStatus b = jammers(4);
    b.antOkSec[1] = 9;
    EXPECT_EQ(a, b);
    b.freqCode = 3;
    EXPECT_NE(a, b);
    EXPECT_TRUE(a != b);

    DeviceStatus c = healthyDevice();
    DeviceStatus d = healthyDevice();
    d.sectorAntennaOk[0] = false;
    d.sectorJammerLevelOk[3] = true;
    EXPECT_EQ(c, d);
    d.workMode = 1;
    EXPECT_NE(c, d);

    const AllZonesClutterLevel levels = clutter(5);
    const AllZonesClutterLevel copy = levels;
    EXPECT_FALSE(levels == copy);
    EXPECT_TRUE(levels != copy);
    EXPECT_NE(std::optional<AllZonesClutterLevel>(levels), std::optional<AllZonesClutterLevel>(copy));
    EXPECT_EQ(std::optional<AllZonesClutterLevel>(), std::optional<AllZonesClutterLevel>());
}
