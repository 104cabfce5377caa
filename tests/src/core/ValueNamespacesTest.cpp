#include "CoreTestSupport.h"

#include "core/properties/DeviceType.h"
#include "core/properties/Frequency.h"
#include "core/properties/Model.h"
#include "core/properties/NetworkAddress.h"
#include "core/properties/RadarMode.h"
#include "core/properties/Sector.h"
#include "core/properties/Sensitivity.h"
#include "core/properties/ThresholdControl.h"

#include <exception/InvalidValue>

#include <type_traits>

using namespace zelttest;

TEST(Frequency, DisplayTextIsTheChannelInMegahertz)
{
    EXPECT_EQ(Frequency::fromString(QStringLiteral("5640")), Frequency::FREQ_5640);
    EXPECT_EQ(Frequency::fromString(QStringLiteral("5910")), Frequency::FREQ_5910);
    EXPECT_EQ(Frequency::toString(Frequency::FREQ_5748), QStringLiteral("5748"));
    for (int i = 0; i < Frequency::COUNT; ++i) {
        const auto value = static_cast<Frequency::Value>(i);
        EXPECT_EQ(Frequency::toString(value), QString::number(5640 + 18 * i));
        EXPECT_EQ(Frequency::fromString(Frequency::toString(value)), value);
    }
}

// The tests below (and QML) use numbers that have no enumerator; converting such a number into
// an enumeration without a fixed underlying type would be undefined.
static_assert(std::is_same_v<std::underlying_type_t<Sector::Value>, qint32>);
static_assert(std::is_same_v<std::underlying_type_t<DeviceType::Value>, qint32>);
static_assert(std::is_same_v<std::underlying_type_t<Frequency::Value>, qint32>);
static_assert(std::is_same_v<std::underlying_type_t<Model::Value>, qint32>);
static_assert(std::is_same_v<std::underlying_type_t<Sensitivity::Value>, qint32>);
static_assert(std::is_same_v<std::underlying_type_t<ThresholdControl::Value>, qint32>);

TEST(ValueNamespaces, TextsWithoutEntryThrowInvalidValue)
{
    for (const char* text : {"5641", "05640", "FREQ_5640", " 5640", "5640 MHz", ""})
        expectThrow<exception::InvalidValue>([&] { Frequency::fromString(QString::fromUtf8(text)); });
    for (const char* text : {"tq-340", "TQ340", "TQ_340", "unknown"})
        expectThrow<exception::InvalidValue>([&] { Model::fromString(QString::fromUtf8(text)); });
    for (const char* text : {" +2", "+2 ", "2", "2.0", "00", "manual", "MANUAL", "LEVEL_1"})
        expectThrow<exception::InvalidValue>([&] { Sensitivity::fromString(QString::fromUtf8(text)); });
    for (const char* text : {"manual", "MANUAL", "auto", "AUTO"})
        expectThrow<exception::InvalidValue>([&] { ThresholdControl::fromString(QString::fromUtf8(text)); });
    for (const char* text : {"90", " 360", "SECTORS_360", "360°"})
        expectThrow<exception::InvalidValue>([&] { DeviceType::fromString(QString::fromUtf8(text)); });
    for (const char* text : {"x", "", "SECTOR_5", "-1"})
        expectThrow<exception::InvalidValue>([&] { Sector::fromString(QString::fromUtf8(text)); });

    expectThrow<exception::InvalidValue>([] { Frequency::toString(Frequency::COUNT); });
    expectThrow<exception::InvalidValue>([] { Model::toString(Model::COUNT); });
    expectThrow<exception::InvalidValue>([] { Sensitivity::toString(Sensitivity::COUNT); });
    expectThrow<exception::InvalidValue>([] { ThresholdControl::toString(ThresholdControl::COUNT); });
    expectThrow<exception::InvalidValue>([] { DeviceType::toString(DeviceType::COUNT); });
    expectThrow<exception::InvalidValue>([] { DeviceType::toString(static_cast<DeviceType::Value>(9)); });
}

