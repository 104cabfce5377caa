#ifndef DCDATAJOINER_H
#define DCDATAJOINER_H

#include "protoformats.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QVector>

/// The radar unit's application layer: one per radar, between the packet transport and the host.
/// It turns received packets into typed records and signals, decides the alarm of output tracks
/// and keeps the radar's zone, filter and parameter state between calls. Everything runs on the
/// caller's thread; the record types are not registered with the meta-type system, so every
/// connection to it must be direct.
class DcDataJoiner : public QObject
{
    Q_OBJECT

    bool isPointInAlarmZone(qreal r, qreal ang);
    bool isPointInBlankZone(qreal r, qreal ang);
    void getMarks3D(const QByteArray& packet);
    void getSamples3D(const QByteArray& packet);
    void getTracks3D(const QByteArray& packet, bool* nonTreeExist);
    void getOutTracks3D(const QByteArray& packet);
    void getMarks(const QByteArray& packet);
    void getSamples(const QByteArray& packet);
    void getOutTracks(const QByteArray& packet);
    void getTracks(const QByteArray& packet, bool* nonTreeExist);
    void getRandRead(const QByteArray& packet);

public:
    explicit DcDataJoiner(QObject* parent = nullptr);

    void deviceTypeGet();
    void deviceStatusGet();
    void freqLetterGet();
    void sensitivityGet();
    void extrapolTimeGet();
    void thrLogicGet();
    void constThrGet();
    void cpuLoadGet();
    void hfilterEnabledGet();
    void blankZonesGet(quint16 maxDistance);
    void flashMemoryUse(bool write);
    const ProtoFormats::BlankZonesInfo& getBlankZones() const { return blankZones; }

signals:
    void readyMarks3D(QVector<ProtoFormats::Sample3D> marks);
    void readySamples3D(QVector<ProtoFormats::Sample3D> samples);
    void readyTracks3D(QVector<ProtoFormats::Track3D> tracks);
    void readyOutTracks3D(QVector<ProtoFormats::Track3D> tracks);
    void readyMarks(QVector<ProtoFormats::SampleOut> marks);
    void readySamples(QVector<ProtoFormats::SampleOut> samples);
    void readyTracks(QVector<ProtoFormats::TrackOut> tracks);
    void readyOutTracks(QVector<ProtoFormats::TrackOut> tracks);
    void radarModeUpdated(ProtoFormats::SignalParams::Mode mode);
    void readyRegRead(ProtoFormats::RegAccessItem item);
    void readyHardwareStatus(QByteArray status);
    void readyTemperature(qint16 value);
    void readyFullDeviceType(quint16 value);
    void readyStateStatus(QByteArray status);
    void readyClutterLevel(ProtoFormats::AllZonesClutterLevel clutter);
    void readyJammerLevel(QByteArray jammerLevel);
    void readyRfilterStatus(ProtoFormats::AllZonesRfilterStatus rfilter);
    void readySoftwareVersion(QByteArray version);
    void readyDeviceId(QByteArray id);
    void readyDeviceType(quint8 type);
    void readyDeviceClass(quint8 type);
    void readyDeviceStatus(ProtoFormats::SignalParams::DeviceStatus status);
    void readyFreqCode(quint16 code);
    void readySensitivity(quint16 sensitivity);
    void readyExtrapolTime(quint16 time);
    void readyThrLogic(quint8 logic);
    void readyConstThresholds(ProtoFormats::ConstThresholds thresholds);
    void readyCpuLoad(quint16 cpuLoad);
    void readyHfilterEnabled(bool enabled);
    void readyBlankZones();
    void sceneUpdateRequired();
    void alarmOnOffRequired(bool on);
    void pauseRequired();
    void tcpPacketCreated(QByteArray packet);
    void rs485PacketCreated(QByteArray packet);
    void readyDiagnosticsPacket(QByteArray packet);
    void readyHelperMessage(quint8 code);

public slots:
    void eatTcpPacket(QByteArray packet);
    void prepareTcpImitationPacket(QByteArray packet);
    void radarModeSet(ProtoFormats::SignalParams::Mode mode);
    void radarModeGet();
    void radarStatusGet();
    void radarJammerGet();
    void radarTracksGet();
    void regWrite(ProtoFormats::RegAccessItem item);
    void regRead(ProtoFormats::RegAccessItem item);
    void regsWrite(QList<ProtoFormats::RegAccessItem> items);
    void updateZones(const ProtoFormats::VisibleZonesInfo& vzones, const ProtoFormats::BlankZonesInfo& izones);
    void updateVFilter(qreal vMin, qreal vMax);
    void procDevTypeUpdate(quint8 sectorType, quint8 startSector);
    void procDevTypeChangeRequest(quint8 sectorType, quint8 startSector);
    void procFreqUpdate(quint16 freqCode);
    void procSensUpdate(quint16 sensCode);
    void procThrLogicUpdate(quint8 thrLogic);
    void procConstThrUpdate(ProtoFormats::ConstThresholds cThr);
    void procExtrapolTimeUpdate(quint16 extrType);
    void procSectorTypeUpdate(quint8 sectorType);
    void procHfilterEnableUpdate(bool enabled);
    void syncRegisters();
    void procTcpConnected();
    void procTcpDisconnected();
    void setAltViewSector(int sector);

private:
    void zonesToTcp();
    void bitmapWriteTcp();
    void freqToTcp();
    void sensToTcp();
    void thrLogicToTcp();
    void constThrToTcp();
    void swVersionGetToTcp();
    void deviceIdGetToTcp();
    void devTypeToTcp();
    void extrapolTimeToTcp();
    void hfilterEnableToTcp();
    void filterImitationMarks(QByteArray& packet);

