#ifndef PROTOFORMATS_H
#define PROTOFORMATS_H

// Wire formats of the radar unit: its control registers, the debug packets of its Ethernet link,
// the state frames of its RS-485 link, its target records and the conversions between its codes
// and physical units.
//
// The status records below are a wire format shared with the client, which carries them as
// their raw bytes: packed, little-endian, fixed sizes. Everything a status record needs is inline
// here, so a program may include this header without linking the library as long as it calls
// none of the out-of-line functions further down.

#include <QByteArray>
#include <QColor>
#include <QDebug>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointF>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <cmath>
#include <cstring>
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

#pragma pack(push, 1)

/// The 8-byte header of every debug packet of the Ethernet link.
struct DbgPacketHeader
{
    quint16 len = 0; ///< payload bytes after the header
    quint8 type = 0;
    quint8 recipient = 0;
    quint8 sender = 0;
    quint8 tag = 0;
    quint16 crc16 = 0; ///< CRC-16/MODBUS of bytes 0 to 5
};

/// The header of a signal or state packet's payload (packet bytes 8 to 21).
struct SignalHeader
{
    quint16 timeLo = 0;
    quint16 timeHi = 0;
    quint16 scid = 0;
    quint16 mode = 0;
    quint16 status = 0;
    quint16 sector = 0;
    quint16 nItems = 0;

    quint32 getTime() const { return (quint32(timeHi) << 16) | timeLo; }
    void setTime(quint32 time)
    {
        timeLo = static_cast<quint16>(time & 0xFFFF);
        timeHi = static_cast<quint16>(time >> 16);
    }
};

#pragma pack(pop)

static_assert(sizeof(DbgPacketHeader) == 8, "the debug packet header is 8 bytes");
static_assert(sizeof(SignalHeader) == 14, "the signal header is 14 bytes");

/// One register access item of the register views.
struct RegAccessItem
{
    quint32 address = 0; ///< bank in the upper 16 bits, register address in the lower 16
    quint16 data = 0;
    int access = 0;
    QString description;
};

QDebug operator<<(QDebug dbg, const DbgPacketHeader& header);
QDebug operator<<(QDebug dbg, const RegAccessItem& item);

namespace DbgPacket {

constexpr quint8 serverDefault = 10; ///< node number of the radar unit
constexpr quint8 clientDefault = 0;  ///< node number of this library
constexpr quint16 lenMax = 65528;    ///< largest payload, so that a packet is at most 65536 bytes
constexpr int headerSize = 8;
constexpr int signalHeaderEnd = 22; ///< offset of the first record of a signal packet

enum MessageType
{
    CmdEchoType = 255,
    RspEchoType = 254,
    CmdRandWriteType = 253,
    CmdRandReadType = 252,
    RspRandReadType = 251,
    CmdBlockWriteType = 250,
    CmdBlockReadType = 249,
    RspBlockReadType = 248,
    CmdPeriodReadType = 245,
    RspPeriodReadType = 244,
    CmdState3DImitType = 161,
    RspState3DType = 160,
    RspOutTracks3DType = 158,
    RspTracks3DType = 156,
    RspSamples3DType = 154,
    CmdMarks3DImitType = 151,
    CmdStateImitType = 141,
    RspStateType = 140,
    RspOutTracksOutType = 138,
    RspTracksOutType = 136,
    RspSamplesOutType = 134,
    CmdMarks2Imit2Type = 131,
    RspMarks3DType = 16,
    RspMarks2Type = 14
};

/// One register address and data pair, 4 bytes on the wire.
struct Addr16Data16
{
    Addr16Data16(quint16 address = 0, quint16 data = 0)
        : address(address)
        , data(data)
    {
    }
    bool operator==(const Addr16Data16& other) const { return address == other.address && data == other.data; }

    quint16 address;
    quint16 data;
};

} // namespace DbgPacket
} // namespace ProtoFormats

// A register pair is two words: lists of them hold the pairs in place, one allocation per list
// rather than one per pair.
Q_DECLARE_TYPEINFO(ProtoFormats::DbgPacket::Addr16Data16, Q_PRIMITIVE_TYPE);