TEST(ValueNamespaces, DisplayTextsWithoutTranslation)
{
    EXPECT_EQ(Model::fromString(QStringLiteral("TQ-340")), Model::TQ_340);
    EXPECT_EQ(Model::toString(Model::UNKNOWN), QStringLiteral("Unknown"));
    EXPECT_EQ(Model::fromString(QStringLiteral("Unknown")), Model::UNKNOWN);

    EXPECT_EQ(Sensitivity::fromString(QStringLiteral("+2")), Sensitivity::LEVEL_2);
    EXPECT_EQ(Sensitivity::fromString(QStringLiteral("0")), Sensitivity::LEVEL_0);
    EXPECT_EQ(Sensitivity::fromString(QStringLiteral("Manual")), Sensitivity::MANUAL);
    EXPECT_EQ(Sensitivity::toString(Sensitivity::MANUAL), QStringLiteral("Manual"));
    EXPECT_EQ(ThresholdControl::fromString(QStringLiteral("Manual")), ThresholdControl::MANUAL);
    EXPECT_EQ(ThresholdControl::toString(ThresholdControl::AUTO), QStringLiteral("Auto"));
    for (int i = 0; i < Sensitivity::COUNT; ++i) {
        const auto value = static_cast<Sensitivity::Value>(i);
        EXPECT_EQ(Sensitivity::fromString(Sensitivity::toString(value)), value);
    }

    EXPECT_EQ(DeviceType::fromString(QStringLiteral("60")), DeviceType::SECTORS_60);
    EXPECT_EQ(DeviceType::toString(DeviceType::SECTORS_120), QStringLiteral("120"));
    EXPECT_EQ(Sector::toString(Sector::SECTOR_0), QStringLiteral("0"));
    EXPECT_EQ(Sector::fromString(QStringLiteral("5")), Sector::SECTOR_5);
    EXPECT_EQ(Sector::toString(static_cast<Sector::Value>(12)), QStringLiteral("12"));
}

TEST(DeviceType, SectorsCount)
{
    EXPECT_EQ(DeviceType::sectorsCount(DeviceType::SECTORS_360), 6);
    EXPECT_EQ(DeviceType::sectorsCount(DeviceType::SECTORS_180), 3);
    EXPECT_EQ(DeviceType::sectorsCount(DeviceType::SECTORS_120), 2);
    EXPECT_EQ(DeviceType::sectorsCount(DeviceType::SECTORS_60), 1);
    EXPECT_EQ(DeviceType::sectorsCount(DeviceType::COUNT), 0);
    EXPECT_EQ(DeviceType::sectorsCount(static_cast<DeviceType::Value>(77)), 0);
}

TEST(ValueNamespaces, JsonIsTheEnumeratorKey)
{
    EXPECT_EQ(json::toValue(Frequency::FREQ_5820), QJsonValue(QStringLiteral("FREQ_5820")));
    EXPECT_EQ(json::fromValue<Frequency::Value>(QJsonValue(QStringLiteral("FREQ_5820"))), Frequency::FREQ_5820);
    EXPECT_EQ(json::toValue(Frequency::COUNT), QJsonValue(QStringLiteral("COUNT")));
    EXPECT_EQ(json::fromValue<Frequency::Value>(QJsonValue(QStringLiteral("COUNT"))), Frequency::COUNT);
    EXPECT_EQ(json::toValue(Model::TQ_210), QJsonValue(QStringLiteral("TQ_210")));
    EXPECT_EQ(json::toValue(Sensitivity::LEVEL_3), QJsonValue(QStringLiteral("LEVEL_3")));
    EXPECT_EQ(json::fromValue<Sensitivity::Value>(QJsonValue(QStringLiteral("MANUAL"))), Sensitivity::MANUAL);
    EXPECT_EQ(json::fromValue<ThresholdControl::Value>(QJsonValue(QStringLiteral("MANUAL"))), ThresholdControl::MANUAL);
    EXPECT_EQ(json::toValue(DeviceType::SECTORS_180), QJsonValue(QStringLiteral("SECTORS_180")));
    EXPECT_EQ(json::fromValue<DeviceType::Value>(QJsonValue(QStringLiteral("SECTORS_180"))), DeviceType::SECTORS_180);
    EXPECT_EQ(json::toValue(Sector::SECTOR_3), QJsonValue(QStringLiteral("SECTOR_3")));
    EXPECT_EQ(json::toValue(static_cast<Sector::Value>(9)), QJsonValue(QString()));
    EXPECT_EQ(json::toValue(RadarMode::PROBE), QJsonValue(QStringLiteral("PROBE")));
    EXPECT_EQ(json::toValue(RadarMode::UNDEFINED), QJsonValue(QStringLiteral("UNDEFINED")));
    EXPECT_EQ(json::toValue(static_cast<RadarMode::Value>(5)), QJsonValue(QString()));
    EXPECT_EQ(json::fromValue<RadarMode::Value>(QJsonValue(QStringLiteral("UNDEFINED"))), RadarMode::UNDEFINED);
    EXPECT_EQ(json::fromValue<RadarMode::Value>(QJsonValue(QStringLiteral("FAILURE"))), RadarMode::FAILURE);
    EXPECT_EQ(int(RadarMode::FAILURE), 255);
}

