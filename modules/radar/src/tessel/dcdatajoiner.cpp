#include "dcdatajoiner.h"

#include <QDebug>

#include <cmath>
#include <cstring>

using namespace ProtoFormats;

namespace {

/// Reads the signal header of a packet of records of \a itemSize bytes and checks that exactly
/// its records follow; logs \a errorText as a critical line otherwise. A packet shorter than
/// its headers is a framing error too, so nothing is ever read past its end.
bool checkFraming(const QByteArray& packet, int itemSize, const char* errorText, SignalHeader& header)
{
    if (packet.size() >= DbgPacket::signalHeaderEnd) {
        std::memcpy(&header, packet.constData() + DbgPacket::headerSize, sizeof(header));
        if (qint64(packet.size()) == DbgPacket::signalHeaderEnd + qint64(header.nItems) * itemSize)
            return true;
    }
    qCritical() << errorText;
    return false;
}

template<typename Record>
Record recordAt(const QByteArray& packet, int index)
{
    Record record;
    std::memcpy(static_cast<void*>(&record), packet.constData() + DbgPacket::signalHeaderEnd + index * int(sizeof(Record)),
                sizeof(Record));
    return record;
}

/// Pairs of \a count consecutive registers from \a start, data 0, as read requests carry them.
QList<DbgPacket::Addr16Data16> readPairs(quint16 start, int count)
{
    QList<DbgPacket::Addr16Data16> pairs;
    for (int i = 0; i < count; ++i)
        pairs.append(DbgPacket::Addr16Data16(static_cast<quint16>(start + i), 0));
    return pairs;
}

/// Checks the framing of a packet of \a Record items and copies them into \a records.
template<typename Record>
bool readRecords(const QByteArray& packet, const char* errorText, QVector<Record>& records)
{
    SignalHeader header;
    if (!checkFraming(packet, int(sizeof(Record)), errorText, header))
        return false;
    records.resize(header.nItems);
    if (header.nItems > 0)
        std::memcpy(static_cast<void*>(records.data()), packet.constData() + DbgPacket::signalHeaderEnd,
                    std::size_t(header.nItems) * sizeof(Record));
    return true;
}

/// Whether a track of object type 0 to 3 (a target rather than a tree or reflector) is present.
template<typename Track>
bool hasObjects(const QVector<Track>& tracks)
{
    for (const Track& track : tracks)
        if (track.getObjType() <= 3)
            return true;
    return false;
}

qreal rangeOf(const Track3D& track) { return track.getRange(); }
qreal angleOf(const Track3D& track) { return track.getAzimuth(); }
qreal rangeOf(const TrackOut& track) { return track.getR(); }
qreal angleOf(const TrackOut& track) { return track.getAng(); }

/// Whether a target track stands where \a raisesAlarm says so; tracks after the first such
/// are not tested.
template<typename Track, typename Test>
bool anyInAlarm(const QVector<Track>& tracks, Test raisesAlarm)
{
    for (const Track& track : tracks)
        if (track.getObjType() <= 3 && raisesAlarm(rangeOf(track), angleOf(track)))
            return true;
    return false;
}

} // namespace

DcDataJoiner::DcDataJoiner(QObject* parent)
    : QObject(parent)
{
}

// ---------------------------------------------------------------------------------------------
// Dispatch and link.

void DcDataJoiner::eatTcpPacket(QByteArray packet)
{
    if (packet.size() < DbgPacket::headerSize) {
        qCritical() << "Packet shorter than its header dropped:" << packet.size() << "bytes";
        return;
    }
    const quint8 type = static_cast<quint8>(packet.at(2));
    if ((type == DbgPacket::RspStateType || type == DbgPacket::RspState3DType)
        && packet.size() < DbgPacket::signalHeaderEnd) {
        qCritical() << "State packet shorter than its headers dropped:" << packet.size() << "bytes";
        return;
    }
    std::memcpy(&tcpPacketHeader, packet.constData(), sizeof(tcpPacketHeader));
    bool nonTreeExist = false;
    switch (type) {
    case DbgPacket::RspMarks2Type:
        getMarks(packet);
        break;
    case DbgPacket::RspMarks3DType:
        getMarks3D(packet);
        break;
    case DbgPacket::RspSamplesOutType:
        getSamples(packet);
        break;
    case DbgPacket::RspTracksOutType:
        getTracks(packet, &nonTreeExist);
        if (nonTreeExist)
            emit pauseRequired();
        break;
    case DbgPacket::RspOutTracksOutType:
        getOutTracks(packet);
        break;
    case DbgPacket::RspSamples3DType:
        getSamples3D(packet);
        break;
    case DbgPacket::RspTracks3DType:
        getTracks3D(packet, &nonTreeExist);
        if (nonTreeExist)
            emit pauseRequired();
        break;
    case DbgPacket::RspOutTracks3DType:
        getOutTracks3D(packet);
        break;
    case DbgPacket::RspStateType:
    case DbgPacket::RspState3DType:
        if (type == DbgPacket::RspStateType)
            qDebug() << "State message";
        std::memcpy(&diagHeader, packet.constData(), sizeof(diagHeader));
        std::memcpy(&diagSigHeader, packet.constData() + DbgPacket::headerSize, sizeof(diagSigHeader));
        emit readyDiagnosticsPacket(packet);
        break;
    case DbgPacket::RspRandReadType:
        getRandRead(packet);
        break;
    default:
        break;
    }
}

