// The sector and zone models over a work zone record of the test's own.
#include "../radar/SignalLog.h"

#include <LogCapture.h>

#include <frontend/devices/SectorModel.h>
#include <frontend/devices/ZoneModel.h>

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

namespace zelttest {

using appkit::logger::SeverityLevel;

namespace {

/// Every role of every row, as "row:value,value,...".
QStringList rows(const QAbstractItemModel& model, const QList<int>& roles)
{
    QStringList result;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList values;
        for (int role : roles)
            values << show(model.data(model.index(row, 0), role));
        result << QString::number(row) + ":" + values.join(',');
    }
    return result;
}

} // namespace

TEST(SectorModel, RowsFollowTheDeviceTypeAndTheStartSector)
{
    oculon::RadarWorkzone workzone(DeviceType::SECTORS_180, Sector::SECTOR_4);
    SectorModel model(workzone, Model::TQ_210, nullptr);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.roleNames(),
              (QHash<int, QByteArray> {{0, "sectorSelected"}, {1, "sectorNumber"}, {2, "isStartSector"}}));
    EXPECT_EQ(rows(model, {0, 1, 2}),
              QStringList({"0:true,2,false", "1:false,3,false", "2:false,4,false", "3:false,5,false", "4:true,0,true",
                           "5:true,1,false"}));
    EXPECT_EQ(show(model.data(model.index(0), 3)), "undefined");
    EXPECT_EQ(model.rowCount(), 6);
    EXPECT_EQ(model.rowCount(model.index(1)), 0) << "a list's rows have no children";

    // Writes store in the record at once and announce every row, also when nothing changes.
    SignalLog log(&model);
    model.setDeviceType(DeviceType::SECTORS_180);
    model.setStartSector(Sector::SECTOR_1);
    model.setStartSector(Sector::SECTOR_1);
    EXPECT_EQ(log.take(),
              QStringList({"deviceType=1", "minRange=1", "maxRange=700", "dataChanged 0 5", "startSector=1",
                           "dataChanged 0 5", "startSector=1", "dataChanged 0 5"}));
    EXPECT_EQ(workzone.startSector, Sector::SECTOR_1);
    model.setDeviceType(DeviceType::SECTORS_360);
    EXPECT_EQ(rows(model, {0}), QStringList({"0:true", "1:true", "2:true", "3:true", "4:true", "5:true"}));

    // The owner replaces the record: a reset, and no property signal.
    log.take();
    workzone = oculon::RadarWorkzone(DeviceType::SECTORS_60, Sector::SECTOR_5);
    model.forcedUpdate();
    EXPECT_EQ(log.take(), QStringList({"modelReset"}));
    EXPECT_EQ(model.startSector(), Sector::SECTOR_5);
    EXPECT_EQ(model.maxRange(), 700);

    // A model without limits of its own: each read logs and answers the fallbacks.
    LogCapture capture;
    SectorModel unknown(workzone, Model::UNKNOWN, nullptr);
    EXPECT_EQ(unknown.minRange(), 1);
    EXPECT_EQ(unknown.maxRange(), 500);
    EXPECT_EQ(capture.messages(SeverityLevel::Error).size(), 2u);
}