TEST(ValueNamespaces, JsonFailuresCarryTextAndKey)
{
    const auto conversion = [](const char* object, auto read, const char* text) {
        const auto error = expectThrow<exception::ConversionError>([&] { read(jsonObject(object)); });
        if (error) {
            EXPECT_EQ(errorItem<exception::StringValue>(*error).value_or(""), text);
            EXPECT_EQ(errorItem<exception::json::Key>(*error).value_or(QString()), QStringLiteral("v"));
        }
    };
    const QString v = QStringLiteral("v");
    conversion(R"({"v": "5820"})", [&](const QJsonObject& o) { json::fromObject<Frequency::Value>(o, v); }, "5820");
    conversion(R"({"v": "TQ-210"})", [&](const QJsonObject& o) { json::fromObject<Model::Value>(o, v); }, "TQ-210");
    conversion(R"({"v": "+3"})", [&](const QJsonObject& o) { json::fromObject<Sensitivity::Value>(o, v); }, "+3");
    conversion(R"({"v": "auto"})", [&](const QJsonObject& o) { json::fromObject<ThresholdControl::Value>(o, v); }, "auto");
    conversion(R"({"v": "180"})", [&](const QJsonObject& o) { json::fromObject<DeviceType::Value>(o, v); }, "180");
    conversion(R"({"v": "3"})", [&](const QJsonObject& o) { json::fromObject<Sector::Value>(o, v); }, "3");
    conversion(R"({"v": "probe"})", [&](const QJsonObject& o) { json::fromObject<RadarMode::Value>(o, v); }, "probe");
    conversion(R"({"v": "Standby"})", [&](const QJsonObject& o) { json::fromObject<RadarMode::Value>(o, v); }, "Standby");

    expectJsonFailure<exception::json::UnexpectedType>(
        [&] { json::fromObject<Frequency::Value>(jsonObject(R"({"v": 5820})"), v); }, v);
    expectJsonFailure<exception::json::UnexpectedType>(
        [&] { json::fromObject<Sensitivity::Value>(jsonObject(R"({"v": null})"), v); }, v);
    expectJsonFailure<exception::json::UnexpectedType>(
        [&] { json::fromObject<RadarMode::Value>(jsonObject(R"({"v": 2})"), v); }, v);
    expectJsonFailure<exception::json::MissingNode>(
        [&] { json::fromObject<Frequency::Value>(jsonObject(R"({})"), QStringLiteral("frequency")); },
        QStringLiteral("frequency"));
}

struct AddressCase
{
    const char* text;
    const char* host;
    int port;
};

void PrintTo(const AddressCase& addressCase, std::ostream* stream)
{
    *stream << '"' << addressCase.text << '"';
}

class NetworkAddressParse : public ::testing::TestWithParam<AddressCase>
{
};

TEST_P(NetworkAddressParse, HostBeforeTheLastColonThenDigits)
{
    const AddressCase& c = GetParam();
    if (c.port < 0) {
        expectThrow<exception::InvalidValue>([&] { NetworkAddress::parse(QString::fromUtf8(c.text)); });
        return;
    }
    const auto [host, port] = NetworkAddress::parse(QString::fromUtf8(c.text));
    EXPECT_EQ(host, QString::fromUtf8(c.host));
    EXPECT_EQ(port, c.port);
}

INSTANTIATE_TEST_SUITE_P(Texts,
                         NetworkAddressParse,
                         ::testing::Values(AddressCase{"192.168.1.10:8080", "192.168.1.10", 8080},
                                           AddressCase{"radar01:65535", "radar01", 65535},
                                           AddressCase{"a:b:80", "a:b", 80},
                                           AddressCase{"[::1]:443", "[::1]", 443},
                                           AddressCase{"host:0080", "host", 80},
                                           AddressCase{"host:0", "host", 0},
                                           AddressCase{" host:80", " host", 80},
                                           AddressCase{"host:80\n", "host", 80},
                                           AddressCase{":80", nullptr, -1},
                                           AddressCase{"host", nullptr, -1},
                                           AddressCase{"host:", nullptr, -1},
                                           AddressCase{"host:65536", nullptr, -1},
                                           AddressCase{"host:123456", nullptr, -1},
                                           AddressCase{"host:8o", nullptr, -1},
                                           AddressCase{"host:80 ", nullptr, -1},
                                           AddressCase{"", nullptr, -1}));