void DcDataJoiner::procTcpConnected()
{
    tcpInterfaceReady = true;
    qDebug() << "TCP enable =" << true;
}

void DcDataJoiner::procTcpDisconnected()
{
    tcpInterfaceReady = false;
    qDebug() << "TCP enable =" << false;
}

void DcDataJoiner::syncRegisters()
{
    if (!tcpInterfaceReady)
        return;
    if (deviceClass == 1)
        devTypeToTcp();
    if (zonesGiven)
        zonesToTcp();
    freqToTcp();
    sensToTcp();
    extrapolTimeToTcp();
    swVersionGetToTcp();
    deviceIdGetToTcp();
    thrLogicToTcp();
    constThrToTcp();
}

void DcDataJoiner::radarTracksGet() {}

// ---------------------------------------------------------------------------------------------
// 3D signal data.

void DcDataJoiner::getMarks3D(const QByteArray& packet)
{
    SignalHeader header;
    if (!checkFraming(packet, int(sizeof(Mark3D)), "Marks3D message format error", header))
        return;
    if (header.sector >= 6) {
        qCritical() << "Marks3D message wrong page" << header.sector;
        return;
    }
    int realSector = header.sector;
    const bool comp = rearHalf(header.sector, &realSector);
    // Sized for every mark and cut to those kept: the samples are written in place.
    QVector<Sample3D> marks(header.nItems);
    Sample3D* out = marks.data();
    for (int i = 0; i < header.nItems; ++i) {
        const Mark3D mark = recordAt<Mark3D>(packet, i);
        if (!mark.isCorrect(comp))
            continue;
        const qreal height = mark.to_height();
        if (height < hFilterThrMin || height > hFilterThrMax)
            continue;
        qreal x = 0;
        qreal y = 0;
        // A mark outside the conversion tables has no position: it is dropped, never sent
        // with coordinates that were not computed.
        if (mark.to_xy(realSector, &x, &y) != 0)
            continue;
        out->x = float(x);
        out->y = float(y);
        out->z = 0;
        out->v = float(mark.v_to_kmph());
        out->amp = float(mark.amp);
        ++out;
    }
    marks.resize(int(out - marks.constData()));
    emit readyMarks3D(marks);
}

void DcDataJoiner::getSamples3D(const QByteArray& packet)
{
    // A malformed packet still gives its (empty) sample set.
    QVector<Sample3D> samples;
    readRecords(packet, "Samples3D message format error", samples);
    emit readySamples3D(samples);
}

void DcDataJoiner::getTracks3D(const QByteArray& packet, bool* nonTreeExist)
{
    *nonTreeExist = false;
    QVector<Track3D> tracks;
    if (!readRecords(packet, "Tracks message format error", tracks))
        return;
    *nonTreeExist = hasObjects(tracks);
    emit readyTracks3D(tracks);
}

void DcDataJoiner::getOutTracks3D(const QByteArray& packet)
{
    QVector<Track3D> tracks;
    if (!readRecords(packet, "Out tracks message format error", tracks))
        return;
    const bool alarm = anyInAlarm(tracks, [this](qreal r, qreal ang) {
        return !isPointInBlankZone(r, ang) && isPointInAlarmZone(r, ang);
    });
    emit readyOutTracks3D(tracks);
    emit alarmOnOffRequired(alarm);
}

// ---------------------------------------------------------------------------------------------
// 2D signal data and zone tests.

void DcDataJoiner::getMarks(const QByteArray& packet)
{
    SignalHeader header;
    if (!checkFraming(packet, int(sizeof(Mark2)), "Marks2 message format error", header))
        return;
    if (header.sector >= 6) {
        qCritical() << "Marks2 message wrong page" << header.sector;
        return;
    }
    const bool comp = header.sector > 2;
    QVector<SampleOut> marks;
    marks.reserve(header.nItems);
    for (int i = 0; i < header.nItems; ++i) {
        const Mark2 mark = recordAt<Mark2>(packet, i);
        if (!mark.isCorrect(comp)) {
            qWarning() << "Incorrect mark2 filtered";
            qWarning() << mark;
            continue;
        }
        SampleOut sample;
        sample.r = float(mark.r_to_m());
        sample.v = float(mark.v_to_kmph());
        sample.amp = float(mark.amp);
        sample.ang = float(mark.ang_to_deg());
        sample.reserved = 0;
        marks.append(sample);
    }
    emit readyMarks(marks);
}

