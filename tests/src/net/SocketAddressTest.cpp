#include <zeltnet/SocketAddress>

#include "TestSupport.h"

#include <json/JsonExceptions>
#include <yaml/yamlConverter>

#include <gtest/gtest.h>

using zelt::net::SocketAddress;
using zelttest::jsonValue;

TEST(SocketAddress, EqualityIsExactOnHostAndPort)
{
    const SocketAddress address {QStringLiteral("Camera.local"), 554};
    EXPECT_TRUE(address == (SocketAddress {QStringLiteral("Camera.local"), 554}));
    EXPECT_FALSE(address != (SocketAddress {QStringLiteral("Camera.local"), 554}));
    EXPECT_TRUE(address != (SocketAddress {QStringLiteral("camera.local"), 554}));
    EXPECT_TRUE(address != (SocketAddress {QStringLiteral("Camera.local"), 555}));
    EXPECT_FALSE(address == (SocketAddress {QStringLiteral("Camera.local "), 554}));
}

TEST(SocketAddress, JsonReadsAnyIntegerPortAndIgnoresExtraMembers)
{
    const SocketAddress read
        = FromJsonConverter<SocketAddress>::get(jsonValue(R"({"host": "10.0.0.1", "port": 70000, "path": "x"})"));
    EXPECT_EQ(read, (SocketAddress {QStringLiteral("10.0.0.1"), 70000}));
    EXPECT_EQ(FromJsonConverter<SocketAddress>::get(jsonValue(R"({"host": "h", "port": -3.9})")).port, -3);
}

TEST(SocketAddress, JsonFailuresNameTheKey)
{
    const struct
    {
        const char* json;
        bool missing; ///< MissingNode rather than UnexpectedType
        const char* key; ///< expected key path; empty for none
    } cases[] = {
        {R"([1, 2])", false, ""},
        {R"("host")", false, ""},
        {R"({"port": 1})", true, "host"},
        {R"({"host": "h"})", true, "port"},
        {R"({"host": 5, "port": 1})", false, "host"},
        {R"({"host": "h", "port": "554"})", false, "port"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            FromJsonConverter<SocketAddress>::get(jsonValue(c.json));
            ADD_FAILURE() << "nothing was thrown";
        } catch (const exception::json::MissingNode& error) {
            EXPECT_TRUE(c.missing);
            EXPECT_EQ(zelttest::errorItem<exception::json::Key>(error), QString::fromLatin1(c.key));
        } catch (const exception::json::UnexpectedType& error) {
            EXPECT_FALSE(c.missing);
            const auto key = zelttest::errorItem<exception::json::Key>(error);
            EXPECT_EQ(key.value_or(QString()), QString::fromLatin1(c.key));
        }
    }
}

TEST(SocketAddress, YamlPortIsAnUnsigned16BitNumber)
{
    const YAML::Node top = YAML::Load("host: rtsp.example\nport: 65535");
    EXPECT_EQ(top.as<SocketAddress>(), (SocketAddress {QStringLiteral("rtsp.example"), 65535}));

    for (const char* port : {"65536", "-1", "five", "~", "[1]"}) {
        SCOPED_TRACE(port);
        SocketAddress target {QStringLiteral("old"), 7};
        EXPECT_THROW(YAML::convert<SocketAddress>::decode(YAML::Load(std::string("host: new\nport: ") + port), target),
                     YAML::TypedBadConversion<std::uint16_t>);
        // The host came first and is stored already.
        EXPECT_EQ(target, (SocketAddress {QStringLiteral("new"), 7}));
    }
    SocketAddress target {QStringLiteral("old"), 7};
    EXPECT_THROW(YAML::convert<SocketAddress>::decode(YAML::Load("port: 1"), target), YAML::InvalidNode);
    EXPECT_THROW(YAML::convert<SocketAddress>::decode(YAML::Load("host: h"), target), YAML::InvalidNode);
    EXPECT_EQ(target.port, 7);
}

TEST(SocketAddress, BothFormsRoundTripEveryPort)
{
    EXPECT_EQ(YAML::Dump(YAML::Node(SocketAddress {QStringLiteral("хост"), 80})), "host: хост\nport: 80");
    for (int port = 0; port <= 65535; ++port) {
        const SocketAddress address {QStringLiteral("host-%1").arg(port % 7), port};
        ASSERT_EQ(FromJsonConverter<SocketAddress>::get(ToJsonConverter<SocketAddress>::convert(address)), address);
        if (port % 97 == 0 || port > 65500) {
            ASSERT_EQ(YAML::Load(YAML::Dump(YAML::Node(address))).as<SocketAddress>(), address);
        }
    }
}