TEST(ZoneModel, TheCurrentZoneMovesRowByRowAndStaysInRange)
{
    oculon::RadarWorkzone workzone(DeviceType::SECTORS_360, Sector::SECTOR_0);
    ZoneModel model(workzone, nullptr);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.rowCount(), 24);
    EXPECT_EQ(model.rowCount(model.index(3)), 0);
    EXPECT_EQ(model.roleNames().value(257), "zoneEnabled");
    EXPECT_EQ(model.roleNames().value(265), "altitudeBlank");
    EXPECT_EQ(show(model.data(model.index(0), Qt::DisplayRole)), "undefined");
    SignalLog log(&model);

    model.setCurrentSector(0);
    EXPECT_TRUE(log.take().isEmpty());
    model.setCurrentSector(1);
    log.take();
    model.setCurrentZone(2);
    EXPECT_EQ(log.take(), QStringList({"dataChanged 4 4", "dataChanged 6 6", "currentSector=1", "currentZone=2"}));

    // Selecting a row through the model, whatever the value written.
    EXPECT_TRUE(model.setData(model.index(9), false, ZoneModel::SelectedRole));
    EXPECT_EQ(
        log.take(),
        QStringList({"dataChanged 6 6", "dataChanged 9 9", "currentSector=2", "currentZone=1", "dataChanged 9 9"}));
    EXPECT_TRUE(model.setData(model.index(9), true, ZoneModel::SelectedRole));
    EXPECT_EQ(log.take(), QStringList({"dataChanged 9 9"}));
    EXPECT_FALSE(model.setData(model.index(9), true, ZoneModel::InEnabledSectorRole));
    EXPECT_FALSE(model.setData(model.index(9), true, 300));
    EXPECT_TRUE(log.take().isEmpty());

    // A current zone outside six sectors of four zones is refused, once logged each.
    LogCapture capture;
    model.setCurrentSector(7);
    model.setCurrentZone(4);
    model.setCurrentSector(-1);
    EXPECT_TRUE(log.take().isEmpty());
    EXPECT_EQ(capture.messages(SeverityLevel::Warning).size(), 3u);
    EXPECT_EQ(model.currentSector(), 2);
    EXPECT_EQ(model.currentZone(), 1);
    EXPECT_FALSE(model.modelIndex(6, 0).isValid());
    EXPECT_FALSE(model.modelIndex(0, 4).isValid());
    EXPECT_EQ(model.modelIndex(5, 3).row(), 23);
}

TEST(ZoneModel, ValuesAreStoredAsGivenAndAnnouncedAlways)
{
    oculon::RadarWorkzone workzone(DeviceType::SECTORS_120, Sector::SECTOR_5);
    ZoneModel model(workzone, nullptr);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    SignalLog log(&model);
    model.setCurrentZone(1u, 3u);
    log.take();

    model.setMaxRadius(499.9);
    model.setMaxRadius(499.9);
    model.setEnabled(true);
    EXPECT_EQ(log.take(), QStringList({"dataChanged 7 7", "dataChanged 7 7", "dataChanged 7 7"}));
    EXPECT_EQ(workzone.sectors[1].zones[3].radiusMax, 499.9);
    EXPECT_EQ(model.maximalRange(), 499);
    EXPECT_TRUE(model.setData(model.index(2), "north", ZoneModel::MinAzimuthRole));
    EXPECT_EQ(workzone.sectors[0].zones[2].azimuthMin, 0.0);
    EXPECT_EQ(log.take(), QStringList({"dataChanged 2 2"}));
    EXPECT_EQ(show(model.data(model.index(7), ZoneModel::InEnabledSectorRole)), "false");
    EXPECT_EQ(show(model.data(model.index(20), ZoneModel::InEnabledSectorRole)), "true");
    EXPECT_EQ(model.enabledSectors(), QVariantList({5, 0}));

    // Only positive radii count; the largest is truncated.
    workzone.sectors[1].zones[3].radiusMax = -3;
    EXPECT_EQ(model.maximalRange(), 0);

    // Default zones of an unknown model: every zone zero and disabled; the current zone stays.
    model.setDefaultZones(Model::UNKNOWN);
    EXPECT_EQ(log.take(), QStringList({"modelReset"}));
    for (const auto& sector : workzone.sectors) {
        for (const auto& zone : sector.zones)
            EXPECT_EQ(zone, oculon::RadarWorkzone::ZoneData());
    }
    EXPECT_EQ(model.currentSector(), 1);
    EXPECT_EQ(model.currentZone(), 3);
    model.setDefaultZones(Model::TQ_210);
    EXPECT_EQ(workzone.sectors[4].zones, oculon::RadarWorkzone::defaultZones(Model::TQ_210, DeviceType::SECTORS_120));
}

} // namespace zelttest
