#include <frontend/tracks/TracksDisplaySettingsQml.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zelttest {

using oculon::TargetHighlight;
using oculon::TracksDisplaySettingsQml;
using orvexcore::DeviceUnitType;
using orvexcore::ObjectClass;
using orvexcore::PriorityMode;

class TracksDisplaySettingsTest : public ::testing::Test
{
protected:
    oculon::TargetDisplaySettings record;
    std::map<DeviceUnitType::Value, bool> units {{DeviceUnitType::RADAR, true}, {DeviceUnitType::CAMERA, false}};
    std::map<ObjectClass::Value, bool> classes {{ObjectClass::DRONE, true}};
    TracksDisplaySettingsQml adapter {&record, &units, &classes};
};

TEST_F(TracksDisplaySettingsTest, PropertiesAnnounceChangesOnly)
{
    QSignalSpy counts(&adapter, &TracksDisplaySettingsQml::priorityCountChanged);
    QSignalSpy modes(&adapter, &TracksDisplaySettingsQml::priorityModeChanged);
    QSignalSpy tracks(&adapter, &TracksDisplaySettingsQml::trackHighlightChanged);
    QSignalSpy infos(&adapter, &TracksDisplaySettingsQml::infoHighlightChanged);
    int seenInSignal = 0;
    QObject::connect(&adapter, &TracksDisplaySettingsQml::priorityCountChanged,
                     [&] { seenInSignal = record.priorityCount; });

    adapter.setPriorityCount(record.priorityCount);
    EXPECT_EQ(counts.size(), 0);
    adapter.setPriorityCount(-3);
    ASSERT_EQ(counts.size(), 1);
    EXPECT_EQ(counts[0][0].toInt(), -3);
    EXPECT_EQ(seenInSignal, -3);

    adapter.setPriorityMode(PriorityMode::COUNT);
    adapter.setPriorityMode(PriorityMode::COUNT);
    EXPECT_EQ(modes.size(), 1);
    EXPECT_EQ(record.priorityMode, PriorityMode::COUNT);

    adapter.setTrackHighlight(TargetHighlight::Value(1));
    EXPECT_EQ(tracks.size(), 1);
    EXPECT_EQ(infos.size(), 0);
    EXPECT_EQ(record.infoHighlight, TargetHighlight::NONE);
    EXPECT_EQ(adapter.property("trackHighlight").toInt(), 1);
}

TEST_F(TracksDisplaySettingsTest, VisibilityMaps)
{
    QSignalSpy unitChanges(&adapter, &TracksDisplaySettingsQml::deviceUnitTypeChanged);
    QSignalSpy classChanges(&adapter, &TracksDisplaySettingsQml::objectClassChanged);

    adapter.setVisibleForDeviceUnitType(DeviceUnitType::RADAR, true);
    EXPECT_EQ(unitChanges.size(), 1);
    EXPECT_FALSE(adapter.visibleForDeviceUnitType(DeviceUnitType::COMBINER));
    EXPECT_EQ(units.count(DeviceUnitType::COMBINER), 1u);

    EXPECT_FALSE(adapter.visibleForObjectClass(ObjectClass::TREE));
    EXPECT_EQ(classes.at(ObjectClass::TREE), false);
    adapter.setVisibleForObjectClass(ObjectClass::HUMAN, true);
    EXPECT_TRUE(classes.at(ObjectClass::HUMAN));
    EXPECT_EQ(classChanges.size(), 1);

    // Another adapter over other records stays apart.
    oculon::TargetDisplaySettings otherRecord;
    std::map<DeviceUnitType::Value, bool> otherUnits;
    std::map<ObjectClass::Value, bool> otherClasses;
    TracksDisplaySettingsQml other {&otherRecord, &otherUnits, &otherClasses};
    QSignalSpy otherCounts(&other, &TracksDisplaySettingsQml::priorityCountChanged);
    adapter.setPriorityCount(7);
    EXPECT_EQ(otherRecord.priorityCount, 1);
    EXPECT_EQ(otherCounts.size(), 0);
}

} // namespace zelttest
