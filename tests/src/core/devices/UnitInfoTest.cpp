#include "core/devices/FixedUnitInfoManager.h"

#include "TestSupport.h"

#include <exception/ConversionError>
#include <json/JsonExceptions>

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace orvexcore;

namespace zelttest {

namespace {

DeviceUnitInfo unit(DeviceUnitType::Value type, const QString& model, const QString& id)
{
    DeviceUnitInfo info;
    info.type = type;
    info.model = model;
    info.id = id;
    return info;
}

} // namespace

TEST(FixedUnitInfoManagerTest, EmptySlots)
{
    FixedUnitInfoManager manager;
    ASSERT_EQ(manager.infos().size(), 3u);
    const auto combiner = manager.find(DeviceUnitType::COMBINER);
    ASSERT_TRUE(combiner);
    EXPECT_TRUE(combiner->model.isEmpty());
    EXPECT_TRUE(combiner->id.isEmpty());
    EXPECT_FALSE(manager.find(DeviceUnitType::UNDEFINED));
    const auto byEmptyId = manager.find(QString());
    ASSERT_TRUE(byEmptyId);
    EXPECT_EQ(byEmptyId->type, DeviceUnitType::RADAR);
}

TEST(FixedUnitInfoManagerTest, SeveralDevicesAndUndefinedType)
{
    FixedUnitInfoManager manager;
    std::vector<DeviceUnitInfoProvider::Infos> announced;
    QObject::connect(manager.infoSignalsPin().get(), &DeviceUnitInfoProviderSignals::infosChanged,
                     [&](const DeviceUnitInfoProvider::Infos& infos) { announced.push_back(infos); });

    const DeviceUnitInfoProvider::Infos first
        = {unit(DeviceUnitType::RADAR, "TQ-210", "r1"), unit(DeviceUnitType::RADAR, "TQ-340", "r2"),
           unit(DeviceUnitType::CAMERA, "C1", "c1")};
    manager.setInfos(first);
    EXPECT_EQ(manager.find(DeviceUnitType::RADAR)->model, "TQ-340");
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0], first);

    const DeviceUnitInfoProvider::Infos second
        = {unit(DeviceUnitType::RADAR, "TQ-210", "r3"), unit(DeviceUnitType::UNDEFINED, "X", "u1")};
    manager.setInfos(second);
    EXPECT_EQ(manager.find(DeviceUnitType::RADAR)->id, "r3");
    EXPECT_EQ(manager.find(DeviceUnitType::CAMERA)->id, "c1");
    EXPECT_FALSE(manager.find(QString("u1")));
    EXPECT_EQ(manager.infos().size(), 3u);
    ASSERT_EQ(announced.size(), 2u);
    EXPECT_EQ(announced[1], second);

    manager.setInfos({});
    manager.setInfos({});
    ASSERT_EQ(announced.size(), 4u);
    EXPECT_TRUE(announced[3].empty());
    EXPECT_EQ(manager.find(QString("c1"))->type, DeviceUnitType::CAMERA);
}

TEST(DeviceUnitInfoJson, ReadsWithDefaultsAndFails)
{
    const auto empty = json::fromValue<DeviceUnitInfo>(jsonValue("{}"));
    EXPECT_EQ(empty, unit(DeviceUnitType::RADAR, "", ""));
    const auto full = json::fromValue<DeviceUnitInfo>(jsonValue(R"({"type": "CAMERA", "model": "m", "id": "i"})"));
    EXPECT_EQ(full, unit(DeviceUnitType::CAMERA, "m", "i"));
    EXPECT_EQ(json::toValue(full).toObject(), jsonObject(R"({"type": "CAMERA", "model": "m", "id": "i"})"));

    auto lower = expectThrow<exception::ConversionError>(
        [] { json::fromValue<DeviceUnitInfo>(jsonValue(R"({"type": "radar"})")); });
    if (lower) {
        EXPECT_EQ(errorItem<exception::json::Key>(*lower).value_or(""), "type");
    }
    auto model = expectThrow<exception::json::UnexpectedType>(
        [] { json::fromValue<DeviceUnitInfo>(jsonValue(R"({"model": 3})")); });
    if (model) {
        EXPECT_EQ(errorItem<exception::json::Key>(*model).value_or(""), "model");
    }
    auto list = expectThrow<exception::ConversionError>([] {
        json::fromObject<std::vector<DeviceUnitInfo>>(jsonObject(R"({"info": [{}, {}, {"type": "x"}]})"), "info");
    });
    if (list) {
        EXPECT_EQ(errorItem<exception::json::Key>(*list).value_or(""), "info > 2 > type");
    }
}

TEST(DeviceUnitTypeTest, TextsAndFlagMap)
{
    EXPECT_EQ(DeviceUnitType::toDisplayString(DeviceUnitType::UNDEFINED), "Invalid value");
    EXPECT_EQ(DeviceUnitType::toQString(DeviceUnitType::UNDEFINED), "UNDEFINED");
    EXPECT_EQ(DeviceUnitType::toDisplayString(DeviceUnitType::COMBINER), "Combiner");

    const auto flags = json::fromValue<DeviceUnitTypeFlags>(jsonValue(R"({"RADAR": true, "CAMERA": 1})"));
    EXPECT_EQ(flags, (DeviceUnitTypeFlags {{DeviceUnitType::RADAR, true}, {DeviceUnitType::CAMERA, false}}));
    EXPECT_EQ(json::toValue(flags).toObject(), jsonObject(R"({"RADAR": true, "CAMERA": false})"));
    EXPECT_THROW(json::fromValue<DeviceUnitTypeFlags>(jsonValue(R"({"Radar": true})")), exception::ConversionError);
}

} // namespace zelttest
