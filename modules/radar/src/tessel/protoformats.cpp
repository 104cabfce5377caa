#include "protoformats.h"

namespace ProtoFormats {
namespace CtrlRegisters {

const QString freqLetterStrings[nFreqLetters] = {
    QStringLiteral("5640"), QStringLiteral("5658"), QStringLiteral("5676"), QStringLiteral("5694"),
    QStringLiteral("5712"), QStringLiteral("5730"), QStringLiteral("5748"), QStringLiteral("5766"),
    QStringLiteral("5784"), QStringLiteral("5802"), QStringLiteral("5820"), QStringLiteral("5838"),
    QStringLiteral("5856"), QStringLiteral("5874"), QStringLiteral("5892"), QStringLiteral("5910"),
};

const QString sensitivityStrings[nSensCodes] = {
    QStringLiteral("0"), QStringLiteral("+1"), QStringLiteral("+2"), QStringLiteral("+3"), QStringLiteral("Manual"),
};

const QString sectorTypeText[4] = {
    QStringLiteral("360"), QStringLiteral("180"), QStringLiteral("120"), QStringLiteral("60"),
};

} // namespace CtrlRegisters
} // namespace ProtoFormats

#include <QCoreApplication>
#include <QtEndian>

#include <array>

namespace ProtoFormats {

namespace {

constexpr qreal radToDeg = 180.0 / M_PI;

// Entry i of the reflected CRC table: eight reflected steps of \a poly applied to i.
constexpr std::array<quint16, 256> reflectedCrcTable(quint16 poly)
{
    std::array<quint16, 256> table{};
    for (int i = 0; i < 256; ++i) {
        quint16 crc = static_cast<quint16>(i);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<quint16>((crc >> 1) ^ poly) : static_cast<quint16>(crc >> 1);
        table[i] = crc;
    }
    return table;
}

constexpr std::array<quint16, 256> modbusTable = reflectedCrcTable(0xA001);

constexpr std::array<quint8, 256> modbusHalf(bool high)
{
    std::array<quint8, 256> half{};
    for (int i = 0; i < 256; ++i)
        half[i] = static_cast<quint8>(high ? modbusTable[i] >> 8 : modbusTable[i] & 0xFF);
    return half;
}

quint16 readLe16(const char* at)
{
    return static_cast<quint16>(static_cast<quint8>(at[0]) | (static_cast<quint8>(at[1]) << 8));
}

void writeLe16(char* at, quint16 value)
{
    at[0] = static_cast<char>(value & 0xFF);
    at[1] = static_cast<char>(value >> 8);
}

QString hexWord(quint32 value, int digits)
{
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0'));
}

QDebug writeText(QDebug dbg, const QString& text)
{
    dbg << text.toLocal8Bit().constData();
    return dbg;
}

} // namespace

// ---------------------------------------------------------------------------------------------

QDebug operator<<(QDebug dbg, const DbgPacketHeader& header)
{
    const QString text = QStringLiteral("DbgPacket header: len=%1 type=%2 rcp=%3 snd=%4 tag=0x%5 crc16=0x%6")
                             .arg(header.len)
                             .arg(header.type)
                             .arg(header.recipient)
                             .arg(header.sender)
                             .arg(hexWord(header.tag, 2), hexWord(header.crc16, 4));
    dbg << text.toUtf8().constData();
    return dbg;
}

QDebug operator<<(QDebug dbg, const RegAccessItem& item)
{
    dbg.nospace() << "RegAccessWidget::Item(" << item.address << "," << item.data << "," << item.access << ","
                  << item.description << ")";
    return dbg;
}

namespace DbgPacket {

namespace {

// The two byte halves of the MODBUS table: "hi" holds the entries' low bytes and "lo" their high
// bytes, which is how the byte-at-a-time update below pairs them with the register's halves.
constexpr std::array<quint8, 256> crc16_table_hi = modbusHalf(false);
constexpr std::array<quint8, 256> crc16_table_lo = modbusHalf(true);

QByteArray registerCommand(quint8 type, quint16 bank, const QList<Addr16Data16>& adList)
{
    QByteArray packet(12 + 4 * adList.size(), '\0');
    char* out = packet.data();
    out[2] = static_cast<char>(type);
    writeLe16(out + 8, bank);
    writeLe16(out + 10, static_cast<quint16>(adList.size()));
    for (int k = 0; k < adList.size(); ++k) {
        writeLe16(out + 12 + 4 * k, adList.at(k).address);
        writeLe16(out + 14 + 4 * k, adList.at(k).data);
    }
    return packet;
}

} // namespace

quint16 crc16(const char* buf, quint16 len)
{
    quint8 lo = 0xFF;
    quint8 hi = 0xFF;
    for (quint16 k = 0; k < len; ++k) {
        const quint8 index = lo ^ static_cast<quint8>(buf[k]);
        lo = hi ^ crc16_table_hi[index];
        hi = crc16_table_lo[index];
    }
    return static_cast<quint16>((hi << 8) | lo);
}

QByteArray createCmdRandAccess(quint16 bank, const QList<Addr16Data16>& adList, bool write)
{
    qDebug() << "Creating cmdRandAccess packet: bank:" << bank << ", write:" << write << ", data:";
    for (const Addr16Data16& pair : adList)
        qDebug() << "Address:" << QString::number(pair.address, 16) << ", data:" << QString::number(pair.data, 16);
    return registerCommand(write ? CmdRandWriteType : CmdRandReadType, bank, adList);
}

QByteArray createTestPacket(quint16 bank, const QList<Addr16Data16>& adList, bool write)
{
    Q_UNUSED(write)
    return registerCommand(CmdMarks2Imit2Type, bank, adList);
}

bool parseRspRandAccess(const QByteArray& packet, quint16& bank, QList<Addr16Data16>& adList)
{
    const char* in = packet.constData();
    if (packet.size() >= 3 && static_cast<quint8>(in[2]) != RspRandReadType)
        return false;
    // A response cut short, even one too short for its own header, is malformed as well.
    const int len = packet.size() >= 2 ? readLe16(in) : 0;
    if (packet.size() < headerSize || len < 8 || len % 4 != 0 || packet.size() < headerSize + len) {
        qCritical() << "Rand read response format error";
        return false;
    }
    bank = readLe16(in + 8);
    const int n = (len - 4) / 4;
    for (int k = 0; k < n; ++k)
        adList.append(Addr16Data16(readLe16(in + 12 + 4 * k), readLe16(in + 14 + 4 * k)));
    return true;
}

int signalItemSize(quint8 type)
{
    switch (type) {
    case RspMarks3DType:
    case RspMarks2Type:
        return 8;
    case RspSamples3DType:
    case RspSamplesOutType:
        return 20;
    case RspTracks3DType:
    case RspOutTracks3DType:
        return 40;
    case RspTracksOutType:
    case RspOutTracksOutType:
        return 32;
    default:
        return 0;
    }
}

bool readSignalHeader(const QByteArray& packet, int itemSize, SignalHeader& header)
{
    if (packet.size() < signalHeaderEnd) {
        qCritical() << "Signal packet shorter than its headers:" << packet.size() << "bytes";
        return false;
    }
    SignalHeader read;
    std::memcpy(&read, packet.constData() + headerSize, sizeof(read));
    if (qint64(packet.size()) != signalHeaderEnd + qint64(read.nItems) * itemSize) {
        qCritical() << "Signal packet size mismatch:" << packet.size() << "bytes for" << read.nItems << "items of"
                    << itemSize << "bytes";
        return false;
    }
    header = read;
    return true;
}

} // namespace DbgPacket

// ---------------------------------------------------------------------------------------------
// Target records.

const char* const objTypesText[8] = {
    QT_TRANSLATE_NOOP("QObject", "Object"), QT_TRANSLATE_NOOP("QObject", "Object"),
    QT_TRANSLATE_NOOP("QObject", "Object"), QT_TRANSLATE_NOOP("QObject", "Object"),
    QT_TRANSLATE_NOOP("QObject", "Tree"),   QT_TRANSLATE_NOOP("QObject", "Refl"),
    QT_TRANSLATE_NOOP("QObject", "Tree+Refl"), QT_TRANSLATE_NOOP("QObject", "???"),
};

const float sin_az[6] = {0.0f, 0.8660254f, 0.8660254f, 0.0f, -0.8660254f, -0.8660254f};
const float cos_az[6] = {1.0f, 0.5f, -0.5f, -1.0f, -0.5f, 0.5f};

namespace {

struct AntennaGeometry
{
    float z1[66][201];
    float z2[66];
    float z3[66][201];

