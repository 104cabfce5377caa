#include "core/radar/RadarTraits.h"

#include <LogCapture.h>

#include <gtest/gtest.h>

using namespace oculon;
using appkit::logger::SeverityLevel;

TEST(RadarTraits, Ranges)
{
    EXPECT_EQ(RadarTraits::minRange(Model::TQ_210), 1);
    EXPECT_EQ(RadarTraits::minRange(Model::TQ_340), 15);
    const std::tuple<Model::Value, DeviceType::Value, int> cases[] = {
        {Model::TQ_210, DeviceType::SECTORS_360, 500},  {Model::TQ_210, DeviceType::SECTORS_180, 700},
        {Model::TQ_210, DeviceType::SECTORS_120, 700},  {Model::TQ_210, DeviceType::SECTORS_60, 700},
        {Model::TQ_340, DeviceType::SECTORS_360, 800},  {Model::TQ_340, DeviceType::SECTORS_180, 1000},
        {Model::TQ_340, DeviceType::SECTORS_120, 1200}, {Model::TQ_340, DeviceType::SECTORS_60, 1200},
    };
    zelttest::LogCapture capture;
    for (const auto& [model, type, range] : cases)
        EXPECT_EQ(RadarTraits::maxRange(model, type), range) << model << " " << type;
    EXPECT_TRUE(capture.messages().empty());
}

TEST(RadarTraits, UnsupportedEntriesAreLoggedEveryTime)
{
    zelttest::LogCapture capture;
    EXPECT_EQ(RadarTraits::maxRange(Model::UNKNOWN, DeviceType::SECTORS_180), 500);
    EXPECT_EQ(RadarTraits::minRange(Model::UNKNOWN), 1);
    const auto records = capture.records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].severity, SeverityLevel::Error);
    EXPECT_EQ(records[0].message, "Unsupported model or device type: Unknown, 180");
    EXPECT_EQ(records[0].function, "maxRange");
    EXPECT_EQ(records[1].message, "Unsupported model: Unknown");
    EXPECT_EQ(records[1].function, "minRange");

    capture.clear();
    EXPECT_EQ(RadarTraits::maxRange(Model::TQ_340, DeviceType::COUNT), 500);
    EXPECT_EQ(RadarTraits::maxRange(Model::TQ_340, DeviceType::COUNT), 500);
    EXPECT_EQ(RadarTraits::minRange(Model::COUNT), 1);
    EXPECT_EQ(RadarTraits::maxRange(static_cast<Model::Value>(42), DeviceType::SECTORS_60), 500);
    const auto messages = capture.messages(SeverityLevel::Error);
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0], messages[1]);
    EXPECT_EQ(messages[0].rfind("Unsupported model or device type: TQ-340, ", 0), 0u) << messages[0];
}
