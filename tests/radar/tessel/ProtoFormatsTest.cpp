#include <protoformats.h>

#include <QDebug>
#include <QMetaEnum>

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>

using namespace ProtoFormats;
using namespace ProtoFormats::SignalParams;

// The layouts are shared with the client byte for byte.
static_assert(offsetof(HwStatus, antOkSec) == 8 && offsetof(HwStatus, jammerNormSec) == 14);
static_assert(offsetof(DeviceStatus, workMode) == 6 && offsetof(DeviceStatus, freqCode) == 11);
static_assert(offsetof(DeviceStatus, sectorAntennaOk) == 12 && offsetof(DeviceStatus, sectorJammerLevelOk) == 18);
static_assert(offsetof(AllZonesClutterLevel, athrStatus) == 96);

TEST(RadarProtoFormats, HardwareStatusTakesSectorsZeroToTwoFromTheThirdWord)
{
    HwStatus status;
    status.fromByteArray(QByteArray::fromHex("018021436507"));
    EXPECT_EQ(status.trmOk, 1);
    EXPECT_EQ(status.trmOn, 1);
    EXPECT_EQ(status.arcvOk + status.jammerNorm + status.drcvOk + status.sectorType + status.startSector
                  + status.freqCode,
              0);
    const quint8 antennas[6] = {5, 6, 7, 1, 2, 3};
    const quint8 jammers[6] = {0, 0, 0, 0, 0, 1};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(status.antOkSec[k], antennas[k]) << k;
        EXPECT_EQ(status.jammerNormSec[k], jammers[k]) << k;
    }
}

TEST(RadarProtoFormats, HardwareStatusFirstWordFields)
{
    HwStatus status;
    // W0 = 0b0 0110 00 101 10 1010: freq 6, start sector 5, sector type 2, drcv 1, arcv 1.
    const quint16 w0 = (6 << 11) | (5 << 6) | (2 << 4) | 0b1010;
    status.fromByteArray(QByteArray::fromHex(QByteArray::number(w0 & 0xFF, 16).rightJustified(2, '0')
                                             + QByteArray::number(w0 >> 8, 16).rightJustified(2, '0')
                                             + "00000000ff"));
    EXPECT_EQ(status.trmOk, 0);
    EXPECT_EQ(status.arcvOk, 1);
    EXPECT_EQ(status.jammerNorm, 0);
    EXPECT_EQ(status.drcvOk, 1);
    EXPECT_EQ(status.sectorType, 2);
    EXPECT_EQ(status.startSector, 5);
    EXPECT_EQ(status.freqCode, 6);
    EXPECT_EQ(status.trmOn, 0);
}

TEST(RadarProtoFormats, ShortHardwareStatusLeavesTheRecordAlone)
{
    HwStatus status;
    status.freqCode = 9;
    status.antOkSec[4] = 3;
    status.fromByteArray(QByteArray::fromHex("ffffffffff"));
    EXPECT_EQ(status.freqCode, 9);
    EXPECT_EQ(status.antOkSec[4], 3);
    EXPECT_EQ(status.trmOk, 0);
}

TEST(RadarProtoFormats, DeviceStatusRegisters)
{
    DeviceStatus status;
    status.fromUInt16Part1(0xFFFF);
    EXPECT_EQ(status.workMode, 3);
    EXPECT_EQ(status.freqCode, 15);
    for (bool flag : {status.transmitterOk, status.receiverOk, status.antennaOk, status.trajectoriesPresence,
                      status.clutterLevelOk, status.jammerLevelOk, status.hasEmission, status.analogReceiverOk,
                      status.digitalReceiverOk, status.cpuLoadOk})
        EXPECT_TRUE(flag);
    for (int k = 0; k < 6; ++k)
        EXPECT_FALSE(status.sectorAntennaOk[k] || status.sectorJammerLevelOk[k]) << "part 1 touched sector " << k;

    status.fromUInt16Part2(0x3F3F);
    for (int k = 0; k < 6; ++k)
        EXPECT_TRUE(status.sectorAntennaOk[k] && status.sectorJammerLevelOk[k]) << k;
    EXPECT_EQ(status.workMode, 3) << "part 2 touched a part 1 field";

    status.fromUInt16Part2(0xC0C0 | (1 << 2) | (1 << 13));
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(status.sectorAntennaOk[k], k == 2) << k;
        EXPECT_EQ(status.sectorJammerLevelOk[k], k == 5) << k;
    }

    status.fromUInt16Part1(0x0040 | 0x2000);
    EXPECT_EQ(status.workMode, 1);
    EXPECT_EQ(status.freqCode, 2);
    EXPECT_FALSE(status.transmitterOk);
}