    AntennaGeometry()
    {
        const qreal halfDegree = 0.5 * M_PI / 180.0;
        const qreal c45 = std::cos(M_PI / 4);
        for (int i = 0; i < 66; ++i) {
            const qreal u = std::sin((65 - i) * halfDegree);
            z2[i] = static_cast<float>(-u);
            for (int j = 0; j < 201; ++j) {
                const qreal v = std::sin((j - 110) * halfDegree);
                const qreal w = std::sqrt(1.0 - u * u - v * v);
                z1[i][j] = static_cast<float>((w - v) * c45);
                z3[i][j] = static_cast<float>((w + v) * c45);
            }
        }
    }
};

const AntennaGeometry& antennaGeometry()
{
    static const AntennaGeometry geometry;
    return geometry;
}

QString objTypeText(int type)
{
    return QObject::tr(type >= 0 && type < 8 ? objTypesText[type] : "???");
}

const QChar degreeSign(0x00B0);
const QChar superscriptTwo(0x00B2);

} // namespace

const float (&z1)[66][201] = antennaGeometry().z1;
const float (&z2)[66] = antennaGeometry().z2;
const float (&z3)[66][201] = antennaGeometry().z3;

namespace {

// Table indices of a mark's angle codes; false outside the tables.
bool geometryIndex(const Mark3D& mark, int& i, int& j, int& sign)
{
    if (mark.eta < -65 || mark.eta > 65 || mark.theta < -110 || mark.theta > 90)
        return false;
    i = 65 - std::abs(int(mark.eta));
    j = mark.theta + 110;
    sign = mark.eta > 0 ? -1 : 1;
    return true;
}

} // namespace

int Mark3D::to_xy(int nsec, qreal* pX, qreal* pY) const
{
    int i, j, s;
    if (nsec < 0 || nsec > 5 || !geometryIndex(*this, i, j, s))
        return -1;
    const qreal range = r_to_m();
    const float h = z1[i][j];
    const float sinH = sin_az[nsec] * h;
    const float cosU = cos_az[nsec] * z2[i];
    const float cosH = cos_az[nsec] * h;
    const float sinU = sin_az[nsec] * z2[i];
    *pX = range * (qreal(sinH) + s * qreal(cosU));
    *pY = range * (qreal(cosH) - s * qreal(sinU));
    return 0;
}

qreal Mark3D::to_height() const
{
    int i, j, s;
    if (!geometryIndex(*this, i, j, s))
        return -1.0;
    return r_to_m() * z3[i][j];
}

qreal Mark3D::to_local_azimuth() const
{
    int i, j, s;
    if (!geometryIndex(*this, i, j, s))
        return -1.0;
    return std::atan2(s * qreal(z2[i]), qreal(z1[i][j])) * radToDeg;
}

QString Mark3D::getInfoStr() const
{
    return QStringLiteral("eta:     %1 deg\ntheta:   %2 deg\nrange:   %3 m\ndoppler: %4 km/h\nampl:    %5\nzone:    0b%6")
        .arg(eta_to_deg(), 6, 'f', 2)
        .arg(theta_to_deg(), 6, 'f', 2)
        .arg(r_to_m(), 6, 'f', 1)
        .arg(v_to_kmph(), 6, 'f', 1)
        .arg(amp, 6)
        .arg(zoneCode(), 4, 2, QLatin1Char('0'));
}

qreal Sample3D::getAzimuth() const
{
    return std::atan2(qreal(x), qreal(y)) * radToDeg;
}

int Sample3D::getSector() const
{
    int sector = -1;
    StateConversions::ang_to_rel(getAzimuth(), &sector);
    return sector;
}

Track3D::Track3D(const QByteArray& bytes)
    : Track3D()
{
    if (bytes.size() == getDataSize())
        std::memcpy(static_cast<void*>(&data), bytes.constData(), sizeof(data));
}

qreal Track3D::getAzimuth() const
{
    return std::atan2(data.x, data.y) * radToDeg;
}

qreal Track3D::getElevation() const
{
    return std::atan2(qreal(data.z), getRange()) * radToDeg;
}

QString Track3D::getInfoStr() const
{
    const QString format = QObject::tr("Type: %1\nDistance: %2 m (R: %3 m, H: %4 m)\nAzimuth: %5%6\nElevation: "
                                       "%7%6\nDoppler: %8 km/h\nSpeed: %9 km/h\nRCS: %10 (%11)\nID: %12");
    return format.arg(objTypeText(data.obj_type))
        .arg(getDistance(), 0, 'f', 0)
        .arg(getRange(), 0, 'f', 0)
        .arg(getHeight(), 0, 'f', 0)
        .arg(getAzimuth(), 0, 'f', 1)
        .arg(degreeSign)
        .arg(getElevation(), 0, 'f', 0)
        .arg(getDoppler(), 0, 'f', 1)
        .arg(getSpeed(), 0, 'f', 1)
        .arg(StateConversions::sqm_to_text(StateConversions::rcs_to_sqm(data.rcs)))
        .arg(qreal(data.amp), 0, 'f', 0)
        .arg(data.id);
}

TrackOut::TrackOut(const QByteArray& bytes)
    : TrackOut()
{
    if (bytes.size() == getDataSize())
        std::memcpy(static_cast<void*>(&data), bytes.constData(), sizeof(data));
}

qreal TrackOut::getVAng() const
{
    return data.ang + std::atan2(data.vTan, data.vRad) * radToDeg;
}

QString TrackOut::getInfoStr() const
{
    const QString format = QObject::tr(
        "Type: %10\nRange: %1 m\nAzimuth: %2%3\nDoppler: %4 km/h\nSpeed: %5 km/h\nRCS: %6 m%7 (%8)\nID: %9");
    return format.arg(qreal(data.r), 0, 'f', 0)
        .arg(qreal(data.ang), 0, 'f', 1)
        .arg(degreeSign)
        .arg(qreal(data.vRad), 0, 'f', 1)
        .arg(getV(), 0, 'f', 1)
        .arg(TelvarConversions::rcs_to_sqm(data.rcs), 0, 'f', 1)
        .arg(superscriptTwo)
        .arg(qreal(data.amp), 0, 'f', 0)
        .arg(data.id)
        .arg(objTypeText(data.obj_type));
}

QDebug operator<<(QDebug dbg, const SignalHeader& header)
{
    return writeText(dbg, QStringLiteral("SignalHeader: time=%1 scid=0x%2 mode=%3 status=0x%4 page=%5 nItems=%6")
                              .arg(header.getTime())
                              .arg(hexWord(header.scid, 4))
                              .arg(header.mode)
                              .arg(hexWord(header.status, 4))
                              .arg(header.sector)
                              .arg(header.nItems));
}

QDebug operator<<(QDebug dbg, const Mark3D& mark)
{
    return writeText(dbg, QStringLiteral("Mark3D: eta=%1[deg]|%2[fu] theta=%8[deg]|%9[fu] range=%3[m]|%4[str] "
                                         "doppler=%5[str] ampl=%6[fu] zone=0b%7")
                              .arg(mark.eta_to_deg(), 0, 'f', 2)
                              .arg(mark.eta)
                              .arg(mark.r_to_m(), 0, 'f', 1)
                              .arg(mark.r)
                              .arg(mark.v_raw())
                              .arg(mark.amp)
                              .arg(mark.zoneCode(), 4, 2, QLatin1Char('0'))
                              .arg(mark.theta_to_deg(), 0, 'f', 2)
                              .arg(mark.theta));
}

QDebug operator<<(QDebug dbg, const Mark2& mark)
{
    return writeText(dbg, QStringLiteral("Mark2: angle=%1[deg]|%2[fu] range=%3[m]|%4[str] doppler=%5[str] "
                                         "ampl=%6[fu] zone=0b%7")
                              .arg(mark.ang_to_deg(), 0, 'f', 2)
                              .arg(mark.ang)
                              .arg(mark.r_to_m(), 0, 'f', 1)
                              .arg(mark.r)
                              .arg(mark.v_raw())
                              .arg(mark.amp)
                              .arg(mark.zoneCode(), 4, 2, QLatin1Char('0')));
}

QDebug operator<<(QDebug dbg, const Sample3D& sample)
{
    return writeText(dbg, QStringLiteral("Sample3D: x=%1[m] y=%2[m] z=%3[m] doppler=%4[km/h] ampl=%5[fu]")
                              .arg(qreal(sample.x), 0, 'f', 1)
                              .arg(qreal(sample.y), 0, 'f', 1)
                              .arg(qreal(sample.z), 0, 'f', 1)
                              .arg(qreal(sample.v), 0, 'f', 1)
                              .arg(qreal(sample.amp), 0, 'f', 1));
}

QDebug operator<<(QDebug dbg, const SampleOut& sample)
{
    return writeText(dbg, QStringLiteral("SampleOut: angle=%1[deg] range=%2[m] doppler=%3[km/h] ampl=%4[fu]")
                              .arg(qreal(sample.ang), 0, 'f', 2)
                              .arg(qreal(sample.r), 0, 'f', 1)
                              .arg(qreal(sample.v), 0, 'f', 1)
                              .arg(qreal(sample.amp), 0, 'f', 1));
}

QDebug operator<<(QDebug dbg, const Track3D& track)
{
    return writeText(dbg, track.getInfoStr());
}

QDebug operator<<(QDebug dbg, const TrackOut& track)
{
    return writeText(dbg, track.getInfoStr());
}

namespace Conversions {

qreal getRange(const QPointF& xy)
{
    return std::sqrt(xy.x() * xy.x() + xy.y() * xy.y());
}

qreal getAngle(const QPointF& xy)
{
    if (xy.x() == 0 && xy.y() == 0)
        return 0;
    return std::atan2(xy.x(), xy.y()) * radToDeg;
}

QPointF getRangeAngle(const QPointF& xy)
{
    return QPointF(getRange(xy), getAngle(xy));
}

QPointF getXy(qreal range, qreal angle)
{
    const qreal a = angle * M_PI / 180.0;
    return QPointF(range * std::sin(a), range * std::cos(a));
}

QPointF getXy(const QPointF& rangeAngle)
{
    return getXy(rangeAngle.x(), rangeAngle.y());
}

qreal convVelAngle(qreal angle)
{
    return 90 - angle;
}

} // namespace Conversions

// ---------------------------------------------------------------------------------------------
// RS-485 state frames.

namespace StateFParam {

WParam::Description WParam::desc[256];
bool WParam::descReady = WParam::initDescriptions();

bool WParam::initDescriptions()
{
    if (descReady)
        return true;
    for (int k = 0; k < 256; ++k)
        desc[k] = {static_cast<quint8>(k), 0, 0, QStringLiteral("Not Used")};
    const struct
    {
        quint8 num;
        int lenMin;
        int lenMax;
        const char* name;
    } rows[] = {
        {WParamNumber::deviceType, 1, 1, "Device type"},
        {WParamNumber::vZones, 144, 144, "Visible zones"},
        {WParamNumber::bmpData, 5, 16, "Blank bitmap data"},
        {WParamNumber::bmpRead, 6, 6, "Blank bitmap read command"},
        {WParamNumber::status, 4, 4, "Status"},
        {WParamNumber::hwStatus, 6, 6, "Hardware status"},
        {WParamNumber::cpuLoad, 1, 1, "CPU load"},
        {WParamNumber::athrData, 192, 192, "Adaptive thresholds"},
        {WParamNumber::bufFill, 6, 6, "Mark buffers fill"},
        {WParamNumber::treeParam, 40, 40, "Tree filter parameters"},
        {WParamNumber::reflParam, 28, 28, "Reflect filter parameters"},
        {WParamNumber::rfilterData, 48, 48, "Rain filters data"},
        {WParamNumber::fullDeviceType, 2, 2, "Full device type (reg 0x120F)"},
        {WParamNumber::hThr, 2, 2, "Elevation thresholds"},
        {WParamNumber::trackCriteria, 8, 8, "Track criteria"},
        {WParamNumber::freqCode, 1, 1, "Frequency code"},
        {WParamNumber::sensitivity, 1, 1, "Sensitivity code"},
        {WParamNumber::reflSuppress, 1, 1, "Reflect suppression level"},
        {WParamNumber::helperCode, 1, 1, "Helper message code"},
        {WParamNumber::ampMinSoft, 2, 2, "Minimum software amplitude"},
        {WParamNumber::nTracks, 1, 1, "Number of tracks"},
        {WParamNumber::clutterLevel, 24, 24, "Clutter Level"},
        {WParamNumber::idFull, 8, 8, "Device ID (Full)"},
        {WParamNumber::idState, 3, 3, "Device ID (State)"},
        {WParamNumber::firmwareAppVer, 5, 5, "DSP firmware version"},
        {WParamNumber::firmwareFpgaVer, 5, 5, "FPGA firmware version"},
        {WParamNumber::rs485Addr, 1, 1, "RS-485 address (for State frame)"},
        {WParamNumber::rs485Baudrate, 1, 1, "RS-485 Baudrate Code"},
        {WParamNumber::rs485ErrPercent, 1, 1, "RS-485 error frames percent"},
        {WParamNumber::rs485RxSeqNum, 1, 1, "RS-485 last frame number"},
    };
    for (const auto& row : rows)
        desc[row.num] = {row.num, row.lenMin, row.lenMax, QString::fromLatin1(row.name)};
    return true;
}

namespace {

bool fitsRange(quint8 num, int size)
{
    return size >= WParam::getLenMin(num) && size <= WParam::getLenMax(num);
}

} // namespace

WParam::WParam(quint8 num, const QByteArray& value)
    : number(num)
{
    if (fitsRange(num, value.size()))
        data = value;
}

QByteArray WParam::getDataWithHeader() const
{
    QByteArray wire;
    wire.reserve(2 + data.size());
    wire.append(static_cast<char>(number));
    wire.append(static_cast<char>(data.size()));
    wire.append(data);
    return wire;
}

void WParam::setData(const QByteArray& value)
{
    if (fitsRange(number, value.size()))
        data = value;
}

} // namespace StateFParam

namespace StateFrame {

namespace {

constexpr std::array<quint16, 256> crc16_ccitt_table = reflectedCrcTable(0x8408);

// A frame skeleton: six placeholder header bytes, the FParam and two placeholder CRC bytes.
QByteArray frameSkeleton(quint8 type, quint8 fparamLen, const QByteArray& fparamData)
{
    QByteArray frame(6, '\0');
    frame.append(static_cast<char>(type));
    frame.append(static_cast<char>(fparamLen));
    frame.append(fparamData);
    frame.append(2, '\0');
    return frame;
}

} // namespace

quint16 crc16_ccitt(const char* buf, quint16 len)
{
    quint16 crc = 0;
    for (quint16 k = 0; k < len; ++k)
        crc = static_cast<quint16>((crc >> 8) ^ crc16_ccitt_table[(crc ^ static_cast<quint8>(buf[k])) & 0xFF]);
    return crc;
}

QByteArray createGetStateFrame()
{
    return frameSkeleton(StateFParam::GetStateType, 1, QByteArray(1, '\x01'));
}

QByteArray createSetStateFrame(quint8 stateMode)
{
    QByteArray data;
    data.append(static_cast<char>(StateFParam::deviceSign));
    data.append(static_cast<char>(static_cast<quint8>(stateMode << 6)));
    return frameSkeleton(StateFParam::SetStateType, 2, data);
}

QByteArray createGetWParamsFrame(const QList<quint8>& numbers)
{
    QByteArray data;
    data.append(static_cast<char>(StateFParam::deviceSign));
    data.append(static_cast<char>(static_cast<quint8>(numbers.size())));
    for (quint8 number : numbers)
        data.append(static_cast<char>(number));
    return frameSkeleton(StateFParam::GetWParamsType, static_cast<quint8>(numbers.size() + 2), data);
}

QByteArray createSetWParamsFrame(const QList<StateFParam::WParam>& params)
{
    QByteArray data;
    data.append(static_cast<char>(StateFParam::deviceSign));
    data.append(static_cast<char>(static_cast<quint8>(params.size())));
    quint8 fparamLen = 2;
    for (const StateFParam::WParam& param : params) {
        data.append(param.getDataWithHeader());
        fparamLen = static_cast<quint8>(fparamLen + param.getLen() + 2);
    }
    return frameSkeleton(StateFParam::SetWParamsType, fparamLen, data);
}

bool parseShowWParamsFrame(const QByteArray& frame, QList<StateFParam::WParam>& params)
{
    if (frame.size() < 8 || static_cast<quint8>(frame.at(7)) < 2) {
        qWarning() << "FParam type-len mismatch";
        return false;
    }
    const char* data = frame.constData() + 8;
    // Within the FParam data means below its length and below what the frame holds.
    const int limit = qMin(int(static_cast<quint8>(frame.at(7))), frame.size() - 8);
    if (limit < 1 || static_cast<quint8>(data[0]) != StateFParam::deviceSign) {
        qWarning() << "FParam bad device sign";
        return false;
    }
    if (limit < 2) {
        qWarning() << "FParam format error";
        params.clear();
        return false;
    }
    const int count = static_cast<qint8>(data[1]);
    int index = 2;
    for (int k = 0; k < count; ++k) {
        if (index + 1 >= limit) {
            qWarning() << "FParam format error";
            params.clear();
            return false;
        }
        const quint8 number = static_cast<quint8>(data[index]);
        const int len = static_cast<quint8>(data[index + 1]);
        if (index + 2 + len > limit) {
            qWarning() << "FParam format error";
            params.clear();
            return false;
        }
        if (len >= StateFParam::WParam::getLenMin(number) && len <= StateFParam::WParam::getLenMax(number))
            params.append(StateFParam::WParam(number, QByteArray(data + index + 2, len)));
        index += 2 + len;
    }
    return true;
}

} // namespace StateFrame

QDebug operator<<(QDebug dbg, const StateFrame::Header& header)
{
    const QString text = QStringLiteral("StateFrame header: sync1=0x%1 sync2=0x%2 len=%3 rcp=%4 snd=%5 seqN=%6")
                             .arg(hexWord(header.sync1, 2), hexWord(header.sync2, 2))
                             .arg(header.len)
                             .arg(header.recipient)
                             .arg(header.sender)
                             .arg(header.seqNum);
    dbg << text.toUtf8().constData();
    return dbg;
}

// ---------------------------------------------------------------------------------------------
// Conversions.

namespace StateConversions {

qreal ang_to_abs(qreal angleRel, int sector)
{
    if (sector < 0 || sector > 5)
        return 0;
    const qreal a = 60.0 * sector + angleRel;
    return a < 180 ? a : a - 360;
}

qreal ang_to_rel(qreal angle, int* pSector)
{
    if (!(angle >= -180 && angle < 180)) {
        *pSector = -1;
        return 0;
    }
    qreal a = angle + 30;
    if (a < 0)
        a += 360;
    // A tiny negative sum can round up to a whole turn; it belongs at the start of sector 0.
    if (a >= 360)
        a = 0;
    const int sector = static_cast<int>(a / 60);
    *pSector = sector;
    return a - 60.0 * sector - 30;
}

qreal rcs_to_sqm(quint8 rcs)
{
    if (rcs == 0)
        return 0;
    return 0.000001 * std::pow(1.2, rcs - 1);
}

QString sqm_to_text(qreal sqm)
{
    const int precision = sqm >= 10 ? 0 : sqm >= 1 ? 1 : sqm >= 0.1 ? 2 : 3;
    return QStringLiteral("%1 m%2").arg(sqm, 0, 'f', precision).arg(superscriptTwo);
}

quint16 r_to_state(qreal r)
{
    // Saturates: a range past the 12-bit code must not wrap around to a short one.
    const qreal rounded = r + 0.5;
    if (!(rounded >= 0))
        return 0;
    if (rounded >= 4095)
        return 4095;
    return static_cast<quint16>(rounded);
}

qreal r_from_state_to_m(quint16 r)
{
    return r & 0x0FFF;
}

qint8 ang_to_state(qreal ang)
{
    const qreal doubled = 2 * qBound(-45.0, ang, 45.0);
    return static_cast<qint8>(doubled > 0 ? doubled + 0.5 : doubled - 0.5);
}

quint8 elev_to_state(qreal ang)
{
    if (!(ang >= 0 && ang <= 90))
        return 0;
    return static_cast<quint8>(2 * ang + 0.5);
}

quint8 alt_to_state(qreal alt)
{
    return static_cast<quint8>(qBound(0.0, alt, 250.0) + 0.5);
}

qreal ang_from_state_to_deg(qint8 ang)
{
    return ang * 0.5;
}

qreal v_from_state_to_kmph(qint8 v)
{
    const int m = v < 0 ? -int(v) : int(v);
    const qreal speed = m <= 64 ? m * 0.5 : 32 + 2.0 * (m - 64);
    return v < 0 ? -speed : speed;
}

SignalParams::Mode mode_from_state(quint8 mode)
{
    switch (mode & 3) {
    case 0:
        return SignalParams::OffMode;
    case 1:
        return SignalParams::OnMode;
    case 2:
        return SignalParams::ProbeMode;
    default:
        return SignalParams::FailMode;
    }
}

quint8 mode_to_state(SignalParams::Mode mode)
{
    switch (mode) {
    case SignalParams::OffMode:
        return 0;
    case SignalParams::OnMode:
        return 1;
    case SignalParams::ProbeMode:
        return 2;
    default:
        return 3;
    }
}

void Zone::fromZoneInfo(const ZoneInfo& zoneInfo)
{
    mode = static_cast<quint8>((zoneInfo.enabled ? 1 : 0) | (zoneInfo.sea ? 2 : 0));
    ang_min = ang_to_state(zoneInfo.angRelMin);
    ang_max = ang_to_state(zoneInfo.angRelMax);
    const quint16 rmin = r_to_state(zoneInfo.rMin);
    const quint16 rmax = r_to_state(zoneInfo.rMax);
    r_min_hi = static_cast<quint8>(rmin >> 4);
    r_min_lo__r_max_hi = static_cast<quint8>(((rmin & 0xF) << 4) | ((rmax >> 8) & 0xF));
    r_max_lo = static_cast<quint8>(rmax & 0xFF);
}

QByteArray Zone::toByteArray() const
{
    return QByteArray(reinterpret_cast<const char*>(this), int(sizeof(*this)));
}

void Zone::fromByteArray(const QByteArray& ba)
{
    if (ba.size() < int(sizeof(*this)))
        return;
    std::memcpy(static_cast<void*>(this), ba.constData(), sizeof(*this));
}

void Zone::toZoneInfo(ZoneInfo& zoneInfo) const
{
    zoneInfo.enabled = mode & 1;
    zoneInfo.sea = mode & 2;
    zoneInfo.angRelMin = ang_min * 0.5;
    zoneInfo.angRelMax = ang_max * 0.5;
    zoneInfo.rMin = (r_min_hi << 4) | (r_min_lo__r_max_hi >> 4);
    zoneInfo.rMax = ((r_min_lo__r_max_hi & 0xF) << 8) | r_max_lo;
}

void AltThresholds::fromZoneInfo(const ZoneInfo& zoneInfo)
{
    altBlank = alt_to_state(zoneInfo.altBlank);
    altSwitch = alt_to_state(zoneInfo.altSwitch);
}

void Status::fromByteArray(const QByteArray& ba)
{
    if (ba.size() < 4)
        return;
    const quint8 b0 = static_cast<quint8>(ba.at(0));
    const quint8 b1 = static_cast<quint8>(ba.at(1));
    const quint8 b2 = static_cast<quint8>(ba.at(2));
    const quint8 b3 = static_cast<quint8>(ba.at(3));
    trmOk = b0 & 1;
    rcvOk = (b0 >> 1) & 1;
    antOk = (b0 >> 2) & 1;
    tracks = (b0 >> 3) & 1;
    clutterOk = (b0 >> 4) & 1;
    jammerNorm = (b0 >> 5) & 1;
    mode = (b0 >> 6) & 3;
    trmOn = b1 & 1;
    arcvOk = (b1 >> 1) & 1;
    drcvOk = (b1 >> 2) & 1;
    cpuOk = (b1 >> 3) & 1;
    freqCode = b1 >> 4;
    for (int k = 0; k < 6; ++k) {
        antOkSec[k] = (b2 >> k) & 1;
        jammerNormSec[k] = (b3 >> k) & 1;
    }
}

namespace {

// The four 16-bit fields of an 8-byte record, in order; fewer than 8 bytes change nothing.
void copyEightBytes(void* record, const QByteArray& ba)
{
    if (ba.size() >= 8)
        std::memcpy(record, ba.constData(), 8);
}

} // namespace

void AdaptThreshold::fromByteArray(const QByteArray& ba)
{
    copyEightBytes(this, ba);
}

void RFilter::fromByteArray(const QByteArray& ba)
{
    copyEightBytes(this, ba);
}

void DeviceType::fromUInt8(quint8 val)
{
    sectorType = val & 3;
    powerCode = (val >> 2) & 3;
    rangeCode = val >> 4;
}

namespace {

constexpr int bmpRows = 575;
constexpr int bmpColumns = 60;

} // namespace

// The six-byte request to read a sector's bitmap back: the range span 0 to 2296 m (big-endian,
// the sector in the top three bits) and the angle span in half degrees.
QByteArray bmpReadRequest(int sector, qint8 angMin, qint8 angMax)
{
    QByteArray request(6, '\0');
    request[0] = static_cast<char>(static_cast<quint8>(sector << 5));
    request[2] = '\x08';
    request[3] = static_cast<char>(0xF8);
    request[4] = static_cast<char>(angMin);
    request[5] = static_cast<char>(angMax);
    return request;
}

QList<QByteArray> bmpSectorData_from_BlankZoneInfo(const BlankZonesInfo& info, int sector)
{
    QList<QByteArray> rows;
    if (sector < 0 || sector > 5)
        return rows;
    // One pass over the sector's list into a grid of cells. A row's cell n is blank when the
    // point 2 m into the row and half a degree into column n hits a listed pair, which is the
    // pair (n - 30, row start) itself.
    QVector<quint8> grid(bmpRows * bmpColumns, 0);
    for (const QPair<int, quint32>& cell : info.blankZones[sector]) {
        if (cell.first < -30 || cell.first > 29 || cell.second % 4 != 0 || cell.second / 4 >= quint32(bmpRows))
            continue;
        grid[int(cell.second / 4) * bmpColumns + cell.first + 30] = 1;
    }
    rows.reserve(bmpRows);
    for (int row = 0; row < bmpRows; ++row) {
        const int e = 4 * row;
        QByteArray bytes(12, '\0');
        bytes[0] = static_cast<char>((sector << 5) | (e >> 8));
        bytes[1] = static_cast<char>(e & 0xFF);
        bytes[2] = static_cast<char>(0xC4);
        bytes[3] = static_cast<char>(0x3A);
        const quint8* cells = grid.constData() + row * bmpColumns;
        for (int n = 0; n < bmpColumns; ++n) {
            if (cells[n])
                bytes[4 + n / 8] = static_cast<char>(static_cast<quint8>(bytes[4 + n / 8]) | (1 << (n % 8)));
        }
        rows.append(bytes);
    }
    return rows;
}

QByteArray bmpReadDataCreate(int sector)
{
    return bmpReadRequest(sector, -60, 58);
}

int bmpNRangesGet(int sector)
{
    Q_UNUSED(sector)
    return bmpRows;
}

int bmpSectorGet(const QByteArray& bmpSectorData)
{
    if (bmpSectorData.isEmpty())
        return 0;
    return static_cast<quint8>(bmpSectorData.at(0)) >> 5;
}

} // namespace StateConversions

namespace TelvarConversions {

qreal ang_to_abs(qreal angleRel, int sector)
{
    return StateConversions::ang_to_abs(angleRel, sector);
}

qreal ang_to_rel(qreal angle, int* pSector)
{
    return StateConversions::ang_to_rel(angle, pSector);
}

qreal rcs_to_sqm(quint8 rcs)
{
    return 0.3 * std::pow(1.4, rcs);
}

quint16 r_to_telvar(qreal r)
{
    return StateConversions::r_to_state(r);
}

qreal r_from_telvar_to_m(quint16 r)
{
    return StateConversions::r_from_state_to_m(r);
}

qint8 ang_to_telvar(qreal ang)
{
    return StateConversions::ang_to_state(ang);
}

qreal ang_from_telvar_to_deg(qint8 ang)
{
    return StateConversions::ang_from_state_to_deg(ang);
}

qreal v_from_telvar_to_kmph(qint8 v)
{
    return StateConversions::v_from_state_to_kmph(v);
}

SignalParams::Mode mode_from_telvar(quint8 mode)
{
    return StateConversions::mode_from_state(mode);
}

quint8 mode_to_telvar(SignalParams::Mode mode)
{
    return StateConversions::mode_to_state(mode);
}

QByteArray bmpReadDataCreate(int sector)
{
    // Sector 0 of this variant covers 90 degrees, from -45 to 44.
    return sector == 0 ? StateConversions::bmpReadRequest(0, -90, 88) : StateConversions::bmpReadRequest(sector, -60, 58);
}

int bmpNRangesGet(int sector)
{
    return StateConversions::bmpNRangesGet(sector);
}

int bmpSectorGet(const QByteArray& bmpSectorData)
{
    return StateConversions::bmpSectorGet(bmpSectorData);
}

Track::Track(const QByteArray& bytes)
    : Track()
{
    if (bytes.size() == getDataSize())
        std::memcpy(static_cast<void*>(&data), bytes.constData(), sizeof(data));
}

qreal Track::getAng() const
{
    return ang_to_abs(ang_from_telvar_to_deg(data.ang_rel), getSector());
}

float Track::getRcs() const
{
    return static_cast<float>(rcs_to_sqm(data.sector_rcs & 0x1F));
}

qreal Track::getVAng() const
{
    return std::atan2(v_from_telvar_to_kmph(data.vTan), v_from_telvar_to_kmph(data.vRad)) * radToDeg + getAng();
}

QString Track::getInfoStr() const
{
    const qreal vRad = v_from_telvar_to_kmph(data.vRad);
    const qreal vTan = v_from_telvar_to_kmph(data.vTan);
    const QString format
        = QObject::tr("Type: %9\nRange: %1 m\nAzimuth: %2%3\nDoppler: %4 km/h\nSpeed: %5 km/h\nRCS: %6 m%7\nID: %8");
    return format.arg(getR(), 0, 'f', 0)
        .arg(getAng(), 0, 'f', 1)
        .arg(degreeSign)
        .arg(vRad, 0, 'f', 1)
        .arg(std::sqrt(vRad * vRad + vTan * vTan), 0, 'f', 1)
        .arg(qreal(getRcs()), 0, 'f', 1)
        .arg(superscriptTwo)
        .arg(data.id)
        .arg(objTypeText(getType()));
}

} // namespace TelvarConversions

// ---------------------------------------------------------------------------------------------
// Diagnostics and helper messages.

namespace Diagnostics {

bool parseDiagnostics(const QByteArray& packet, QList<StateFParam::WParam>& params, SignalHeader& sigHeader)
{
    const int size = packet.size();
    if (size <= 21) {
        qCritical() << "State message format error";
        return false;
    }
    const char* in = packet.constData();
    std::memcpy(&sigHeader, in + 8, sizeof(sigHeader));
    if (qint64(size) < 22 + 4 * qint64(sigHeader.nItems)) {
        qCritical() << "State message format error";
        return false;
    }
    qint64 p = 22;
    for (int k = 0; k < sigHeader.nItems; ++k) {
        if (p + 4 > size || in[p + 1] != 0 || in[p + 3] != 0) {
            qCritical() << "State message format error";
            params.clear();
            return false;
        }
        const quint8 number = static_cast<quint8>(in[p]);
        const int len = static_cast<quint8>(in[p + 2]);
        if (p + 4 + len > size) {
            qWarning() << "FParam format error";
            params.clear();
            return false;
        }
        if (len >= StateFParam::WParam::getLenMin(number) && len <= StateFParam::WParam::getLenMax(number))
            params.append(StateFParam::WParam(number, QByteArray(in + p + 4, len)));
        p += 4 + len;
    }
    return true;
}

} // namespace Diagnostics

namespace HelperMsg {

namespace {
const QColor lightYellow(255, 255, 150);
} // namespace

// clang-format off
const MsgInfo::Description MsgInfo::desc[MsgInfo::nCodes] = {
    {0, "???", "", Qt::black, Qt::white},
    {1, QT_TR_NOOP("Radar is OK"), QT_TR_NOOP("Radar hardware works normally"), Qt::darkGreen, Qt::white},
    {2, QT_TR_NOOP("Warning! Radar fault!"), QT_TR_NOOP("Power off and repair the device"), Qt::red, lightYellow},
    {3, "???", "", Qt::black, Qt::white},
    {4, "???", "", Qt::black, Qt::white},
    {5, "???", "", Qt::black, Qt::white},
    {6, "???", "", Qt::black, Qt::white},
    {7, "???", "", Qt::black, Qt::white},
    {8, QT_TR_NOOP("Warning! High jammer on carrier frequency! Radar may be malfunction!"),
        QT_TR_NOOP("Change radar carrier frequency"), Qt::red, lightYellow},
    {9, "???", "", Qt::black, Qt::white},
    {10, QT_TR_NOOP("Warning! Clutter level is critical! High probability of low doppler targets miss!"),
         QT_TR_NOOP("Correct working zones parameters. Possibility of high wind"), Qt::red, Qt::white},
    {11, QT_TR_NOOP("Warning! Clutter level is high! Probability of low doppler targets miss!"),
         QT_TR_NOOP("Correct working zones parameters. Exclude clutter sources"), Qt::red, Qt::white},
    {12, QT_TR_NOOP("Clutter is present..."),
         QT_TR_NOOP("Check clutter source presence in working zones. Check clutter location on camera. Target presence is also possible"),
         Qt::darkYellow, Qt::white},
    {13, QT_TR_NOOP("Warning! Reflections level is high! High probability of false alarms!"),
         QT_TR_NOOP("Correct working zones parameters. Change radar location"), Qt::red, Qt::white},
    {14, QT_TR_NOOP("Reflections are present..."),
         QT_TR_NOOP("Check reflection location on camera. False alarm or target presense are possible"), Qt::darkYellow, Qt::white},
    {15, QT_TR_NOOP("Warning! Target tracking resumed!"),
         QT_TR_NOOP("Confirm target presence on camera. Target started moving again or left radio shadow region"),
         Qt::darkGreen, lightYellow},
    {16, QT_TR_NOOP("Warning! New target was tracked!"),
         QT_TR_NOOP("Confirm target presence on camera. Recognize target type"), Qt::darkGreen, lightYellow},
    {17, QT_TR_NOOP("Tracking single target..."), QT_TR_NOOP("Continue camera control of the target"), Qt::darkGreen, Qt::white},
    {18, QT_TR_NOOP("Tracking multiple targets..."), QT_TR_NOOP("Continue camera control of the targets"), Qt::darkGreen, Qt::white},
    {19, QT_TR_NOOP("Too many tracking targets! Probability of useful targets miss!"),
         QT_TR_NOOP("Correct working zones parameters. Radar operates near the performanse limit"), Qt::darkYellow, Qt::white},
    {20, QT_TR_NOOP("Warning! Target tracking finished!"),
         QT_TR_NOOP("Target left working zone, stopped or entered radio shadow region"), Qt::darkGreen, lightYellow},
    {21, QT_TR_NOOP("Searching for targets..."), QT_TR_NOOP("No targets in working zones. Continue watching"), Qt::darkGreen, Qt::white},
};
// clang-format on

MsgInfo::MsgInfo(quint8 num)
    : QObject(nullptr)
    , code(num < nCodes ? num : 0)
{
}

QString MsgInfo::getText() const
{
    return tr(desc[code].text);
}

QString MsgInfo::getTips() const
{
    return *desc[code].tips ? tr(desc[code].tips) : QString();
}

QColor MsgInfo::getColor() const
{
    return desc[code].color;
}

QColor MsgInfo::getBackColor() const
{
    return desc[code].backColor;
}

} // namespace HelperMsg

} // namespace ProtoFormats

QDebug operator<<(QDebug dbg, const ProtoFormats::StateFParam::WParam& param)
{
    const QString text = QStringLiteral("StateWParam(number=%1 name=[%2] len=%3 data=%4)")
                             .arg(param.getNumber())
                             .arg(param.getName())
                             .arg(param.getLen())
                             .arg(QString::fromLatin1(param.getData().toHex()));
    dbg << text.toUtf8().constData();
    return dbg;
}
