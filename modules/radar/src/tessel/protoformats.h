#ifndef PROTOFORMATS_H
#define PROTOFORMATS_H

// Wire records of the radar unit's control registers.
//
// The status records below are a wire format shared with the client, which carries them as
// their raw bytes: packed, little-endian, fixed sizes. Everything a record needs is inline here,
// so a program may include this header without linking the library; only the meta-object of
// SignalParams and the text tables live in the library.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtGlobal>

#include <cmath>
#include <limits>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the radar records are stored little-endian");

namespace ProtoFormats {

namespace SignalParams {

Q_NAMESPACE

enum Mode
{
    OffMode = 0,
    OnMode = 1,
    ProbeMode = 2,
    ImitationMode = 3,
    ScanMode = 4,
    FailMode = 255
};
Q_ENUM_NS(Mode)

// The radar's internal units.
constexpr qreal vStrobe = 0.168;
constexpr qint16 vStrobesAbsMin = 3;
constexpr qreal rStrobe = 4.5;
constexpr qreal rShift = 14.0;
constexpr quint16 rStrobesMin = 1;
constexpr quint16 rStrobesMax = 508;
constexpr qreal angFpgaUnit = 0.5;
constexpr qint16 angFpgaUnitMin = -6000;
constexpr qint16 angFpgaUnitMax = 6000;
constexpr qint16 etaFpgaUnitMin = -64;
constexpr qint16 etaFpgaUnitMax = 64;
constexpr qint16 thetaFpgaUnitMax = 90;
constexpr quint16 ampFpgaUnitMin = 10;
constexpr quint8 sectorType360 = 0;
constexpr quint8 sectorType60 = 3;

/// Range in metres to range strobes, rounded to the nearest strobe; 0 below strobe 0 (and for
/// NaN), the type's largest value for a range past it.
inline quint16 r_to_strobes(qreal r)
{
    if (!(r >= rShift))
        return 0;
    const qreal strobes = (r - rShift) / rStrobe + 0.5;
    // Converting a number the target cannot hold is undefined, so it saturates instead.
    if (strobes >= 65536.0)
        return std::numeric_limits<quint16>::max();
    return static_cast<quint16>(strobes);
}

/// Degrees to 0.5-degree units, rounding half away from zero; 0 for NaN, the type's limits for
/// angles past them.
inline qint16 ang_to_fpgaUnits(qreal ang)
{
    if (std::isnan(ang))
        return 0;
    const qreal units = 2.0 * ang + (ang >= 0 ? 0.5 : -0.5);
    if (units >= 32768.0)
        return std::numeric_limits<qint16>::max();
    if (units <= -32769.0)
        return std::numeric_limits<qint16>::min();
    return static_cast<qint16>(units);
}

/// Bit of a visible zone in a zone mask: zone 0 is bit 15; no bit for a zone outside 0 to 15.
inline quint16 getZoneMask(int zone)
{
    if (zone < 0 || zone > 15)
        return 0;
    return static_cast<quint16>(0x8000u >> zone);
}

#pragma pack(push, 1)

struct HwStatus
{
    quint8 trmOk = 0;
    quint8 arcvOk = 0;
    quint8 jammerNorm = 0;
    quint8 drcvOk = 0;
    quint8 sectorType = 0;
    quint8 startSector = 0;
    quint8 freqCode = 0;
    quint8 trmOn = 0;
    quint8 antOkSec[6] = {};
    quint8 jammerNormSec[6] = {};

    /// Decodes the three hardware status registers, each low byte first. Fewer than six bytes
    /// leave the record as it was; bytes after the sixth are ignored.
    void fromByteArray(const QByteArray& ba)
    {
        if (ba.size() < 6)
            return;
        const auto word = [&ba](int index) {
            return static_cast<quint16>(static_cast<quint8>(ba.at(2 * index))
                                        | (static_cast<quint8>(ba.at(2 * index + 1)) << 8));
        };
        const quint16 w0 = word(0);
        const quint16 w1 = word(1);
        const quint16 w2 = word(2);
        trmOk = w0 & 1;
        arcvOk = (w0 >> 1) & 1;
        jammerNorm = (w0 >> 2) & 1;
        drcvOk = (w0 >> 3) & 1;
        sectorType = (w0 >> 4) & 3;
        startSector = (w0 >> 6) & 7;
        freqCode = (w0 >> 11) & 15;
        trmOn = (w0 >> 15) & 1;
        // Sectors 0 to 2 are reported in the third register, sectors 3 to 5 in the second.
        for (int k = 0; k < 3; ++k) {
            antOkSec[k] = (w2 >> (4 * k)) & 15;
            antOkSec[k + 3] = (w1 >> (4 * k)) & 15;
            jammerNormSec[k] = (w2 >> (12 + k)) & 1;
            jammerNormSec[k + 3] = (w1 >> (12 + k)) & 1;
        }
    }
};

struct DeviceStatus
{
    bool transmitterOk = false;
    bool receiverOk = false;
    bool antennaOk = false;
    bool trajectoriesPresence = false;
    bool clutterLevelOk = false;
    bool jammerLevelOk = false;
    quint8 workMode = 0;
    bool hasEmission = false;
    bool analogReceiverOk = false;
    bool digitalReceiverOk = false;
    bool cpuLoadOk = false;
    quint8 freqCode = 0;
    bool sectorAntennaOk[6] = {};
    bool sectorJammerLevelOk[6] = {};

