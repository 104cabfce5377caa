#include "frontend/targets/TargetDisplaySettings.h"

#include "JsonFailure.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace zelttest;

TEST(TargetDisplaySettingsJson, ValuesAndErrors)
{
    const auto defaults = json::fromValue<oculon::TargetDisplaySettings>(jsonValue("{}"));
    EXPECT_EQ(defaults.priorityMode, orvexcore::PriorityMode::NONE);
    EXPECT_EQ(defaults.priorityCount, 1);
    EXPECT_EQ(defaults.infoHighlight, oculon::TargetHighlight::NONE);

    const auto read = json::fromValue<oculon::TargetDisplaySettings>(
        jsonValue(R"({"target_display_priority_mode": "FIRST_N", "target_display_priority_count": 2.9,
                      "target_display_info_highlight": null, "target_display_track_highlight": "COUNT"})"));
    EXPECT_EQ(read.priorityMode, orvexcore::PriorityMode::FIRST_N);
    EXPECT_EQ(read.priorityCount, 2);
    EXPECT_EQ(read.infoHighlight, oculon::TargetHighlight::NONE);
    EXPECT_EQ(read.trackHighlight, oculon::TargetHighlight::COUNT);
    EXPECT_EQ(json::toValue(read).toObject(),
              jsonObject(R"({"target_display_priority_mode": "FIRST_N", "target_display_priority_count": 2,
                             "target_display_info_highlight": "NONE", "target_display_track_highlight": "COUNT"})"));

    for (const auto& [text, failure, path] : std::vector<std::tuple<const char*, JsonFailure, const char*>>{
             {R"({"target_display_priority_count": "2"})", JsonFailure::UnexpectedType, "target_display_priority_count"},
             {R"({"target_display_priority_mode": 1})", JsonFailure::UnexpectedType, "target_display_priority_mode"},
             {R"({"target_display_info_highlight": "all"})", JsonFailure::ConversionError,
              "target_display_info_highlight"},
             {"[]", JsonFailure::UnexpectedType, ""},
         }) {
        SCOPED_TRACE(text);
        expectReadFailure<oculon::TargetDisplaySettings>(jsonValue(text), failure, QString::fromLatin1(path));
    }
}