TEST(RadarProtoFormats, DeviceTypePacking)
{
    DeviceType type;
    type.sectorType = 3;
    type.startSector = 5;
    EXPECT_EQ(type.toUInt8(), 0x17);
    type.startSector = 9;
    type.sectorType = 6;
    EXPECT_EQ(type.toUInt8(), (2 | (1 << 2)));
}

TEST(RadarProtoFormats, FullDeviceTypeRegister)
{
    FullDeviceType type;
    type.fromUInt16(static_cast<quint16>(2 | (400 << 2) | (3 << 11)));
    EXPECT_EQ(type.sectorType, 2);
    EXPECT_EQ(type.rangeStr, 400);
    EXPECT_EQ(type.startSector, 3);
    // The power code is the top nibble, so start sector 3 shows in it as 1.
    EXPECT_EQ(type.powerCode, 1);
    type.fromUInt16(0xF000);
    EXPECT_EQ(type.powerCode, 15);
    EXPECT_EQ(type.startSector, 6);
}

TEST(RadarProtoFormats, UnitConversions)
{
    EXPECT_EQ(r_to_strobes(-5.0), 0);
    EXPECT_EQ(r_to_strobes(13.99), 0);
    EXPECT_EQ(r_to_strobes(14.0), 0);
    EXPECT_EQ(r_to_strobes(16.24), 0);
    EXPECT_EQ(r_to_strobes(16.25), 1);
    EXPECT_EQ(r_to_strobes(2300.0), 508);

    EXPECT_EQ(ang_to_fpgaUnits(-0.25), -1);
    EXPECT_EQ(ang_to_fpgaUnits(0.25), 1);
    EXPECT_EQ(ang_to_fpgaUnits(0.0), 0);
    EXPECT_EQ(ang_to_fpgaUnits(-0.2), 0);
    EXPECT_EQ(ang_to_fpgaUnits(30.1), 60);
    EXPECT_EQ(ang_to_fpgaUnits(-3000.0), -6000);

    EXPECT_EQ(getZoneMask(0), 0x8000);
    EXPECT_EQ(getZoneMask(3), 0x1000);
    EXPECT_EQ(getZoneMask(15), 0x0001);
}

// Values that no register holds (a range typed in kilometres, a NaN, a zone past the mask) must
// give a defined number instead of an out-of-range conversion or shift.
TEST(RadarProtoFormats, UnitConversionsOutsideTheRegisters)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(r_to_strobes(1.0e6), 65535);
    EXPECT_EQ(r_to_strobes(1.0e300), 65535);
    EXPECT_EQ(r_to_strobes(nan), 0);

    EXPECT_EQ(ang_to_fpgaUnits(1.0e6), 32767);
    EXPECT_EQ(ang_to_fpgaUnits(-1.0e6), -32768);
    EXPECT_EQ(ang_to_fpgaUnits(nan), 0);

    for (const int zone : {-1, 16, 31, 32, 64})
        EXPECT_EQ(getZoneMask(zone), 0) << zone;
}

TEST(RadarProtoFormats, RecordSizes)
{
    EXPECT_EQ(sizeof(HwStatus), 20u);
    EXPECT_EQ(sizeof(DeviceStatus), 24u);
    EXPECT_EQ(sizeof(AllZonesClutterLevel), 192u);
    EXPECT_EQ(sizeof(ConstThresholds), 4u);
    EXPECT_EQ(sizeof(AllZonesRfilterStatus), 6u);
}

TEST(RadarProtoFormats, ModeIsARegisteredEnumeration)
{
    EXPECT_STREQ(SignalParams::staticMetaObject.className(), "ProtoFormats::SignalParams");
    const QMetaEnum mode = QMetaEnum::fromType<Mode>();
    EXPECT_STREQ(mode.name(), "Mode");
    EXPECT_FALSE(mode.isFlag());
    EXPECT_STREQ(mode.valueToKey(FailMode), "FailMode");
    EXPECT_EQ(mode.keyToValue("ScanMode"), 4);

    QString text;
    QDebug(&text) << ImitationMode;
    EXPECT_TRUE(text.contains(QStringLiteral("ImitationMode"))) << text.toStdString();
}

TEST(RadarProtoFormats, RegisterTexts)
{
    using namespace CtrlRegisters;
    for (quint32 k = 0; k < nFreqLetters; ++k)
        EXPECT_EQ(freqLetterStrings[k], QString::number(5640 + 18 * k)) << k;
    EXPECT_EQ(sensitivityStrings[4], QStringLiteral("Manual"));
    EXPECT_EQ(sensitivityStrings[1], QStringLiteral("+1"));
    EXPECT_EQ(sectorTypeText[2], QStringLiteral("120"));
    EXPECT_EQ(constThresholdsStartAddr, 0x3A00);
    EXPECT_EQ(softCtrlBank, 4);
}