namespace ProtoFormats {
namespace DbgPacket {

/// CRC-16/MODBUS of the first \a len bytes of \a buf; 0xFFFF for no bytes.
quint16 crc16(const char* buf, quint16 len);

/// A register write (\a write set) or read command; only the header's type is set.
QByteArray createCmdRandAccess(quint16 bank, const QList<Addr16Data16>& adList, bool write);
/// The test packet (type 131) with the register command layout; \a write changes nothing.
QByteArray createTestPacket(quint16 bank, const QList<Addr16Data16>& adList, bool write);
/// Parses a whole register read response; appends its pairs to \a adList. False, without a
/// message, for another type; false with a critical line for a malformed or cut response.
bool parseRspRandAccess(const QByteArray& packet, quint16& bank, QList<Addr16Data16>& adList);

/// Size of one record of a signal packet of \a type; 0 for a type that carries none.
int signalItemSize(quint8 type);

/// Checks a whole signal packet of records of \a itemSize bytes and reads its signal header.
/// Refuses, with a critical line, a packet that is not exactly 22 + nItems × itemSize bytes.
bool readSignalHeader(const QByteArray& packet, int itemSize, SignalHeader& header);

/// Reads a signal packet's header and its records into \a items (replacing their content).
template<typename Record>
bool readSignalPacket(const QByteArray& packet, SignalHeader& header, QVector<Record>& items)
{
    if (!readSignalHeader(packet, int(sizeof(Record)), header))
        return false;
    items.resize(header.nItems);
    if (header.nItems > 0)
        std::memcpy(static_cast<void*>(items.data()), packet.constData() + signalHeaderEnd,
                    std::size_t(header.nItems) * sizeof(Record));
    return true;
}

} // namespace DbgPacket

// ---------------------------------------------------------------------------------------------
// Target records of the signal packets.

/// Doppler strobes of a mark's velocity word: its low 10 bits in two's complement; with \a alias,
/// the other alias one Doppler period (1024 strobes) away.
inline qint16 dopplerStrobes(quint16 v, bool alias)
{
    const int raw = v & 0x3FF;
    int strobes = (raw & 0x200) ? raw - 1024 : raw;
    if (alias)
        strobes += strobes >= 0 ? -1024 : 1024;
    return static_cast<qint16>(strobes);
}

#pragma pack(push, 1)

/// A three-dimensional mark.
struct Mark3D
{
    quint16 r = 0;   ///< range strobes
    quint16 v = 0;   ///< Doppler (bits 0-9, two's complement) and zone code (bits 12-15)
    quint16 amp = 0; ///< amplitude
    qint8 eta = 0;   ///< lateral angle, 0.5 degree units
    qint8 theta = 0; ///< vertical angle, 0.5 degree units

    qreal r_to_m() const { return r * SignalParams::rStrobe + SignalParams::rShift; }
    quint16 v_raw() const { return v & 0x3FF; }
    qint16 v_to_str(bool alias = false) const { return dopplerStrobes(v, alias); }
    qreal v_to_kmph() const { return v_to_str(false) * SignalParams::vStrobe; }
    qreal v_to_kmph(bool alias) const { return v_to_str(alias) * SignalParams::vStrobe; }
    quint16 zoneCode() const { return v >> 12; }
    qreal eta_to_deg() const { return eta * SignalParams::angFpgaUnit; }
    qreal theta_to_deg() const { return theta * SignalParams::angFpgaUnit; }
    /// Sets the Doppler strobes (kept as 10 bits) and the zone code.
    void setV(qint8 strobes, quint8 zone) { v = static_cast<quint16>((strobes & 0x3FF) | ((zone & 0xF) << 12)); }
    bool isCorrect(bool alias) const
    {
        return r >= SignalParams::rStrobesMin && r <= SignalParams::rStrobesMax
            && eta >= SignalParams::etaFpgaUnitMin && eta <= SignalParams::etaFpgaUnitMax
            && theta <= SignalParams::thetaFpgaUnitMax && std::abs(v_to_str(alias)) >= SignalParams::vStrobesAbsMin
            && amp >= SignalParams::ampFpgaUnitMin;
    }