    /// Decodes the first device status register; touches only the fields it carries.
    void fromUInt16Part1(quint16 val)
    {
        transmitterOk = val & 1;
        receiverOk = (val >> 1) & 1;
        antennaOk = (val >> 2) & 1;
        trajectoriesPresence = (val >> 3) & 1;
        clutterLevelOk = (val >> 4) & 1;
        jammerLevelOk = (val >> 5) & 1;
        workMode = (val >> 6) & 3;
        hasEmission = (val >> 8) & 1;
        analogReceiverOk = (val >> 9) & 1;
        digitalReceiverOk = (val >> 10) & 1;
        cpuLoadOk = (val >> 11) & 1;
        freqCode = (val >> 12) & 15;
    }

    /// Decodes the second device status register: the per-sector flags.
    void fromUInt16Part2(quint16 val)
    {
        for (int k = 0; k < 6; ++k) {
            sectorAntennaOk[k] = (val >> k) & 1;
            sectorJammerLevelOk[k] = (val >> (8 + k)) & 1;
        }
    }
};

/// The device type as the operator sets it.
struct DeviceType
{
    quint8 sectorType = 0;
    quint8 startSector = 0;

    quint8 toUInt8() const { return static_cast<quint8>((sectorType & 3) | ((startSector & 7) << 2)); }
};

/// The device type as the unit reports it.
struct FullDeviceType
{
    quint8 sectorType = 0;
    quint16 rangeStr = 0;
    quint8 startSector = 0;
    quint8 powerCode = 0;

    void fromUInt16(quint16 val)
    {
        sectorType = val & 3;
        rangeStr = (val >> 2) & 0x1FF;
        startSector = (val >> 11) & 7;
        // The register's documented layout leaves the power code's bits open; the top nibble
        // is taken, which overlaps the start sector's upper bits.
        powerCode = static_cast<quint8>(val >> 12);
    }
};

#pragma pack(pop)

static_assert(sizeof(bool) == 1, "device status flags are one byte each");
static_assert(sizeof(HwStatus) == 20, "hardware status is a 20-byte wire record");
static_assert(sizeof(DeviceStatus) == 24, "device status is a 24-byte wire record");

} // namespace SignalParams

#pragma pack(push, 1)

/// Clutter level and adaptive threshold status of every zone, [sector][zone].
struct AllZonesClutterLevel
{
    qint32 level[6][4] = {};
    qint32 athrStatus[6][4] = {};
};

/// Whether each sector's rain filter is in force.
struct AllZonesRfilterStatus
{
    bool active[6] = {};
};

/// Constant detection thresholds in raw register units.
struct ConstThresholds
{
    quint16 amp = 0;
    quint16 vel = 0;
};

#pragma pack(pop)

static_assert(sizeof(AllZonesClutterLevel) == 192, "clutter levels are a 192-byte wire record");

namespace CtrlRegisters {

constexpr quint16 fpgaCtrlBank0 = 0;
constexpr quint16 softCtrlBank = 4;

constexpr quint16 deviceTypeAddr = 0x0000;
constexpr quint16 vzonesStartAddr = 0x0100;
constexpr quint16 modeRegAddr = 0x0200;
constexpr quint16 commandRegAddr = 0x0300;
constexpr quint16 bmpDataStartAddr = 0x0500;
constexpr quint16 bmpReadStartAddr = 0x0600;
constexpr quint16 temperatureAddr = 0x0700;
constexpr quint16 jammerLevelAddr = 0x0800;
constexpr quint16 deviceStatusStartAddr = 0x0900;
constexpr quint16 hwStatusStartAddr = 0x0A00;
constexpr quint16 cpuLoadAddr = 0x0C00;
constexpr quint16 rfilterDataStartAddr = 0x1100;
constexpr quint16 fullDeviceTypeStartAddr = 0x1400;
constexpr quint16 hThrStartAddr = 0x1500;
constexpr quint16 hfilterEnableAddr = 0x1A00;
constexpr quint16 freqLetterRegAddr = 0x2000;
constexpr quint16 sensivityRegAddr = 0x2100;
constexpr quint16 helperCodeRegAddr = 0x2300;
constexpr quint16 extrapolTimeAddr = 0x2400;
constexpr quint16 manThresholdRegAddr = 0x3200;
constexpr quint16 deviceTypeCtrlAddr = 0x3800;
constexpr quint16 constThresholdsStartAddr = 0x3A00;
constexpr quint16 clutterStartAddr = 0x4200;
constexpr quint16 athrStatusStartAddr = 0x4300;
constexpr quint16 flashCtrlAddr = 0x6400;
constexpr quint16 deviceIdStartAddr = 0x7A00;
constexpr quint16 fwAppVersionStartAddr = 0x7C00;
constexpr quint16 fwFpgaVersionStartAddr = 0x7D00;

constexpr quint32 nFreqLetters = 16;
constexpr quint16 nSensCodes = 5;

/// Carrier frequency of each frequency letter, in MHz.
extern const QString freqLetterStrings[nFreqLetters];
/// Text of each sensitivity code.
extern const QString sensitivityStrings[nSensCodes];
/// Covered arc of each sector type code.
extern const QString sectorTypeText[4];

} // namespace CtrlRegisters

} // namespace ProtoFormats

#endif // PROTOFORMATS_H
