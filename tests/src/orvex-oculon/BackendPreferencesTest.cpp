#include "orvex-oculon/BackendPreferences.h"

#include "JsonFailure.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace zelttest;

TEST(ServicePreferences, ReadAndWrite)
{
    const auto defaults = json::fromValue<service::Preferences>(
        jsonValue(R"({"targets_controller": {}, "player_sources_path": ""})"));
    EXPECT_EQ(service::toJsonObject(defaults),
              jsonObject(R"({"targets_controller": {"active_tracks_lifetime": 1000, "passive_tracks_lifetime": 1000,
                                 "passive_tracks_count": 15, "broadcast_interval": 100,
                                 "targets_filtration": {"car": true, "drone": true, "false_alarm": true,
                                                        "human": true, "truck": true, "undefined": true}},
                             "player_sources_path": ""})"));

    const auto read = json::fromValue<service::Preferences>(jsonValue(
        R"({"targets_controller": {"targets_filtration": {"drone": false}, "broadcast_interval": null,
                                   "passive_tracks_count": -1, "active_tracks_lifetime": 2.7},
            "player_sources_path": "C:\\sources\\day 1"})"));
    EXPECT_EQ(read.targetsController.targetsFiltration,
              (orvexcore::ObjectClass::Checks{{orvexcore::ObjectClass::DRONE, false}}));
    EXPECT_EQ(read.targetsController.broadcastInterval, 100u);
    EXPECT_EQ(read.targetsController.passiveTracksCount, 4294967295u);
    EXPECT_EQ(read.targetsController.activeTracksLifetime, 2u);
    EXPECT_EQ(read.playerSourcesPath, "C:/sources/day 1");
    const QJsonObject written = service::toJsonObject(read);
    EXPECT_EQ(written.value("player_sources_path").toString(), "C:/sources/day 1");
    EXPECT_EQ(written.value("targets_controller").toObject().value("passive_tracks_count").toDouble(), 4294967295.0);

    const auto nullFiltration = json::fromValue<service::Preferences::TargetsController>(
        jsonValue(R"({"targets_filtration": null})"));
    EXPECT_EQ(nullFiltration.targetsFiltration.size(), 6u);
}

TEST(ServicePreferences, Errors)
{
    const std::vector<std::tuple<const char*, JsonFailure, const char*>> cases{
        {"[]", JsonFailure::UnexpectedType, ""},
        {R"({"player_sources_path": ""})", JsonFailure::MissingNode, "targets_controller"},
        {R"({"targets_controller": 1, "player_sources_path": 2})", JsonFailure::UnexpectedType, "targets_controller"},
        {R"({"targets_controller": {"passive_tracks_lifetime": "5"}, "player_sources_path": ""})",
         JsonFailure::UnexpectedType, "targets_controller > passive_tracks_lifetime"},
        {R"({"targets_controller": {"targets_filtration": []}, "player_sources_path": ""})",
         JsonFailure::UnexpectedType, "targets_controller > targets_filtration"},
        {R"({"targets_controller": {"targets_filtration": {"Drone": true}}, "player_sources_path": ""})",
         JsonFailure::InvalidValue, "targets_controller > targets_filtration"},
        {R"({"targets_controller": {}})", JsonFailure::MissingNode, "player_sources_path"},
        {R"({"targets_controller": {}, "player_sources_path": 5})", JsonFailure::UnexpectedType, "player_sources_path"},
    };
    for (const auto& [text, failure, path] : cases) {
        SCOPED_TRACE(text);
        expectReadFailure<service::Preferences>(jsonValue(text), failure, QString::fromLatin1(path));
    }
}