    /// Local position in sector \a nsec; -1 (outputs untouched) for angle codes or a sector
    /// outside the tables, else 0.
    int to_xy(int nsec, qreal* pX, qreal* pY) const;
    /// Height in metres; -1.0 for angle codes outside the tables.
    qreal to_height() const;
    /// Azimuth relative to the sector's look direction, degrees; -1.0 outside the tables.
    qreal to_local_azimuth() const;
    QString getInfoStr() const;
};

/// A two-dimensional mark.
struct Mark2
{
    quint16 r = 0;
    quint16 v = 0;
    quint16 amp = 0;
    qint16 ang = 0; ///< azimuth, 0.5 degree units

    qreal r_to_m() const { return r * SignalParams::rStrobe + SignalParams::rShift; }
    quint16 v_raw() const { return v & 0x3FF; }
    qint16 v_to_str(bool alias = false) const { return dopplerStrobes(v, alias); }
    qreal v_to_kmph() const { return v_to_str(false) * SignalParams::vStrobe; }
    qreal v_to_kmph(bool alias) const { return v_to_str(alias) * SignalParams::vStrobe; }
    quint16 zoneCode() const { return v >> 12; }
    qreal ang_to_deg() const { return ang * SignalParams::angFpgaUnit; }
    void setV(qint8 strobes, quint8 zone) { v = static_cast<quint16>((strobes & 0x3FF) | ((zone & 0xF) << 12)); }
    /// Amplitude in decibels (20 log10); 0 for amplitude 0.
    qreal ar_to_db() const { return amp > 0 ? 20.0 * std::log10(qreal(amp)) : 0.0; }
    bool isCorrect(bool alias) const
    {
        return r >= SignalParams::rStrobesMin && r <= SignalParams::rStrobesMax
            && ang >= SignalParams::angFpgaUnitMin && ang <= SignalParams::angFpgaUnitMax
            && std::abs(v_to_str(alias)) >= SignalParams::vStrobesAbsMin && amp >= SignalParams::ampFpgaUnitMin;
    }
};

struct Sample3D
{
    float x = 0;
    float y = 0;
    float z = 0;
    float v = 0;
    float amp = 0;

    /// Horizontal range, metres.
    qreal getR() const { return std::sqrt(qreal(x) * x + qreal(y) * y); }
    /// Azimuth in degrees.
    qreal getAzimuth() const;
    /// Sector of the azimuth, or -1.
    int getSector() const;
};

struct SampleOut
{
    float r = 0;
    float v = 0;
    float amp = 0;
    float ang = 0;
    quint32 reserved = 0;
};

class Track3D
{
public:
    struct Data
    {
        float x, y, z;
        float vx, vy, vz;
        float amp;
        quint16 id;
        quint8 rcs;
        quint8 obj_type;
        quint16 zoneCode;
        quint16 revived;
        float vr;
    };
    static constexpr int nObjTypes = 8;

    Track3D() { std::memset(static_cast<void*>(&data), 0, sizeof(data)); }
    /// Takes exactly 40 bytes; any other size gives an all-zero record.
    explicit Track3D(const QByteArray& bytes);

    qreal getDistance() const { return std::sqrt(data.x * data.x + data.y * data.y + data.z * data.z); }
    qreal getRange() const { return std::sqrt(data.x * data.x + data.y * data.y); }
    qreal getHeight() const { return data.z; }
    qreal getAzimuth() const;
    qreal getElevation() const;
    qreal getDoppler() const { return data.vr; }
    qreal getSpeed() const { return std::sqrt(data.vx * data.vx + data.vy * data.vy + data.vz * data.vz); }
    quint8 getObjType() const { return data.obj_type; }
    quint16 getRevived() const { return data.revived; }
    qreal getNQuality() const { return (data.zoneCode & 0x0FFF) / 4096.0; }
    quint8 getNMeasures() const { return static_cast<quint8>(data.revived >> 8); }
    quint16 getId() const { return data.id; }
    qreal getX() const { return data.x; }
    qreal getY() const { return data.y; }
    qreal getVX() const { return data.vx; }
    qreal getVY() const { return data.vy; }
    qreal getVZ() const { return data.vz; }
    qreal getAmplitude() const { return data.amp; }
    quint8 getRcs() const { return data.rcs; }
    QString getInfoStr() const;