void DcDataJoiner::getSamples(const QByteArray& packet)
{
    QVector<SampleOut> samples;
    if (!readRecords(packet, "SamplesOut message format error", samples))
        return;
    qDebug() << "SamplesOut message contains" << samples.size() << "item(s)";
    emit readySamples(samples);
}

void DcDataJoiner::getTracks(const QByteArray& packet, bool* nonTreeExist)
{
    *nonTreeExist = false;
    QVector<TrackOut> tracks;
    if (!readRecords(packet, "Tracks message format error", tracks))
        return;
    *nonTreeExist = hasObjects(tracks);
    emit readyTracks(tracks);
}

void DcDataJoiner::getOutTracks(const QByteArray& packet)
{
    QVector<TrackOut> tracks;
    if (!readRecords(packet, "Out tracks message format error", tracks))
        return;
    const bool alarm = anyInAlarm(tracks, [this](qreal r, qreal ang) {
        return !isPointInBlankZone(r, ang) && isPointInAlarmZone(r, ang);
    });
    emit readyOutTracks(tracks);
    emit alarmOnOffRequired(alarm);
}

bool DcDataJoiner::rearHalf(int sector, int* realSector) const
{
    const int page = (sector + 6 - int(activeDevType.startSector)) % 6;
    if (activeDevType.sectorType != 0 && page >= 3) {
        *realSector = (sector + 3) % 6;
        return true;
    }
    *realSector = sector;
    return false;
}

int DcDataJoiner::zoneSector(qreal ang, qreal* relAng) const
{
    if (activeDevType.sectorType == 3) {
        *relAng = ang;
        return 0;
    }
    int sector = -1;
    *relAng = StateConversions::ang_to_rel(ang, &sector);
    return sector;
}

bool DcDataJoiner::isPointInBlankZone(qreal r, qreal ang)
{
    qreal rel = 0;
    const int sector = zoneSector(ang, &rel);
    if (sector < 0 || sector > 5)
        return false;
    return blankZones.isPointInBlankZone(sector, r, rel);
}