    /// Logs \a logText and sends one bank 4 register command of \a pairs.
    /// After the link check, logs \a logText (when given) and reads \a count bank 4 registers from \a start.
    void requestSoftRegisters(const char* logText, quint16 start, int count);
    void sendSoftRegisters(const char* logText, const QList<ProtoFormats::DbgPacket::Addr16Data16>& pairs, bool write);

    /// Whether marks of \a sector lie in the rear half of a sector-type antenna, where their
    /// velocity reads complemented; \a realSector gets the sector their coordinates belong to.
    bool rearHalf(int sector, int* realSector) const;
    /// The sector (or -1) and relative angle of an azimuth, as both zone tests see them.
    int zoneSector(qreal ang, qreal* relAng) const;

    ProtoFormats::StateConversions::Zone vzone[6][4] = {};
    ProtoFormats::StateConversions::AltThresholds altThr[6][4] = {};
    ProtoFormats::VisibleZonesInfo visibleZones;
    ProtoFormats::BlankZonesInfo blankZones;
    ProtoFormats::AllZonesClutterLevel clutter;
    ProtoFormats::AllZonesRfilterStatus rfilter;
    quint32 status = 0;
    qreal vFilterThrMin = 0.0;
    qreal vFilterThrMax = 300.0;
    qreal hFilterThrMin = -3000.0;
    qreal hFilterThrMax = 3000.0;
    quint16 activeFreqCode = 0;
    quint16 activeSensCode = 0;
    quint16 activeThrLogic = 0;
    ProtoFormats::ConstThresholds activeConstThr;
    quint8 activeSectorType = 0;
    ProtoFormats::SignalParams::DeviceType activeDevTypeRequested;
    ProtoFormats::SignalParams::DeviceType activeDevType;
    int altViewSector = -1;
    quint16 activeExtrapolTime = 0;
    bool hfilterEnabled = false;
    bool tcpInterfaceReady = false;
    int deviceClass = -1;
    QList<QByteArray> bmpSectorDataReadout[6];
    ProtoFormats::DbgPacketHeader tcpPacketHeader;
    ProtoFormats::SignalHeader diagSigHeader;
    ProtoFormats::DbgPacketHeader diagHeader;
    quint16 maxBlankZonesDistance = 0;
    /// Set once the host gave zones: until then a synchronisation must not overwrite the radar's.
    bool zonesGiven = false;
};

#endif // DCDATAJOINER_H