    static int getDataSize() { return int(sizeof(Data)); }
    static int getNObjTypes() { return nObjTypes; }

    Data data;
};

class TrackOut
{
public:
    struct Data
    {
        float r;
        float vRad;
        float amp;
        float ang;
        float vTan;
        quint16 id;
        quint8 rcs;
        quint8 obj_type;
        quint16 zoneCode;
        quint16 revived;
        quint32 reserved3;
    };
    static constexpr int nObjTypes = 8;

    TrackOut() { std::memset(static_cast<void*>(&data), 0, sizeof(data)); }
    /// Takes exactly 32 bytes; any other size gives an all-zero record.
    explicit TrackOut(const QByteArray& bytes);

    qreal getR() const { return data.r; }
    qreal getVRad() const { return data.vRad; }
    qreal getAmp() const { return data.amp; }
    qreal getAng() const { return data.ang; }
    quint8 getRcs() const { return data.rcs; }
    quint8 getObjType() const { return data.obj_type; }
    quint16 getZoneCode() const { return data.zoneCode; }
    quint16 getRevived() const { return data.revived; }
    quint8 getNMeasures() const { return static_cast<quint8>(data.revived >> 8); }
    quint16 getId() const { return data.id; }
    qreal getV() const { return std::sqrt(data.vRad * data.vRad + data.vTan * data.vTan); }
    qreal getVAng() const;
    QString getInfoStr() const;

    static int getDataSize() { return int(sizeof(Data)); }
    static int getNObjTypes() { return nObjTypes; }

    Data data;
};

#pragma pack(pop)

static_assert(sizeof(Mark3D) == 8 && sizeof(Mark2) == 8, "marks are 8 bytes");
static_assert(sizeof(Sample3D) == 20 && sizeof(SampleOut) == 20, "samples are 20 bytes");
static_assert(sizeof(Track3D) == 40 && sizeof(TrackOut) == 32, "tracks are 40 and 32 bytes");

/// Object type texts of the tracks, by object type 0 to 7 (untranslated).
extern const char* const objTypesText[8];

/// Sine and cosine of each sector's look direction, 60·k degrees.
extern const float sin_az[6];
extern const float cos_az[6];
/// Antenna geometry of the three-dimensional marks, [65 - |eta|][theta + 110].
extern const float (&z1)[66][201];
extern const float (&z2)[66];
extern const float (&z3)[66][201];

QDebug operator<<(QDebug dbg, const SignalHeader& header);
QDebug operator<<(QDebug dbg, const Mark3D& mark);
QDebug operator<<(QDebug dbg, const Mark2& mark);
QDebug operator<<(QDebug dbg, const Sample3D& sample);
QDebug operator<<(QDebug dbg, const SampleOut& sample);
QDebug operator<<(QDebug dbg, const Track3D& track);
QDebug operator<<(QDebug dbg, const TrackOut& track);

namespace Conversions {

qreal getRange(const QPointF& xy);
qreal getAngle(const QPointF& xy);
QPointF getRangeAngle(const QPointF& xy);
QPointF getXy(qreal range, qreal angle);
QPointF getXy(const QPointF& rangeAngle);
qreal convVelAngle(qreal angle);

} // namespace Conversions

// ---------------------------------------------------------------------------------------------
// Zones on the physical side.

struct ZoneInfo
{
    enum Type
    {
        NoneType = -1,
        WorkType = 0,
        IdleType = 1,
        FullRangeType = 10
    };

    Type type = NoneType;
    bool enabled = false;
    bool sea = false;
    bool alarm = false;
    qreal rMin = 0;
    qreal rMax = 0;
    qreal angRelMin = 0;
    qreal angRelMax = 0;
    qreal altBlank = 0;
    qreal altSwitch = 0;