bool DcDataJoiner::isPointInAlarmZone(qreal r, qreal ang)
{
    qreal rel = 0;
    const int sector = zoneSector(ang, &rel);
    if (sector < 0 || sector > 5)
        return false;
    for (const ZoneInfo& zone : visibleZones.vzoneInfo[sector])
        if (zone.enabled && zone.alarm && zone.isPointInside(r, rel))
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Parameters from the host and their write-back.

void DcDataJoiner::sendSoftRegisters(const char* logText, const QList<DbgPacket::Addr16Data16>& pairs, bool write)
{
    qDebug() << logText;
    emit tcpPacketCreated(DbgPacket::createCmdRandAccess(CtrlRegisters::softCtrlBank, pairs, write));
}

void DcDataJoiner::updateVFilter(qreal vMin, qreal vMax)
{
    vFilterThrMin = vMin;
    vFilterThrMax = vMax;
}

void DcDataJoiner::procDevTypeUpdate(quint8 sectorType, quint8 startSector)
{
    qInfo() << "Device type changed:" << sectorType << startSector;
    activeDevType.sectorType = sectorType;
    activeDevType.startSector = startSector;
}

void DcDataJoiner::procDevTypeChangeRequest(quint8 sectorType, quint8 startSector)
{
    if (deviceClass != 1)
        return;
    activeDevTypeRequested.sectorType = sectorType;
    activeDevTypeRequested.startSector = startSector;
    qInfo() << "Device type change request:" << sectorType << startSector;
    if (tcpInterfaceReady)
        devTypeToTcp();
}

void DcDataJoiner::procFreqUpdate(quint16 freqCode)
{
    if (freqCode >= CtrlRegisters::nFreqLetters) {
        qCritical() << "Frequency unsupported:" << freqCode;
        return;
    }
    qInfo() << "Frequency changed:" << freqCode << CtrlRegisters::freqLetterStrings[freqCode];
    activeFreqCode = freqCode;
    if (tcpInterfaceReady)
        freqToTcp();
}

void DcDataJoiner::procSensUpdate(quint16 sensCode)
{
    if (sensCode >= CtrlRegisters::nSensCodes) {
        qCritical() << "Sensitivity unsupported:" << sensCode;
        return;
    }
    qInfo() << "Sensitivity changed:" << sensCode << CtrlRegisters::sensitivityStrings[sensCode];
    activeSensCode = sensCode;
    if (tcpInterfaceReady)
        sensToTcp();
}

void DcDataJoiner::procThrLogicUpdate(quint8 thrLogic)
{
    if (thrLogic >= 2) {
        qCritical() << "Thresholds logic unsupported:" << thrLogic;
        return;
    }
    qInfo() << "Thresholds logic changed:" << thrLogic;
    activeThrLogic = thrLogic;
    if (tcpInterfaceReady)
        thrLogicToTcp();
}

void DcDataJoiner::procConstThrUpdate(ConstThresholds cThr)
{
    qInfo() << "Constatnt thresholds changed: amp =" << cThr.amp << " vel =" << cThr.vel;
    activeConstThr = cThr;
    if (tcpInterfaceReady)
        constThrToTcp();
}

void DcDataJoiner::procExtrapolTimeUpdate(quint16 extrType)
{
    qInfo() << "Extrapolation time changed:" << extrType;
    activeExtrapolTime = extrType;
    if (tcpInterfaceReady)
        extrapolTimeToTcp();
}

void DcDataJoiner::procSectorTypeUpdate(quint8 sectorType)
{
    // The text table knows types 0 to 3 only; a later type is still stored as reported.
    const QString text = sectorType < 4 ? CtrlRegisters::sectorTypeText[sectorType] : QStringLiteral("unknown");
    qInfo() << "Sector type changed:" << sectorType << text;
    activeSectorType = sectorType;
}

void DcDataJoiner::procHfilterEnableUpdate(bool enabled)
{
    if (deviceClass != 1)
        return;
    qInfo() << "H-filter status changed:" << enabled;
    hfilterEnabled = enabled;
    if (tcpInterfaceReady)
        hfilterEnableToTcp();
}

void DcDataJoiner::devTypeToTcp()
{
    sendSoftRegisters("Preparing to set dev type",
                      {DbgPacket::Addr16Data16(CtrlRegisters::deviceTypeCtrlAddr, activeDevTypeRequested.toUInt8())}, true);
}

void DcDataJoiner::freqToTcp()
{
    sendSoftRegisters("Preparing to set frequency", {DbgPacket::Addr16Data16(CtrlRegisters::freqLetterRegAddr, activeFreqCode)},
                      true);
}

void DcDataJoiner::sensToTcp()
{
    sendSoftRegisters("Preparing to set sensitivity",
                      {DbgPacket::Addr16Data16(CtrlRegisters::sensivityRegAddr, activeSensCode)}, true);
}

void DcDataJoiner::thrLogicToTcp()
{
    sendSoftRegisters("Preparing to set threshold logic",
                      {DbgPacket::Addr16Data16(CtrlRegisters::manThresholdRegAddr, activeThrLogic)}, true);
}

void DcDataJoiner::constThrToTcp()
{
    sendSoftRegisters("Preparing to set const thresholds",
                      {DbgPacket::Addr16Data16(CtrlRegisters::constThresholdsStartAddr, activeConstThr.amp),
                       DbgPacket::Addr16Data16(CtrlRegisters::constThresholdsStartAddr + 1, activeConstThr.vel)},
                      true);
}

void DcDataJoiner::extrapolTimeToTcp()
{
    sendSoftRegisters("Preparing to set extrapol time",
                      {DbgPacket::Addr16Data16(CtrlRegisters::extrapolTimeAddr, activeExtrapolTime)}, true);
}

void DcDataJoiner::hfilterEnableToTcp()
{
    sendSoftRegisters("Preparing to set hfilter enabled",
                      {DbgPacket::Addr16Data16(CtrlRegisters::hfilterEnableAddr, hfilterEnabled ? 1 : 0)}, true);
}

void DcDataJoiner::swVersionGetToTcp()
{
    sendSoftRegisters("Preparing to get sw version",
                      readPairs(CtrlRegisters::fwAppVersionStartAddr, 3) + readPairs(CtrlRegisters::fwFpgaVersionStartAddr, 3),
                      false);
}

void DcDataJoiner::deviceIdGetToTcp()
{
    sendSoftRegisters("Preparing to get device id", readPairs(CtrlRegisters::deviceIdStartAddr, 4), false);
}

// ---------------------------------------------------------------------------------------------
// Register read requests and register commands.

void DcDataJoiner::requestSoftRegisters(const char* logText, quint16 start, int count)
{
    if (!tcpInterfaceReady)
        return;
    if (logText)
        qDebug() << logText;
    emit tcpPacketCreated(DbgPacket::createCmdRandAccess(CtrlRegisters::softCtrlBank, readPairs(start, count), false));
}

void DcDataJoiner::deviceTypeGet()
{
    requestSoftRegisters(nullptr, CtrlRegisters::deviceTypeAddr, 1);
}

void DcDataJoiner::deviceStatusGet()
{
    requestSoftRegisters("Preparing to get device status", CtrlRegisters::deviceStatusStartAddr, 2);
}

void DcDataJoiner::freqLetterGet()
{
    requestSoftRegisters("Preparing to get freq letter", CtrlRegisters::freqLetterRegAddr, 1);
}

void DcDataJoiner::sensitivityGet()
{
    requestSoftRegisters("Preparing to get sensitivity", CtrlRegisters::sensivityRegAddr, 1);
}

void DcDataJoiner::extrapolTimeGet()
{
    requestSoftRegisters("Preparing to get extrapol time", CtrlRegisters::extrapolTimeAddr, 1);
}

void DcDataJoiner::thrLogicGet()
{
    requestSoftRegisters("Preparing to get threshold logic", CtrlRegisters::manThresholdRegAddr, 1);
}

void DcDataJoiner::constThrGet()
{
    requestSoftRegisters("Preparing to get const threshold", CtrlRegisters::constThresholdsStartAddr, 2);
}

void DcDataJoiner::cpuLoadGet()
{
    requestSoftRegisters("Preparing to get cpu load", CtrlRegisters::cpuLoadAddr, 1);
}

void DcDataJoiner::hfilterEnabledGet()
{
    requestSoftRegisters("Preparing to get hfilter enabled", CtrlRegisters::hfilterEnableAddr, 1);
}

void DcDataJoiner::radarModeGet()
{
    requestSoftRegisters("Preparing to get radar mode", CtrlRegisters::modeRegAddr, 1);
}

void DcDataJoiner::radarJammerGet()
{
    requestSoftRegisters("Preparing to get radar jammer", CtrlRegisters::jammerLevelAddr, 8);
}

void DcDataJoiner::radarStatusGet()
{
    if (!tcpInterfaceReady)
        return;
    sendSoftRegisters("Preparing to get radar status",
                      readPairs(CtrlRegisters::fullDeviceTypeStartAddr, 1) + readPairs(CtrlRegisters::hwStatusStartAddr, 3)
                          + readPairs(CtrlRegisters::temperatureAddr, 1) + readPairs(CtrlRegisters::clutterStartAddr, 12)
                          + readPairs(CtrlRegisters::athrStatusStartAddr, 3)
                          + readPairs(CtrlRegisters::rfilterDataStartAddr, 24)
                          + readPairs(CtrlRegisters::helperCodeRegAddr, 1),
                      false);
}

void DcDataJoiner::blankZonesGet(quint16 maxDistance)
{
    if (!tcpInterfaceReady)
        return;
    qDebug() << "Preparing to get blank zones";
    maxBlankZonesDistance = maxDistance;
    constexpr quint32 distanceStep = 4;
    const quint16 swapped = static_cast<quint16>((maxDistance >> 8) | (maxDistance << 8));
    for (int sector = 0; sector < 6; ++sector) {
        const QList<DbgPacket::Addr16Data16> setUp = {
            DbgPacket::Addr16Data16(CtrlRegisters::bmpReadStartAddr, static_cast<quint16>(sector * 32)),
            DbgPacket::Addr16Data16(CtrlRegisters::bmpReadStartAddr + 1, swapped),
            DbgPacket::Addr16Data16(CtrlRegisters::bmpReadStartAddr + 2, 0x3AC4),
        };
        emit tcpPacketCreated(DbgPacket::createCmdRandAccess(CtrlRegisters::softCtrlBank, setUp, true));
        // The counter is wider than the distance so that it cannot wrap at 65535.
        for (quint32 d = 0; d < maxDistance; d += distanceStep)
            emit tcpPacketCreated(DbgPacket::createCmdRandAccess(CtrlRegisters::softCtrlBank,
                                                                 readPairs(CtrlRegisters::bmpDataStartAddr, 8), false));
    }
}

void DcDataJoiner::flashMemoryUse(bool write)
{
    if (!tcpInterfaceReady)
        return;
    sendSoftRegisters("Preparing to get flash memory use",
                      {DbgPacket::Addr16Data16(CtrlRegisters::flashCtrlAddr, write ? 1 : 0)}, true);
}

void DcDataJoiner::radarModeSet(SignalParams::Mode mode)
{
    if (!tcpInterfaceReady)
        return;
    sendSoftRegisters("Preparing to set radar mode",
                      {DbgPacket::Addr16Data16(CtrlRegisters::commandRegAddr, static_cast<quint16>(mode))}, true);
}

void DcDataJoiner::regWrite(RegAccessItem item)
{
    if (!tcpInterfaceReady)
        return;
    emit tcpPacketCreated(DbgPacket::createCmdRandAccess(
        static_cast<quint16>(item.address >> 16), {DbgPacket::Addr16Data16(static_cast<quint16>(item.address), item.data)},
        true));
}

void DcDataJoiner::regRead(RegAccessItem item)
{
    if (!tcpInterfaceReady)
        return;
    emit tcpPacketCreated(DbgPacket::createCmdRandAccess(
        static_cast<quint16>(item.address >> 16), {DbgPacket::Addr16Data16(static_cast<quint16>(item.address), 0)}, false));
}

void DcDataJoiner::regsWrite(QList<RegAccessItem> items)
{
    if (!tcpInterfaceReady)
        return;
    QList<DbgPacket::Addr16Data16> soft;
    QList<DbgPacket::Addr16Data16> fpga;
    for (const RegAccessItem& item : qAsConst(items)) {
        const quint32 bank = item.address >> 16;
        const DbgPacket::Addr16Data16 pair(static_cast<quint16>(item.address), item.data);
        if (bank == CtrlRegisters::softCtrlBank)
            soft.append(pair);
        else if (bank == CtrlRegisters::fpgaCtrlBank0)
            fpga.append(pair);
    }
    if (!soft.isEmpty())
        emit tcpPacketCreated(DbgPacket::createCmdRandAccess(CtrlRegisters::softCtrlBank, soft, true));
    if (!fpga.isEmpty())
        emit tcpPacketCreated(DbgPacket::createCmdRandAccess(CtrlRegisters::fpgaCtrlBank0, fpga, true));
}

// ---------------------------------------------------------------------------------------------
// Zones.

void DcDataJoiner::updateZones(const VisibleZonesInfo& vzones, const BlankZonesInfo& izones)
{
    visibleZones = vzones;
    for (int s = 0; s < 6; ++s) {
        for (int z = 0; z < 4; ++z) {
            vzone[s][z].fromZoneInfo(vzones.vzoneInfo[s][z]);
            altThr[s][z].fromZoneInfo(vzones.vzoneInfo[s][z]);
        }
        blankZones.blankZones[s] = izones.blankZones[s];
    }
    zonesGiven = true;
    if (tcpInterfaceReady)
        zonesToTcp();
}

void DcDataJoiner::setAltViewSector(int sector)
{
    qInfo() << "Sector changed:" << sector;
    altViewSector = sector;
}

namespace {

/// Appends \a bytes as consecutive registers from \a start, each a little-endian word of two
/// bytes, \a words of them (missing bytes are 0).
void appendWords(QList<DbgPacket::Addr16Data16>& pairs, quint16 start, const QByteArray& bytes, int words)
{
    const auto byteAt = [&](int i) { return i < bytes.size() ? quint16(quint8(bytes.at(i))) : quint16(0); };
    for (int k = 0; k < words; ++k)
        pairs.append(DbgPacket::Addr16Data16(static_cast<quint16>(start + k),
                                             static_cast<quint16>(byteAt(2 * k) | (byteAt(2 * k + 1) << 8))));
}

} // namespace

void DcDataJoiner::zonesToTcp()
{
    qDebug() << "Preparing to set zones";
    QList<DbgPacket::Addr16Data16> zonePairs;
    for (int s = 0; s < 6; ++s)
        for (int z = 0; z < 4; ++z)
            appendWords(zonePairs, static_cast<quint16>(CtrlRegisters::vzonesStartAddr + 12 * s + 3 * z),
                         vzone[s][z].toByteArray(), 3);
    emit tcpPacketCreated(DbgPacket::createCmdRandAccess(CtrlRegisters::softCtrlBank, zonePairs, true));
    if (deviceClass == 1) {
        QList<DbgPacket::Addr16Data16> altPairs;
        for (int s = 0; s < 6; ++s)
            for (int z = 0; z < 4; ++z)
                altPairs.append(DbgPacket::Addr16Data16(static_cast<quint16>(CtrlRegisters::hThrStartAddr + 4 * s + z),
                                                        static_cast<quint16>(altThr[s][z].altBlank
                                                                             | (altThr[s][z].altSwitch << 8))));
        emit tcpPacketCreated(DbgPacket::createCmdRandAccess(CtrlRegisters::softCtrlBank, altPairs, true));
    }
    bitmapWriteTcp();
}

void DcDataJoiner::bitmapWriteTcp()
{
    for (int s = 0; s < 6; ++s) {
        const QList<QByteArray> rows = StateConversions::bmpSectorData_from_BlankZoneInfo(blankZones, s);
        QList<DbgPacket::Addr16Data16> pairs;
        pairs.reserve(rows.size() * 8);
        // A row is 12 bytes; the window's last two registers carry no cells and are written 0.
        for (const QByteArray& row : rows)
            appendWords(pairs, CtrlRegisters::bmpDataStartAddr, row.left(16), 8);
        emit tcpPacketCreated(DbgPacket::createCmdRandAccess(CtrlRegisters::softCtrlBank, pairs, true));
    }
}

// ---------------------------------------------------------------------------------------------
// Register read responses.

namespace {

void appendWord(QByteArray& buffer, quint16 data)
{
    buffer.append(char(data & 0xFF));
    buffer.append(char(data >> 8));
}

} // namespace

void DcDataJoiner::getRandRead(const QByteArray& packet)
{
    quint16 bank = 0;
    QList<DbgPacket::Addr16Data16> adList;
    if (!DbgPacket::parseRspRandAccess(packet, bank, adList))
        return;
    for (const DbgPacket::Addr16Data16& entry : qAsConst(adList)) {
        RegAccessItem item;
        item.address = (quint32(bank) << 16) | entry.address;
        item.data = entry.data;
        emit readyRegRead(item);
    }
    if (bank != CtrlRegisters::softCtrlBank)
        return;

    // Working state of this answer only: a value split over two answers is never assembled.
    QByteArray hwStatus, jammerData, clutterData, athrStatus, rfilterData, softVersion, id;
    SignalParams::DeviceStatus devStatus{};
    ConstThresholds constThresholds;
    quint8 blankZoneSector = 0;
    quint16 blankZoneRadius = 0;
    qint8 blankZoneMinAzimuth = -30;

    for (const DbgPacket::Addr16Data16& entry : qAsConst(adList)) {
        const quint16 address = entry.address;
        const quint16 data = entry.data;
        const quint8 lo = static_cast<quint8>(data & 0xFF);
        const int index = address & 0xFF;
        switch (address) {
        case CtrlRegisters::modeRegAddr:
            emit radarModeUpdated(static_cast<SignalParams::Mode>(data));
            continue;
        case CtrlRegisters::temperatureAddr:
            emit readyTemperature(static_cast<qint16>(data));
            continue;
        case CtrlRegisters::fullDeviceTypeStartAddr:
            emit readyFullDeviceType(data);
            continue;
        case CtrlRegisters::helperCodeRegAddr:
            if (lo != 0) {
                emit readyHelperMessage(lo);
                qDebug() << QStringLiteral("Radar helper code updated: %1").arg(lo);
            }
            continue;
        case CtrlRegisters::deviceTypeAddr:
            emit readyDeviceType(static_cast<quint8>(data & 3));
            deviceClass = (data >> 7) & 1;
            emit readyDeviceClass(static_cast<quint8>(deviceClass));
            continue;
        case CtrlRegisters::freqLetterRegAddr:
            emit readyFreqCode(data);
            continue;
        case CtrlRegisters::sensivityRegAddr:
            emit readySensitivity(data);
            continue;
        case CtrlRegisters::extrapolTimeAddr:
            emit readyExtrapolTime(data);
            continue;
        case CtrlRegisters::cpuLoadAddr:
            emit readyCpuLoad(data);
            continue;
        case CtrlRegisters::manThresholdRegAddr:
            emit readyThrLogic(lo);
            continue;
        case CtrlRegisters::hfilterEnableAddr:
            emit readyHfilterEnabled(data != 0);
            continue;
        default:
            break;
        }
        switch (address & 0xFF00) {
        case CtrlRegisters::hwStatusStartAddr:
            if (index <= 2) {
                appendWord(hwStatus, data);
                if (index == 2)
                    emit readyHardwareStatus(hwStatus);
            }
            break;
        case CtrlRegisters::jammerLevelAddr:
            if (index <= 7)
                appendWord(jammerData, data);
            if (jammerData.size() == 16)
                emit readyJammerLevel(jammerData);
            break;
        case CtrlRegisters::clutterStartAddr:
            if (index <= 11)
                appendWord(clutterData, data);
            if (clutterData.size() == 24)
                for (int i = 0; i < 6; ++i)
                    for (int z = 0; z < 4; ++z)
                        clutter.level[i][z] = static_cast<qint8>(clutterData.at(4 * i + z));
            break;
        case CtrlRegisters::athrStatusStartAddr:
            if (index <= 2)
                for (int k = 0; k < 8; ++k)
                    athrStatus.append(char((data >> (2 * k)) & 3));
            if (athrStatus.size() == 24) {
                for (int i = 0; i < 6; ++i)
                    for (int z = 0; z < 4; ++z)
                        clutter.athrStatus[i][z] = athrStatus.at(4 * i + z);
                emit readyClutterLevel(clutter);
            }
            break;
        case CtrlRegisters::rfilterDataStartAddr:
            if (index <= 23)
                appendWord(rfilterData, data);
            if (rfilterData.size() == 48) {
                for (int k = 0; k < 6; ++k) {
                    StateConversions::RFilter record;
                    record.fromByteArray(rfilterData.mid(8 * k, 8));
                    rfilter.active[k] = record.amp != 0;
                }
                emit readyRfilterStatus(rfilter);
            }
            break;
        case CtrlRegisters::fwAppVersionStartAddr:
        case CtrlRegisters::fwFpgaVersionStartAddr:
            if (index <= 1) {
                appendWord(softVersion, data);
            } else if (index == 2) {
                softVersion.append(char(lo));
                if ((address & 0xFF00) == CtrlRegisters::fwFpgaVersionStartAddr) {
                    emit readySoftwareVersion(softVersion);
                    qDebug() << "Radar firmware version updated: " << softVersion.toHex().constData();
                }
            }
            break;
        case CtrlRegisters::deviceIdStartAddr:
            if (index <= 3) {
                appendWord(id, data);
                if (index == 3) {
                    emit readyDeviceId(id);
                    qDebug() << "Radar ID updated: " << id.toHex().constData();
                }
            }
            break;
        case CtrlRegisters::deviceStatusStartAddr:
            if (index == 0) {
                devStatus.fromUInt16Part1(data);
            } else if (index == 1) {
                devStatus.fromUInt16Part2(data);
                emit readyDeviceStatus(devStatus);
            }
            break;
        case CtrlRegisters::constThresholdsStartAddr:
            if (index == 0) {
                constThresholds.amp = data;
            } else if (index == 1) {
                constThresholds.vel = data;
                emit readyConstThresholds(constThresholds);
            }
            break;
        case CtrlRegisters::bmpDataStartAddr:
            if (index == 0) {
                blankZoneSector = static_cast<quint8>(lo >> 5);
                blankZoneRadius = static_cast<quint16>(((lo & 0x0F) << 8) | (data >> 8));
            } else if (index == 1) {
                blankZoneMinAzimuth = static_cast<qint8>(static_cast<qint8>(lo) / 2);
            } else if (index <= 7 && blankZoneSector < 6) {
                // A head naming sector 6 or 7 has no cell list: its row changes nothing.
                QVector<QPair<int, quint32>>& cells = blankZones.blankZones[blankZoneSector];
                const int base = blankZoneMinAzimuth + 16 * (index - 2);
                for (int j = 0; j < 16; ++j) {
                    const QPair<int, quint32> cell(base + j, blankZoneRadius);
                    const int at = cells.indexOf(cell);
                    if ((data >> j) & 1) {
                        if (at < 0)
                            cells.append(cell);
                    } else if (at >= 0) {
                        cells.remove(at);
                    }
                }
                if (index == 7 && blankZoneSector == 5 && quint32(blankZoneRadius) + 4 >= maxBlankZonesDistance)
                    emit readyBlankZones();
            }
            break;
        default:
            break;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Imitation.

void DcDataJoiner::prepareTcpImitationPacket(QByteArray packet)
{
    if (!tcpInterfaceReady)
        return;
    if (packet.size() < DbgPacket::headerSize) {
        qCritical() << "Packet shorter than its header dropped:" << packet.size() << "bytes";
        return;
    }
    const QByteArray header = packet.left(DbgPacket::headerSize);
    quint8 newType = 0;
    switch (static_cast<quint8>(header.at(2))) {
    case DbgPacket::RspState3DType:
        newType = DbgPacket::CmdState3DImitType;
        break;
    case DbgPacket::RspMarks3DType:
        filterImitationMarks(packet);
        newType = DbgPacket::CmdMarks3DImitType;
        break;
    default:
        return;
    }
    // Only the type changes; the transport rewrites length, nodes, tag and checksum.
    packet.replace(0, DbgPacket::headerSize, header);
    packet[2] = char(newType);
    emit tcpPacketCreated(packet);
}

void DcDataJoiner::filterImitationMarks(QByteArray& packet)
{
    SignalHeader header;
    if (!checkFraming(packet, int(sizeof(Mark3D)), "Marks3D message format error", header))
        return;
    if (header.sector >= 6) {
        qCritical() << "Marks3D message wrong sector" << header.sector;
        return;
    }
    int realSector = header.sector;
    const bool comp = rearHalf(header.sector, &realSector);
    char* records = packet.data() + DbgPacket::signalHeaderEnd;
    int nItemsFilt = 0;
    for (int i = 0; i < header.nItems; ++i) {
        Mark3D mark;
        std::memcpy(static_cast<void*>(&mark), records + i * int(sizeof(Mark3D)), sizeof(Mark3D));
        qreal x = 0;
        qreal y = 0;
        // A mark outside the conversion tables has no position to test: dropped.
        if (mark.to_xy(realSector, &x, &y) != 0)
            continue;
        const qreal r = std::sqrt(x * x + y * y);
        const qreal ang = mark.to_local_azimuth();
        const qreal v = std::abs(mark.v_to_kmph(comp));
        if (v <= vFilterThrMin || v >= vFilterThrMax)
            continue;
        if (blankZones.isPointInBlankZone(realSector, r, ang))
            continue;
        bool inZone = false;
        for (const ZoneInfo& zone : visibleZones.vzoneInfo[realSector])
            inZone = inZone || (zone.enabled && zone.isPointInside(r, ang));
        if (!inZone)
            continue;
        std::memmove(records + nItemsFilt * int(sizeof(Mark3D)), &mark, sizeof(Mark3D));
        ++nItemsFilt;
    }
    qDebug() << "Marks3D message for page" << header.sector << "contains" << header.nItems << "item(s), bypassed"
             << nItemsFilt << "item(s)";
    header.nItems = static_cast<quint16>(nItemsFilt);
    std::memcpy(packet.data() + DbgPacket::headerSize, &header, sizeof(header));
    packet.resize(DbgPacket::signalHeaderEnd + nItemsFilt * int(sizeof(Mark3D)));
}