    bool isPointInside(qreal r, qreal ang) const
    {
        return rMin <= r && r <= rMax && angRelMin <= ang && ang <= angRelMax;
    }
};

struct VisibleZonesInfo
{
    ZoneInfo vzoneInfo[6][4];
};

struct BlankZonesInfo
{
    /// Per sector, the blank cells: (relative angle in whole degrees, range start in metres, a
    /// multiple of 4).
    QVector<QPair<int, quint32>> blankZones[6];

    /// The cell key of a point, or false when the point has none (not a finite number).
    static bool cellKey(qreal r, qreal ang, QPair<int, quint32>& key)
    {
        const qreal angFloor = std::floor(ang);
        const qreal ringFloor = std::floor(r * 0.25);
        if (!(angFloor >= -2147483648.0 && angFloor < 2147483648.0 && ringFloor >= -536870912.0
              && ringFloor < 536870912.0))
            return false;
        key.first = static_cast<int>(angFloor);
        key.second = static_cast<quint32>(static_cast<qint64>(ringFloor) * 4);
        return true;
    }

    /// Whether the cell of range \a r and relative angle \a ang is blank in \a sector; false for
    /// a sector outside 0 to 5.
    bool isPointInBlankZone(int sector, qreal r, qreal ang) const
    {
        QPair<int, quint32> key;
        if (sector < 0 || sector > 5 || !cellKey(r, ang, key))
            return false;
        return blankZones[sector].contains(key);
    }
};

// ---------------------------------------------------------------------------------------------
// RS-485 state frames and W-parameters.

namespace StateFParam {

enum Type
{
    GetStateType = 0,
    ShowStateType = 1,
    SetStateType = 2,
    GetWParamsType = 3,
    ShowWParamsType = 4,
    SetWParamsType = 5
};

constexpr quint8 deviceSign = 65;

#pragma pack(push, 1)
struct Header
{
    quint8 type = 0;
    quint8 len = 0;
};
#pragma pack(pop)

namespace WParamNumber {
constexpr quint8 deviceType = 0;
constexpr quint8 vZones = 1;
constexpr quint8 bmpData = 5;
constexpr quint8 bmpRead = 6;
constexpr quint8 status = 9;
constexpr quint8 hwStatus = 10;
constexpr quint8 cpuLoad = 12;
constexpr quint8 athrData = 13;
constexpr quint8 bufFill = 14;
constexpr quint8 treeParam = 15;
constexpr quint8 reflParam = 16;
constexpr quint8 rfilterData = 17;
constexpr quint8 fullDeviceType = 20;
constexpr quint8 hThr = 21;
constexpr quint8 trackCriteria = 22;
constexpr quint8 freqCode = 32;
constexpr quint8 sensitivity = 33;
constexpr quint8 reflSuppress = 34;
constexpr quint8 helperCode = 35;
constexpr quint8 ampMinSoft = 57;
constexpr quint8 nTracks = 64;
constexpr quint8 clutterLevel = 66;
constexpr quint8 idFull = 122;
constexpr quint8 idState = 123;
constexpr quint8 firmwareAppVer = 124;
constexpr quint8 firmwareFpgaVer = 125;
constexpr quint8 rs485Addr = 128;
constexpr quint8 rs485Baudrate = 129;
constexpr quint8 rs485ErrPercent = 130;
constexpr quint8 rs485RxSeqNum = 131;
} // namespace WParamNumber

/// A numbered W-parameter; its data is empty or within its number's length range.
class WParam
{
public:
    struct Description
    {
        quint8 num = 0;
        int lenMin = 0;
        int lenMax = 0;
        QString name;
    };

    WParam(quint8 num, const QByteArray& value);

    quint8 getNumber() const { return number; }
    int getLen() const { return data.size(); }
    QString getName() const { return getName(number); }
    QByteArray getData() const { return data; }
    QByteArray getDataWithHeader() const;
    void setData(const QByteArray& value);

    static int getLenMin(quint8 paramNum) { return desc[paramNum].lenMin; }
    static int getLenMax(quint8 paramNum) { return desc[paramNum].lenMax; }
    static QString getName(quint8 paramNum) { return desc[paramNum].name; }
    static bool initDescriptions();

    static Description desc[256];
    static bool descReady;

private:
    quint8 number;
    QByteArray data;
};

} // namespace StateFParam

namespace StateFrame {

constexpr quint8 headerSync1 = 144;
constexpr quint8 headerSync2 = 235;
constexpr quint8 lenMin = 8;
constexpr quint8 masterAddr = 0;

#pragma pack(push, 1)
struct Header
{
    quint8 sync1 = 0;
    quint8 sync2 = 0;
    quint8 len = 0;
    quint8 recipient = 0;
    quint8 sender = 0;
    quint8 seqNum = 0;
};
#pragma pack(pop)

/// CRC-16/KERMIT of \a len bytes at \a buf; 0 for no bytes.
quint16 crc16_ccitt(const char* buf, quint16 len);

QByteArray createGetStateFrame();
QByteArray createSetStateFrame(quint8 stateMode);
QByteArray createGetWParamsFrame(const QList<quint8>& numbers);
QByteArray createSetWParamsFrame(const QList<StateFParam::WParam>& params);
/// Appends the W-parameters of a whole received frame to \a params. A format error empties
/// \a params, entries from before the call included.
bool parseShowWParamsFrame(const QByteArray& frame, QList<StateFParam::WParam>& params);

} // namespace StateFrame

QDebug operator<<(QDebug dbg, const StateFrame::Header& header);

// ---------------------------------------------------------------------------------------------
// Conversions between the unit's packed codes and physical units.

namespace StateConversions {

qreal ang_to_abs(qreal angleRel, int sector);
qreal ang_to_rel(qreal angle, int* pSector);
qreal rcs_to_sqm(quint8 rcs);
QString sqm_to_text(qreal sqm);
/// Metres to a range code, saturating to 0..4095.
quint16 r_to_state(qreal r);
qreal r_from_state_to_m(quint16 r);
qint8 ang_to_state(qreal ang);
quint8 elev_to_state(qreal ang);
quint8 alt_to_state(qreal alt);
qreal ang_from_state_to_deg(qint8 ang);
qreal v_from_state_to_kmph(qint8 v);
SignalParams::Mode mode_from_state(quint8 mode);
quint8 mode_to_state(SignalParams::Mode mode);

#pragma pack(push, 1)

struct Zone
{
    quint8 mode = 0;
    qint8 ang_min = 0;
    qint8 ang_max = 0;
    quint8 r_min_hi = 0;
    quint8 r_min_lo__r_max_hi = 0;
    quint8 r_max_lo = 0;

    void fromZoneInfo(const ZoneInfo& zoneInfo);
    QByteArray toByteArray() const;
    /// Takes the first six bytes; fewer than six change nothing.
    void fromByteArray(const QByteArray& ba);
    void toZoneInfo(ZoneInfo& zoneInfo) const;
};

struct AltThresholds
{
    quint8 altBlank = 0;
    quint8 altSwitch = 0;

    void fromZoneInfo(const ZoneInfo& zoneInfo);
};

struct Status
{
    quint8 trmOk = 0;
    quint8 rcvOk = 0;
    quint8 antOk = 0;
    quint8 tracks = 0;
    quint8 clutterOk = 0;
    quint8 jammerNorm = 0;
    quint8 mode = 0; ///< the two-bit state mode code, bits 6-7 of the first byte
    quint8 trmOn = 0;
    quint8 arcvOk = 0;
    quint8 drcvOk = 0;
    quint8 cpuOk = 0;
    quint8 freqCode = 0;
    quint8 antOkSec[6] = {};
    quint8 jammerNormSec[6] = {};

    void fromByteArray(const QByteArray& ba);
};

struct AdaptThreshold
{
    quint16 a_pos = 0;
    quint16 a_neg = 0;
    quint16 v_pos = 0;
    quint16 v_neg = 0;

    void fromByteArray(const QByteArray& ba);
};

struct RFilter
{
    qint16 v_min = 0;
    qint16 v_max = 0;
    quint16 amp = 0;
    quint16 reserved = 0;

    void fromByteArray(const QByteArray& ba);
};

struct DeviceType
{
    quint8 sectorType = 0;
    quint8 rangeCode = 0;
    quint8 powerCode = 0;

    void fromUInt8(quint8 val);
};

#pragma pack(pop)

/// The blank-zone bitmap of one sector, one 12-byte array per 4 m range row; empty for a sector
/// outside 0 to 5.
QList<QByteArray> bmpSectorData_from_BlankZoneInfo(const BlankZonesInfo& info, int sector);
QByteArray bmpReadDataCreate(int sector);
int bmpNRangesGet(int sector);
int bmpSectorGet(const QByteArray& bmpSectorData);

} // namespace StateConversions

/// The conversions and records of the second unit variant.
namespace TelvarConversions {

qreal ang_to_abs(qreal angleRel, int sector);
qreal ang_to_rel(qreal angle, int* pSector);
qreal rcs_to_sqm(quint8 rcs);
/// Metres to a range code, saturating to 0..4095.
quint16 r_to_telvar(qreal r);
qreal r_from_telvar_to_m(quint16 r);
qint8 ang_to_telvar(qreal ang);
qreal ang_from_telvar_to_deg(qint8 ang);
qreal v_from_telvar_to_kmph(qint8 v);
SignalParams::Mode mode_from_telvar(quint8 mode);
quint8 mode_to_telvar(SignalParams::Mode mode);
QByteArray bmpReadDataCreate(int sector);
int bmpNRangesGet(int sector);
int bmpSectorGet(const QByteArray& bmpSectorData);

using Zone = StateConversions::Zone;
using Status = StateConversions::Status;
using AdaptThreshold = StateConversions::AdaptThreshold;
using RFilter = StateConversions::RFilter;
using DeviceType = StateConversions::DeviceType;

#pragma pack(push, 1)

/// A seven-byte track of the second unit variant.
class Track
{
public:
    struct Data
    {
        quint8 id;
        quint8 sector_rcs;
        quint8 type_rHi;
        quint8 rLo;
        qint8 ang_rel;
        qint8 vRad;
        qint8 vTan;
    };
    static constexpr int nObjTypes = 8;

    Track() { std::memset(static_cast<void*>(&data), 0, sizeof(data)); }
    /// Takes exactly 7 bytes; any other size gives an all-zero record.
    explicit Track(const QByteArray& bytes);

    int getType() const { return (data.type_rHi >> 4) & 7; }
    qreal getR() const { return ((data.type_rHi & 0xF) << 8) | data.rLo; }
    qreal getAng() const;
    float getRcs() const;
    qreal getVAng() const;
    int getSector() const { return data.sector_rcs >> 5; }
    bool isRevived() const { return data.type_rHi & 0x80; }
    QString getInfoStr() const;

    static int getDataSize() { return int(sizeof(Data)); }
    static int getNObjTypes() { return nObjTypes; }

    Data data;
};

#pragma pack(pop)

static_assert(sizeof(Track) == 7, "the track of the second variant is 7 bytes");

} // namespace TelvarConversions

// ---------------------------------------------------------------------------------------------
// Diagnostics and operator helper messages.

namespace Diagnostics {

/// Splits a state packet (type 140 or 160) into its signal header and W-parameters, appended to
/// \a params. A format error empties \a params, entries from before the call included.
bool parseDiagnostics(const QByteArray& packet, QList<StateFParam::WParam>& params, SignalHeader& sigHeader);

} // namespace Diagnostics

namespace HelperMsg {

/// The text, advice and colours of an operator helper message code.
class MsgInfo : public QObject
{
    Q_OBJECT

public:
    struct Description
    {
        quint8 code;
        const char* text;
        const char* tips;
        QColor color;
        QColor backColor;
    };

    static constexpr int nCodes = 22;
    static const Description desc[nCodes];

    explicit MsgInfo(quint8 num);

    QString getText() const;
    QString getTips() const;
    QColor getColor() const;
    QColor getBackColor() const;

    quint8 code;
};

} // namespace HelperMsg

} // namespace ProtoFormats

QDebug operator<<(QDebug dbg, const ProtoFormats::StateFParam::WParam& param);

#endif // PROTOFORMATS_H

