// The radar data joiner: its interface, the dispatch of received packets, the link state, the
// signal data decoders with their zone tests, and the host's parameters with their write-back.
#include <dcdatajoiner.h>
#include <dcradarstatemgr.h>
#include <dcrecplayer.h>
#include <dctcppacketmgr.h>
#include <protoformats.h>
#include <utils.h>

#include "EventLoop.h"
#include "FakeRadarUnit.h"
#include "QtMessageCapture.h"

#include <QFile>
#include <QLoggingCategory>
#include <QMetaMethod>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace ProtoFormats;
using zelttest::QtMessageCapture;
using zelttest::spinUntil;

namespace {

/// Bytes from a hex text with optional blanks.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

/// A signal packet as the unit sends it: header (length, type, recipient 0, sender 10, tag 0,
/// CRC 0), signal header (time, scid, mode, status zero) and the records.
QByteArray signalPacket(quint8 type, quint16 sector, quint16 nItems, const QByteArray& records)
{
    QByteArray p(22, '\0');
    const quint16 len = static_cast<quint16>(14 + records.size());
    p[0] = char(len & 0xFF);
    p[1] = char(len >> 8);
    p[2] = char(type);
    p[4] = char(10);
    p[18] = char(sector & 0xFF);
    p[19] = char(sector >> 8);
    p[20] = char(nItems & 0xFF);
    p[21] = char(nItems >> 8);
    return p + records;
}

QByteArray mark3D(quint16 r, quint16 v, quint16 amp, qint8 eta, qint8 theta)
{
    Mark3D m;
    m.r = r;
    m.v = v;
    m.amp = amp;
    m.eta = eta;
    m.theta = theta;
    return QByteArray(reinterpret_cast<const char*>(&m), sizeof(m));
}

QByteArray mark2(quint16 r, quint16 v, quint16 amp, qint16 ang)
{
    Mark2 m;
    m.r = r;
    m.v = v;
    m.amp = amp;
    m.ang = ang;
    return QByteArray(reinterpret_cast<const char*>(&m), sizeof(m));
}

QByteArray trackOut(float r, float ang, quint8 objType)
{
    TrackOut t;
    t.data.r = r;
    t.data.ang = ang;
    t.data.obj_type = objType;
    return QByteArray(reinterpret_cast<const char*>(&t.data), sizeof(t.data));
}

QByteArray track3D(float x, float y, quint8 objType)
{
    Track3D t;
    t.data.x = x;
    t.data.y = y;
    t.data.obj_type = objType;
    return QByteArray(reinterpret_cast<const char*>(&t.data), sizeof(t.data));
}

/// Counts the signals connected to it.
class SignalCounter : public QObject
{
    Q_OBJECT

public slots:
    void hit() { ++hits; }

public:
    int hits = 0;
};

/// Everything a joiner emits, by signal.
struct Emitted
{
    explicit Emitted(DcDataJoiner& j)
    {
        QObject::connect(&j, &DcDataJoiner::readyMarks3D, [this](QVector<Sample3D> v) { marks3D << v; });
        QObject::connect(&j, &DcDataJoiner::readySamples3D, [this](QVector<Sample3D> v) { samples3D << v; });
        QObject::connect(&j, &DcDataJoiner::readyTracks3D, [this](QVector<Track3D> v) { tracks3D << v; });
        QObject::connect(&j, &DcDataJoiner::readyOutTracks3D, [this](QVector<Track3D> v) { outTracks3D << v; });
        QObject::connect(&j, &DcDataJoiner::readyMarks, [this](QVector<SampleOut> v) { marks << v; });
        QObject::connect(&j, &DcDataJoiner::readySamples, [this](QVector<SampleOut> v) { samples << v; });
        QObject::connect(&j, &DcDataJoiner::readyTracks, [this](QVector<TrackOut> v) { tracks << v; });
        QObject::connect(&j, &DcDataJoiner::readyOutTracks, [this](QVector<TrackOut> v) { outTracks << v; });
        QObject::connect(&j, &DcDataJoiner::alarmOnOffRequired, [this](bool on) { alarms << on; });
        QObject::connect(&j, &DcDataJoiner::pauseRequired, [this] { ++pauses; });
        QObject::connect(&j, &DcDataJoiner::readyDiagnosticsPacket, [this](QByteArray p) { diagnostics << p; });
        QObject::connect(&j, &DcDataJoiner::tcpPacketCreated, [this](QByteArray p) { sent << p; });
        // Any signal at all, to show that ignored packets emit nothing.
        const QMetaObject* mo = j.metaObject();
        for (int i = mo->methodOffset(); i < mo->methodCount(); ++i)
            if (mo->method(i).methodType() == QMetaMethod::Signal)
                QObject::connect(&j, mo->method(i), &counter, counter.metaObject()->method(counter.metaObject()->indexOfSlot("hit()")));
    }

    QList<QVector<Sample3D>> marks3D, samples3D;
    QList<QVector<Track3D>> tracks3D, outTracks3D;
    QList<QVector<SampleOut>> marks, samples;
    QList<QVector<TrackOut>> tracks, outTracks;
    QList<bool> alarms;
    int pauses = 0;
    QList<QByteArray> diagnostics;
    QList<QByteArray> sent;

    SignalCounter counter;
};

/// The register pairs of a command packet, as (address, data).
QList<QPair<int, int>> pairsOf(const QByteArray& packet)
{
    QList<QPair<int, int>> pairs;
    for (int pos = 12; pos + 4 <= packet.size(); pos += 4) {
        const auto* b = reinterpret_cast<const uchar*>(packet.constData() + pos);
        pairs.append({b[0] | (b[1] << 8), b[2] | (b[3] << 8)});
    }
    return pairs;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Interface

TEST(DataJoinerInterface, MetaObjectListsTheSignalsThenTheSlotsInOrder)
{
    const QStringList expected = {
        "readyMarks3D(QVector<ProtoFormats::Sample3D>)",
        "readySamples3D(QVector<ProtoFormats::Sample3D>)",
        "readyTracks3D(QVector<ProtoFormats::Track3D>)",
        "readyOutTracks3D(QVector<ProtoFormats::Track3D>)",
        "readyMarks(QVector<ProtoFormats::SampleOut>)",
        "readySamples(QVector<ProtoFormats::SampleOut>)",
        "readyTracks(QVector<ProtoFormats::TrackOut>)",
        "readyOutTracks(QVector<ProtoFormats::TrackOut>)",
        "radarModeUpdated(ProtoFormats::SignalParams::Mode)",
        "readyRegRead(ProtoFormats::RegAccessItem)",
        "readyHardwareStatus(QByteArray)",
        "readyTemperature(qint16)",
        "readyFullDeviceType(quint16)",
        "readyStateStatus(QByteArray)",
        "readyClutterLevel(ProtoFormats::AllZonesClutterLevel)",
        "readyJammerLevel(QByteArray)",
        "readyRfilterStatus(ProtoFormats::AllZonesRfilterStatus)",
        "readySoftwareVersion(QByteArray)",
        "readyDeviceId(QByteArray)",
        "readyDeviceType(quint8)",
        "readyDeviceClass(quint8)",
        "readyDeviceStatus(ProtoFormats::SignalParams::DeviceStatus)",
        "readyFreqCode(quint16)",
        "readySensitivity(quint16)",
        "readyExtrapolTime(quint16)",
        "readyThrLogic(quint8)",
        "readyConstThresholds(ProtoFormats::ConstThresholds)",
        "readyCpuLoad(quint16)",
        "readyHfilterEnabled(bool)",
        "readyBlankZones()",
        "sceneUpdateRequired()",
        "alarmOnOffRequired(bool)",
        "pauseRequired()",
        "tcpPacketCreated(QByteArray)",
        "rs485PacketCreated(QByteArray)",
        "readyDiagnosticsPacket(QByteArray)",
        "readyHelperMessage(quint8)",
        "eatTcpPacket(QByteArray)",
        "prepareTcpImitationPacket(QByteArray)",
        "radarModeSet(ProtoFormats::SignalParams::Mode)",
        "radarModeGet()",
        "radarStatusGet()",
        "radarJammerGet()",
        "radarTracksGet()",
        "regWrite(ProtoFormats::RegAccessItem)",
        "regRead(ProtoFormats::RegAccessItem)",
        "regsWrite(QList<ProtoFormats::RegAccessItem>)",
        "updateZones(ProtoFormats::VisibleZonesInfo,ProtoFormats::BlankZonesInfo)",
        "updateVFilter(qreal,qreal)",
        "procDevTypeUpdate(quint8,quint8)",
        "procDevTypeChangeRequest(quint8,quint8)",
        "procFreqUpdate(quint16)",
        "procSensUpdate(quint16)",
        "procThrLogicUpdate(quint8)",
        "procConstThrUpdate(ProtoFormats::ConstThresholds)",
        "procExtrapolTimeUpdate(quint16)",
        "procSectorTypeUpdate(quint8)",
        "procHfilterEnableUpdate(bool)",
        "syncRegisters()",
        "procTcpConnected()",
        "procTcpDisconnected()",
        "setAltViewSector(int)",
    };
    const QMetaObject& mo = DcDataJoiner::staticMetaObject;
    EXPECT_STREQ(mo.className(), "DcDataJoiner");
    ASSERT_EQ(mo.methodCount() - mo.methodOffset(), 62);
    QStringList actual;
    for (int i = mo.methodOffset(); i < mo.methodCount(); ++i) {
        const QMetaMethod m = mo.method(i);
        actual << QString::fromLatin1(m.methodSignature());
        EXPECT_EQ(m.methodType(), i - mo.methodOffset() < 37 ? QMetaMethod::Signal : QMetaMethod::Slot) << i;
        if (m.methodType() == QMetaMethod::Slot)
            EXPECT_EQ(m.access(), QMetaMethod::Public);
    }
    QStringList normalised;
    // The meta-object stores the typedefs under their underlying names.
    for (QString e : expected)
        normalised << e.replace("quint16", "ushort").replace("qint16", "short").replace("quint8", "uchar").replace("qreal", "double");
    EXPECT_EQ(actual.join('\n').toStdString(), normalised.join('\n').toStdString());
    EXPECT_EQ(mo.propertyCount(), mo.propertyOffset());
    EXPECT_EQ(mo.enumeratorCount(), mo.enumeratorOffset());
}

TEST(DataJoinerInterface, FreshJoinerHasNoBlankCellsAndRaisesNoAlarm)
{
    DcDataJoiner joiner;
    for (const auto& sector : joiner.getBlankZones().blankZones)
        EXPECT_TRUE(sector.isEmpty());
    Emitted e(joiner);
    // Tracks of an alarm-relevant type at many azimuths: no zone exists, so no alarm.
    QByteArray records;
    for (int a = -180; a < 180; a += 15)
        records += trackOut(100, a, 1);
    joiner.eatTcpPacket(signalPacket(138, 0, 24, records));
    EXPECT_EQ(e.alarms, QList<bool>{false});
    QByteArray records3D;
    for (int k = 0; k < 10; ++k)
        records3D += track3D(10.0f * k, 50, 0);
    joiner.eatTcpPacket(signalPacket(158, 0, 10, records3D));
    EXPECT_EQ(e.alarms, (QList<bool>{false, false}));
}

TEST(DataJoinerInterface, BindOverloadsWireTheJoinerAndUnbindRemovesIt)
{
    zelttest::FakeRadarUnit unit;
    ASSERT_TRUE(unit.listen());
    DcDataJoiner joiner;
    DcTcpPacketMgr tcp;
    tcp.setHost(unit.host(), unit.port());
    DcRadarStateMgr state(DcRadarStateMgr::OffState);
    DcRecPlayer player;
    Utils::bind(&joiner, &tcp, &state, &player);
    Emitted e(joiner);

    QtMessageCapture log;
    tcp.start();
    ASSERT_TRUE(spinUntil([&] { return unit.hasClient() && log.contains("TCP enable = true"); }, 10000));

    // A packet from the unit reaches the decoder through the transport.
    unit.sendRaw(zelttest::FakeRadarUnit::packet(14, signalPacket(14, 0, 1, hex("6400 0A00 3200 2800")).mid(8)));
    ASSERT_TRUE(spinUntil([&] { return e.marks.size() == 1; }, 10000));

    // A host parameter goes out through the transport as a register write.
    unit.clearReceived();
    joiner.procFreqUpdate(3);
    ASSERT_TRUE(spinUntil([&] { return unit.receivedPackets().size() == 1; }, 10000));
    const QByteArray written = unit.receivedPackets().first();
    EXPECT_EQ(written.mid(8), hex("0400 0100 0020 0300"));
    EXPECT_EQ(quint8(written[2]), 253);
    EXPECT_EQ(quint8(written[3]), 10);
    EXPECT_EQ(quint8(written[4]), 0);

    Utils::unbind(&joiner, &tcp, &state, &player);
    unit.clearReceived();
    joiner.procFreqUpdate(4);
    zelttest::spinEventLoop(100);
    EXPECT_TRUE(unit.receivedPackets().isEmpty());
    tcp.stop();
    // Unbound: the joiner no longer follows the link.
    EXPECT_FALSE(log.contains("TCP enable = false"));
}

// ---------------------------------------------------------------------------------------------
// Dispatch and link

TEST(DataJoinerDispatch, IgnoredTypesEmitAndLogNothing)
{
    DcDataJoiner joiner;
    Emitted e(joiner);
    QtMessageCapture log;
    for (quint8 type : {200, 252, 255, 254, 253, 250, 249, 248, 245, 244, 161, 151, 141, 131, 0})
        joiner.eatTcpPacket(signalPacket(type, 0, 0, QByteArray()));
    EXPECT_EQ(e.counter.hits, 0);
    EXPECT_TRUE(log.lines().empty());
}

TEST(DataJoinerDispatch, StatePacketsArePassedOnUnchanged)
{
    DcDataJoiner joiner;
    Emitted e(joiner);
    QtMessageCapture log;
    const QByteArray state = signalPacket(140, 3, 2, hex("0102030405"));
    joiner.eatTcpPacket(state);
    EXPECT_EQ(log.count(QtDebugMsg, "State message"), 1);
    log.clear();
    const QByteArray state3D = signalPacket(160, 1, 0, hex("AABB"));
    joiner.eatTcpPacket(state3D);
    EXPECT_EQ(log.count(QtDebugMsg, "State message"), 0);
    EXPECT_EQ(e.diagnostics, (QList<QByteArray>{state, state3D}));
}

TEST(DataJoinerDispatch, ShortPacketsAreDroppedWithACriticalLine)
{
    DcDataJoiner joiner;
    Emitted e(joiner);
    QtMessageCapture log;
    joiner.eatTcpPacket(hex("0000 8C"));
    joiner.eatTcpPacket(QByteArray());
    joiner.eatTcpPacket(signalPacket(140, 0, 0, QByteArray()).left(21));
    joiner.eatTcpPacket(signalPacket(160, 0, 0, QByteArray()).left(8));
    EXPECT_EQ(e.counter.hits, 0);
    EXPECT_EQ(log.texts(QtCriticalMsg).size(), 4);
    // Every decoder takes a packet cut inside its headers as a framing error.
    log.clear();
    for (quint8 type : {14, 16, 134, 136, 138, 154, 156, 158})
        joiner.eatTcpPacket(signalPacket(type, 0, 0, QByteArray()).left(12));
    EXPECT_EQ(log.texts(QtCriticalMsg).size(), 8);
    // Only the 3D samples decoder still emits, with nothing in it.
    ASSERT_EQ(e.samples3D.size(), 1);
    EXPECT_TRUE(e.samples3D.first().isEmpty());
    EXPECT_EQ(e.counter.hits, 1);
}

TEST(DataJoinerDispatch, OnePauseRequestPerTrackPacketWithAnObject)
{
    DcDataJoiner joiner;
    Emitted e(joiner);
    joiner.eatTcpPacket(signalPacket(136, 0, 3, trackOut(1, 1, 2) + trackOut(2, 2, 2) + trackOut(3, 3, 2)));
    EXPECT_EQ(e.tracks.size(), 1);
    EXPECT_EQ(e.tracks.first().size(), 3);
    EXPECT_EQ(e.pauses, 1);
    joiner.eatTcpPacket(signalPacket(136, 0, 3, trackOut(1, 1, 4) + trackOut(2, 2, 5) + trackOut(3, 3, 7)));
    EXPECT_EQ(e.pauses, 1);
    joiner.eatTcpPacket(signalPacket(156, 0, 3, track3D(1, 1, 4) + track3D(2, 2, 3) + track3D(3, 3, 6)));
    EXPECT_EQ(e.tracks3D.size(), 1);
    EXPECT_EQ(e.tracks3D.first().at(1).getObjType(), 3);
    EXPECT_EQ(e.pauses, 2);
    joiner.eatTcpPacket(signalPacket(156, 0, 1, track3D(1, 1, 4)));
    EXPECT_EQ(e.pauses, 2);
    // A cut track packet: nothing, and no pause.
    joiner.eatTcpPacket(signalPacket(156, 0, 2, track3D(1, 1, 0)));
    EXPECT_EQ(e.pauses, 2);
}

TEST(DataJoinerLink, NothingGoesOutWhileTheLinkIsDownAndMembersSurviveReconnection)
{
    DcDataJoiner joiner;
    Emitted e(joiner);
    QtMessageCapture log;
    joiner.procFreqUpdate(15);
    joiner.procSensUpdate(4);
    joiner.procConstThrUpdate({7, 9});
    joiner.syncRegisters();
    joiner.radarTracksGet();
    EXPECT_TRUE(e.sent.isEmpty());
    EXPECT_EQ(log.count(QtInfoMsg, "Frequency changed: 15 \"5910\""), 1);

    joiner.procTcpConnected();
    joiner.procTcpDisconnected();
    joiner.procTcpConnected();
    EXPECT_EQ(log.count(QtDebugMsg, "TCP enable = true"), 2);
    EXPECT_EQ(log.count(QtDebugMsg, "TCP enable = false"), 1);
    EXPECT_TRUE(e.sent.isEmpty());

    // No device class and no zones given yet: the synchronisation starts with the frequency and
    // writes back every stored value.
    joiner.syncRegisters();
    ASSERT_EQ(e.sent.size(), 7);
    const QList<QList<QPair<int, int>>> pairs = {
        {{0x2000, 15}}, {{0x2100, 4}}, {{0x2400, 0}},
        {{0x7C00, 0}, {0x7C01, 0}, {0x7C02, 0}, {0x7D00, 0}, {0x7D01, 0}, {0x7D02, 0}},
        {{0x7A00, 0}, {0x7A01, 0}, {0x7A02, 0}, {0x7A03, 0}}, {{0x3200, 0}}, {{0x3A00, 7}, {0x3A01, 9}},
    };
    const QList<int> types = {253, 253, 253, 252, 252, 253, 253};
    for (int i = 0; i < e.sent.size(); ++i) {
        EXPECT_EQ(pairsOf(e.sent[i]), pairs[i]) << i;
        EXPECT_EQ(quint8(e.sent[i][2]), types[i]) << i;
        EXPECT_EQ(e.sent[i].mid(8, 2), hex("0400")) << i;
    }
}

// ---------------------------------------------------------------------------------------------
// Decoders

TEST(DataJoinerDecoders, Mark2WorkedExample)
{
    DcDataJoiner joiner;
    Emitted e(joiner);
    // r 100, velocity code 10, amplitude 50, angle 40 half degrees, sector 0.
    joiner.eatTcpPacket(hex("1600 0E 00 0A 00 0000"
                            "0000 0000 0000 0000 0000 0000 0100"
                            "6400 0A00 3200 2800"));
    ASSERT_EQ(e.marks.size(), 1);
    ASSERT_EQ(e.marks.first().size(), 1);
    const SampleOut s = e.marks.first().first();
    EXPECT_FLOAT_EQ(s.r, 464.0f);
    EXPECT_FLOAT_EQ(s.v, 1.68f);
    EXPECT_FLOAT_EQ(s.amp, 50.0f);
    EXPECT_FLOAT_EQ(s.ang, 20.0f);
    EXPECT_EQ(s.reserved, 0u);
}

TEST(DataJoinerDecoders, Mark2FilterTable)
{
    struct Case
    {
        quint16 sector;
        QByteArray mark;
        bool passes;
    };
    const Case cases[] = {
        {2, mark2(100, 1, 50, 0), false},   {3, mark2(100, 1, 50, 0), true},
        {0, mark2(100, 10, 50, 6001), false}, {0, mark2(0, 10, 50, 0), false},
        {0, mark2(100, 10, 50, -6000), true}, {0, mark2(100, 0x3FF, 50, 40), false},
        {0, mark2(508, 3, 10, 6000), true},  {0, mark2(509, 3, 10, 0), false},
        {0, mark2(100, 0x3FD, 9, 0), false}, {5, mark2(1, 0x3FD, 10, 0), true},
    };
    for (const Case& c : cases) {
        DcDataJoiner joiner;
        Emitted e(joiner);
        QtMessageCapture log;
        joiner.eatTcpPacket(signalPacket(14, c.sector, 1, c.mark));
        ASSERT_EQ(e.marks.size(), 1);
        EXPECT_EQ(e.marks.first().size(), c.passes ? 1 : 0) << c.mark.toHex().constData() << " in " << c.sector;
        EXPECT_EQ(log.count(QtWarningMsg, "Incorrect mark2 filtered"), c.passes ? 0 : 1);
        EXPECT_EQ(log.texts(QtWarningMsg).size(), c.passes ? 0 : 2);
    }
    DcDataJoiner joiner;
    Emitted e(joiner);
    joiner.eatTcpPacket(signalPacket(14, 0, 1, mark2(100, 10, 50, -6000)));
    EXPECT_FLOAT_EQ(e.marks.first().first().ang, -3000.0f);
}

TEST(DataJoinerDecoders, FramingAndPageErrors)
{
    struct Case
    {
        QByteArray packet;
        const char* text;
    };
    const Case cases[] = {
        {signalPacket(14, 0, 1, mark2(100, 10, 50, 0) + "x"), "Marks2 message format error"},
        {signalPacket(14, 6, 1, mark2(100, 10, 50, 0)), "Marks2 message wrong page 6"},
        {signalPacket(16, 0, 1, mark3D(100, 10, 50, 0, 0) + "x"), "Marks3D message format error"},
        {signalPacket(16, 6, 0, QByteArray()), "Marks3D message wrong page 6"},
        {signalPacket(16, 0xFFFF, 0, QByteArray()), "Marks3D message wrong page 65535"},
        {signalPacket(134, 0, 2, QByteArray(20, '\0')), "SamplesOut message format error"},
        {signalPacket(154, 0, 0, QByteArray(1, '\0')), "Samples3D message format error"},
        {signalPacket(136, 0, 1, QByteArray(31, '\0')), "Tracks message format error"},
        {signalPacket(138, 0, 1, QByteArray(33, '\0')), "Out tracks message format error"},
        {signalPacket(156, 0, 1, QByteArray(32, '\0')), "Tracks message format error"},
        {signalPacket(158, 0, 0xFFFF, QByteArray(40, '\0')), "Out tracks message format error"},
    };
    for (const Case& c : cases) {
        DcDataJoiner joiner;
        Emitted e(joiner);
        QtMessageCapture log;
        joiner.eatTcpPacket(c.packet);
        EXPECT_EQ(log.texts(QtCriticalMsg), QStringList{c.text});
        const bool samples3D = quint8(c.packet[2]) == 154;
        EXPECT_EQ(e.counter.hits, samples3D ? 1 : 0) << c.text;
        if (samples3D)
            EXPECT_TRUE(e.samples3D.first().isEmpty());
    }
}

TEST(DataJoinerDecoders, EmptyPacketsEmitEmptyVectors)
{
    DcDataJoiner joiner;
    Emitted e(joiner);
    QtMessageCapture log;
    for (quint8 type : {14, 16, 134, 136, 138, 154, 156, 158})
        joiner.eatTcpPacket(signalPacket(type, 0, 0, QByteArray()));
    EXPECT_EQ(e.marks.size() + e.marks3D.size() + e.samples.size() + e.samples3D.size() + e.tracks.size()
                  + e.tracks3D.size() + e.outTracks.size() + e.outTracks3D.size(),
              8);
    EXPECT_EQ(e.alarms, (QList<bool>{false, false}));
    EXPECT_EQ(log.count(QtDebugMsg, "SamplesOut message contains 0 item(s)"), 1);
    EXPECT_EQ(e.pauses, 0);
}

TEST(DataJoinerDecoders, SamplesArePassedOnUnchanged)
{
    DcDataJoiner joiner;
    Emitted e(joiner);
    // Two 2D samples: r 100.5, v -3, amp 7, ang 12.25, reserved 0xDEADBEEF; then all zero.
    const QByteArray samples = hex("0000C942 000040C0 0000E040 0000 4441 EFBEADDE") + QByteArray(20, '\0');
    joiner.eatTcpPacket(signalPacket(134, 0, 2, samples));
    ASSERT_EQ(e.samples.size(), 1);
    ASSERT_EQ(e.samples.first().size(), 2);
    EXPECT_FLOAT_EQ(e.samples.first()[0].r, 100.5f);
    EXPECT_FLOAT_EQ(e.samples.first()[0].v, -3.0f);
    EXPECT_FLOAT_EQ(e.samples.first()[0].ang, 12.25f);
    EXPECT_EQ(e.samples.first()[0].reserved, 0xDEADBEEFu);
    joiner.eatTcpPacket(signalPacket(154, 4, 1, hex("0000803F 00000040 00004040 00008040 0000A040")));
    ASSERT_EQ(e.samples3D.size(), 1);
    const Sample3D s = e.samples3D.first().first();
    EXPECT_EQ(QList<float>({s.x, s.y, s.z, s.v, s.amp}), QList<float>({1, 2, 3, 4, 5}));
}

TEST(DataJoinerDecoders, Mark3DFilterTable)
{
    struct Case
    {
        QByteArray mark;
        bool passes;
    };
    const Case cases[] = {
        {mark3D(0, 10, 50, 0, 0), false},   {mark3D(509, 10, 50, 0, 0), false},
        {mark3D(1, 10, 50, 0, 0), true},    {mark3D(508, 10, 50, 0, 0), true},
        {mark3D(100, 10, 50, 65, 0), false}, {mark3D(100, 10, 50, -65, 0), false},
        {mark3D(100, 10, 50, 64, 0), true},  {mark3D(100, 10, 50, -64, 0), true},
        {mark3D(100, 10, 50, 0, 91), false}, {mark3D(100, 10, 50, 0, 90), true},
        {mark3D(100, 10, 50, 0, -110), true}, {mark3D(100, 10, 9, 0, 0), false},
        {mark3D(100, 10, 10, 0, 0), true},   {mark3D(100, 0, 50, 0, 0), false},
        {mark3D(100, 1, 50, 0, 0), false},   {mark3D(100, 2, 50, 0, 0), false},
        {mark3D(100, 0x3FF, 50, 0, 0), false}, {mark3D(100, 0x3FE, 50, 0, 0), false},
        {mark3D(100, 3, 50, 0, 0), true},    {mark3D(100, 0x3FD, 50, 0, 0), true},
        // Below the conversion tables: plausible, but without a position, so dropped.
        {mark3D(100, 10, 50, 0, -111), false}, {mark3D(100, 10, 50, 0, -128), false},
    };
    for (const Case& c : cases) {
        DcDataJoiner joiner;
        Emitted e(joiner);
        joiner.eatTcpPacket(signalPacket(16, 1, 1, c.mark));
        ASSERT_EQ(e.marks3D.size(), 1);
        EXPECT_EQ(e.marks3D.first().size(), c.passes ? 1 : 0) << c.mark.toHex().constData();
    }
}

TEST(DataJoinerDecoders, Mark3DConversion)
{
    DcDataJoiner joiner;
    Emitted e(joiner);
    const Mark3D m = [] {
        Mark3D k;
        k.r = 200;
        k.v = 0x200;
        k.amp = 77;
        k.eta = 10;
        k.theta = 5;
        return k;
    }();
    joiner.eatTcpPacket(signalPacket(16, 4, 1, mark3D(m.r, m.v, m.amp, m.eta, m.theta)));
    ASSERT_EQ(e.marks3D.first().size(), 1);
    const Sample3D s = e.marks3D.first().first();
    qreal x = 0, y = 0;
    ASSERT_EQ(m.to_xy(4, &x, &y), 0);
    EXPECT_FLOAT_EQ(s.x, float(x));
    EXPECT_FLOAT_EQ(s.y, float(y));
    EXPECT_EQ(s.z, 0.0f);
    EXPECT_FLOAT_EQ(s.v, -86.016f);
    EXPECT_FLOAT_EQ(s.amp, 77.0f);
}

TEST(DataJoinerDecoders, RearHalfMapping)
{
    // Sector type 1 starting at sector 2: sector 5 is page 3 and converts in sector 2 with the
    // complementary velocity reading; sector 4 is page 2 and stays.
    const QByteArray zeroVelocity = mark3D(100, 0, 50, 3, 4);
    struct Case
    {
        quint8 sectorType, startSector;
        quint16 sector;
        int realSector; // -1: dropped
    };
    const Case cases[] = {
        {1, 2, 5, 2}, {1, 2, 4, -1}, {1, 0, 3, 0}, {1, 0, 2, -1}, {0, 0, 3, -1}, {0, 2, 5, -1},
    };
    for (const Case& c : cases) {
        DcDataJoiner joiner;
        joiner.procDevTypeUpdate(c.sectorType, c.startSector);
        Emitted e(joiner);
        joiner.eatTcpPacket(signalPacket(16, c.sector, 1, zeroVelocity));
        ASSERT_EQ(e.marks3D.first().size(), c.realSector < 0 ? 0 : 1) << c.sector;
        if (c.realSector >= 0) {
            Mark3D m;
            std::memcpy(&m, zeroVelocity.constData(), sizeof(m));
            qreal x = 0, y = 0;
            m.to_xy(c.realSector, &x, &y);
            EXPECT_FLOAT_EQ(e.marks3D.first().first().x, float(x));
            EXPECT_FLOAT_EQ(e.marks3D.first().first().y, float(y));
            EXPECT_EQ(e.marks3D.first().first().v, 0.0f);
        }
    }
    // With a plausible velocity the page decides only the sector of the conversion.
    DcDataJoiner joiner;
    joiner.procDevTypeUpdate(1, 2);
    Emitted e(joiner);
    joiner.eatTcpPacket(signalPacket(16, 4, 1, mark3D(100, 20, 50, 3, 4)));
    Mark3D m;
    std::memcpy(&m, mark3D(100, 20, 50, 3, 4).constData(), sizeof(m));
    qreal x = 0, y = 0;
    m.to_xy(4, &x, &y);
    EXPECT_FLOAT_EQ(e.marks3D.first().first().x, float(x));
}

// ---------------------------------------------------------------------------------------------
// Parameters

TEST(DataJoinerParameters, SlotsTable)
{
    struct Case
    {
        std::function<void(DcDataJoiner&)> call;
        QtMsgType level;
        QString line;
        QList<QPair<int, int>> pairs; // empty: nothing sent
    };
    const QList<Case> cases = {
        {[](DcDataJoiner& j) { j.procFreqUpdate(15); }, QtInfoMsg, "Frequency changed: 15 \"5910\"", {{0x2000, 15}}},
        {[](DcDataJoiner& j) { j.procFreqUpdate(0); }, QtInfoMsg, "Frequency changed: 0 \"5640\"", {{0x2000, 0}}},
        {[](DcDataJoiner& j) { j.procFreqUpdate(16); }, QtCriticalMsg, "Frequency unsupported: 16", {}},
        {[](DcDataJoiner& j) { j.procSensUpdate(4); }, QtInfoMsg, "Sensitivity changed: 4 \"Manual\"", {{0x2100, 4}}},
        {[](DcDataJoiner& j) { j.procSensUpdate(5); }, QtCriticalMsg, "Sensitivity unsupported: 5", {}},
        {[](DcDataJoiner& j) { j.procThrLogicUpdate(1); }, QtInfoMsg, "Thresholds logic changed: 1", {{0x3200, 1}}},
        {[](DcDataJoiner& j) { j.procThrLogicUpdate(2); }, QtCriticalMsg, "Thresholds logic unsupported: 2", {}},
        {[](DcDataJoiner& j) { j.procConstThrUpdate({300, 12}); }, QtInfoMsg,
         "Constatnt thresholds changed: amp = 300  vel = 12", {{0x3A00, 300}, {0x3A01, 12}}},
        {[](DcDataJoiner& j) { j.procExtrapolTimeUpdate(4000); }, QtInfoMsg, "Extrapolation time changed: 4000",
         {{0x2400, 4000}}},
        {[](DcDataJoiner& j) { j.procSectorTypeUpdate(2); }, QtInfoMsg, "Sector type changed: 2 \"120\"", {}},
        {[](DcDataJoiner& j) { j.procSectorTypeUpdate(4); }, QtInfoMsg, "Sector type changed: 4 \"unknown\"", {}},
        {[](DcDataJoiner& j) { j.procDevTypeUpdate(1, 2); }, QtInfoMsg, "Device type changed: 1 2", {}},
    };
    for (bool up : {false, true}) {
        for (const Case& c : cases) {
            DcDataJoiner joiner;
            if (up)
                joiner.procTcpConnected();
            Emitted e(joiner);
            QtMessageCapture log;
            c.call(joiner);
            EXPECT_EQ(log.count(c.level, c.line), 1) << c.line.toStdString();
            if (up && !c.pairs.isEmpty()) {
                ASSERT_EQ(e.sent.size(), 1) << c.line.toStdString();
                EXPECT_EQ(pairsOf(e.sent.first()), c.pairs);
                EXPECT_EQ(quint8(e.sent.first()[2]), 253);
                EXPECT_EQ(e.sent.first().mid(8, 4), hex("0400") + char(c.pairs.size()) + char(0));
            } else {
                EXPECT_TRUE(e.sent.isEmpty()) << c.line.toStdString();
            }
        }
    }
}

TEST(DataJoinerParameters, RefusedValuesAreNotStoredAndClassGatedSlotsWaitForClassOne)
{
    DcDataJoiner joiner;
    joiner.procFreqUpdate(9);
    joiner.procFreqUpdate(16);
    joiner.procSensUpdate(2);
    joiner.procSensUpdate(7);
    joiner.procThrLogicUpdate(1);
    joiner.procThrLogicUpdate(9);
    QtMessageCapture log;
    joiner.procDevTypeChangeRequest(2, 5);
    joiner.procHfilterEnableUpdate(true);
    EXPECT_TRUE(log.lines().empty());
    Emitted e(joiner);
    joiner.procTcpConnected();
    joiner.syncRegisters();
    ASSERT_EQ(e.sent.size(), 7);
    EXPECT_EQ(pairsOf(e.sent[0]), (QList<QPair<int, int>>{{0x2000, 9}}));
    EXPECT_EQ(pairsOf(e.sent[1]), (QList<QPair<int, int>>{{0x2100, 2}}));
    EXPECT_EQ(pairsOf(e.sent[5]), (QList<QPair<int, int>>{{0x3200, 1}}));
    EXPECT_EQ(log.count(QtDebugMsg, "Preparing to set frequency"), 1);
    EXPECT_EQ(log.count(QtDebugMsg, "Preparing to get sw version"), 1);
    EXPECT_EQ(log.count(QtDebugMsg, "Preparing to get device id"), 1);
}

TEST(DataJoinerParameters, VelocityWindowIsStoredWithoutSending)
{
    DcDataJoiner joiner;
    joiner.procTcpConnected();
    Emitted e(joiner);
    QtMessageCapture log;
    joiner.updateVFilter(std::nan(""), 10);
    EXPECT_TRUE(e.sent.isEmpty());
    EXPECT_TRUE(log.lines().empty());
}

// ---------------------------------------------------------------------------------------------
// Requests and commands

namespace {

QList<QPair<int, int>> range(int start, int count, int data = 0)
{
    QList<QPair<int, int>> pairs;
    for (int i = 0; i < count; ++i)
        pairs.append({start + i, data});
    return pairs;
}

int bankOf(const QByteArray& packet)
{
    return quint8(packet[8]) | (quint8(packet[9]) << 8);
}

RegAccessItem item(quint32 bank, quint16 address, quint16 data)
{
    RegAccessItem i;
    i.address = (bank << 16) | address;
    i.data = data;
    return i;
}

} // namespace

TEST(DataJoinerRequests, ReadRequestTable)
{
    struct Case
    {
        std::function<void(DcDataJoiner&)> call;
        const char* line; // nullptr: no line
        QList<QPair<int, int>> pairs;
    };
    const QList<Case> cases = {
        {[](DcDataJoiner& j) { j.deviceTypeGet(); }, nullptr, range(0x0000, 1)},
        {[](DcDataJoiner& j) { j.deviceStatusGet(); }, "Preparing to get device status", range(0x0900, 2)},
        {[](DcDataJoiner& j) { j.freqLetterGet(); }, "Preparing to get freq letter", range(0x2000, 1)},
        {[](DcDataJoiner& j) { j.sensitivityGet(); }, "Preparing to get sensitivity", range(0x2100, 1)},
        {[](DcDataJoiner& j) { j.extrapolTimeGet(); }, "Preparing to get extrapol time", range(0x2400, 1)},
        {[](DcDataJoiner& j) { j.thrLogicGet(); }, "Preparing to get threshold logic", range(0x3200, 1)},
        {[](DcDataJoiner& j) { j.constThrGet(); }, "Preparing to get const threshold", range(0x3A00, 2)},
        {[](DcDataJoiner& j) { j.cpuLoadGet(); }, "Preparing to get cpu load", range(0x0C00, 1)},
        {[](DcDataJoiner& j) { j.hfilterEnabledGet(); }, "Preparing to get hfilter enabled", range(0x1A00, 1)},
        {[](DcDataJoiner& j) { j.radarModeGet(); }, "Preparing to get radar mode", range(0x0200, 1)},
        {[](DcDataJoiner& j) { j.radarJammerGet(); }, "Preparing to get radar jammer", range(0x0800, 8)},
        {[](DcDataJoiner& j) { j.radarStatusGet(); }, "Preparing to get radar status",
         range(0x1400, 1) + range(0x0A00, 3) + range(0x0700, 1) + range(0x4200, 12) + range(0x4300, 3)
             + range(0x1100, 24) + range(0x2300, 1)},
    };
    for (const Case& c : cases) {
        DcDataJoiner joiner;
        Emitted e(joiner);
        QtMessageCapture log;
        c.call(joiner);
        EXPECT_TRUE(e.sent.isEmpty());
        EXPECT_TRUE(log.lines().empty());
        joiner.procTcpConnected();
        log.clear();
        c.call(joiner);
        ASSERT_EQ(e.sent.size(), 1);
        EXPECT_EQ(quint8(e.sent.first()[2]), 252);
        EXPECT_EQ(bankOf(e.sent.first()), 4);
        EXPECT_EQ(pairsOf(e.sent.first()), c.pairs);
        const QStringList debug = log.texts(QtDebugMsg).filter(QStringLiteral("Preparing"));
        EXPECT_EQ(debug, c.line ? QStringList{c.line} : QStringList()) << (c.line ? c.line : "no line");
    }
    EXPECT_EQ(cases.last().pairs.size(), 45);
}

TEST(DataJoinerRequests, BlankZoneReadout)
{
    struct Case
    {
        quint16 maxDistance;
        int readsPerSector;
        int swapped;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{5, 2, 0x0500}, Case{0x1234, 0x1234 / 4, 0x3412}}) {
        DcDataJoiner joiner;
        joiner.procTcpConnected();
        Emitted e(joiner);
        QtMessageCapture log;
        joiner.blankZonesGet(c.maxDistance);
        EXPECT_EQ(log.count(QtDebugMsg, "Preparing to get blank zones"), 1);
        ASSERT_EQ(e.sent.size(), 6 * (1 + c.readsPerSector)) << c.maxDistance;
        for (int s = 0; s < 6; ++s) {
            const QByteArray& setUp = e.sent[s * (1 + c.readsPerSector)];
            EXPECT_EQ(quint8(setUp[2]), 253);
            EXPECT_EQ(pairsOf(setUp), (QList<QPair<int, int>>{{0x0600, s * 32}, {0x0601, c.swapped}, {0x0602, 0x3AC4}}));
            if (c.readsPerSector > 0) {
                const QByteArray& read = e.sent[s * (1 + c.readsPerSector) + 1];
                EXPECT_EQ(quint8(read[2]), 252);
                EXPECT_EQ(pairsOf(read), range(0x0500, 8));
            }
        }
    }
    // The longest readout: the distance counter does not wrap. The per-packet debug lines of
    // the command builder are switched off to keep the test short.
    {
        QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
        DcDataJoiner joiner;
        joiner.procTcpConnected();
        int packets = 0;
        QObject::connect(&joiner, &DcDataJoiner::tcpPacketCreated, [&](const QByteArray&) { ++packets; });
        joiner.blankZonesGet(65535);
        QLoggingCategory::setFilterRules(QString());
        EXPECT_EQ(packets, 6 * (1 + 16384));
    }
    // Sector 5's set-up block as the unit receives it: bank 4, three pairs.
    DcDataJoiner joiner;
    joiner.procTcpConnected();
    Emitted e(joiner);
    joiner.blankZonesGet(0x1234);
    EXPECT_EQ(e.sent[5 * (1 + 0x1234 / 4)].mid(8), hex("0400 0300 0006 A000 0106 1234 0206 C43A"));
}

TEST(DataJoinerRequests, FlashModeAndRegisterCommands)
{
    DcDataJoiner joiner;
    Emitted e(joiner);
    QtMessageCapture log;
    joiner.flashMemoryUse(true);
    joiner.radarModeSet(SignalParams::ScanMode);
    joiner.regWrite(item(4, 0x2000, 5));
    joiner.regRead(item(0, 0x0901, 9));
    joiner.regsWrite({item(4, 1, 1)});
    EXPECT_TRUE(e.sent.isEmpty());
    EXPECT_TRUE(log.lines().empty());

    joiner.procTcpConnected();
    log.clear();
    joiner.flashMemoryUse(true);
    joiner.flashMemoryUse(false);
    joiner.radarModeSet(SignalParams::ScanMode);
    joiner.radarModeSet(SignalParams::FailMode);
    EXPECT_EQ(log.count(QtDebugMsg, "Preparing to get flash memory use"), 2);
    EXPECT_EQ(log.count(QtDebugMsg, "Preparing to set radar mode"), 2);
    joiner.regWrite(item(4, 0x2000, 5));
    joiner.regWrite(item(7, 0x0010, 33));
    joiner.regRead(item(0, 0x0901, 9));
    joiner.regRead(item(0xFFFF, 0xFFFF, 9));
    struct Expect
    {
        int type, bank;
        QList<QPair<int, int>> pairs;
    };
    const QList<Expect> expected = {
        {253, 4, {{0x6400, 1}}}, {253, 4, {{0x6400, 0}}},   {253, 4, {{0x0300, 4}}},
        {253, 4, {{0x0300, 255}}}, {253, 4, {{0x2000, 5}}}, {253, 7, {{0x0010, 33}}},
        {252, 0, {{0x0901, 0}}}, {252, 0xFFFF, {{0xFFFF, 0}}},
    };
    ASSERT_EQ(e.sent.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(quint8(e.sent[i][2]), expected[i].type) << i;
        EXPECT_EQ(bankOf(e.sent[i]), expected[i].bank) << i;
        EXPECT_EQ(pairsOf(e.sent[i]), expected[i].pairs) << i;
    }
}

TEST(DataJoinerRequests, RegsWriteGroupsByBankSoftBankFirst)
{
    struct Case
    {
        QList<RegAccessItem> items;
        QList<QPair<int, QList<QPair<int, int>>>> packets; // bank, pairs
    };
    const QList<Case> cases = {
        {{item(0, 0x10, 1), item(4, 0x20, 2), item(7, 0x30, 3), item(4, 0x21, 4)},
         {{4, {{0x20, 2}, {0x21, 4}}}, {0, {{0x10, 1}}}}},
        {{item(0, 0x10, 1), item(0, 0x11, 2)}, {{0, {{0x10, 1}, {0x11, 2}}}}},
        {{}, {}},
        {{item(1, 0x10, 1), item(0x104, 0x10, 1)}, {}},
    };
    for (const Case& c : cases) {
        DcDataJoiner joiner;
        joiner.procTcpConnected();
        Emitted e(joiner);
        joiner.regsWrite(c.items);
        ASSERT_EQ(e.sent.size(), c.packets.size());
        for (int i = 0; i < e.sent.size(); ++i) {
            EXPECT_EQ(quint8(e.sent[i][2]), 253);
            EXPECT_EQ(bankOf(e.sent[i]), c.packets[i].first);
            EXPECT_EQ(pairsOf(e.sent[i]), c.packets[i].second);
        }
    }
}

namespace {

/// A joiner bound to a TCP transport and a loopback radar peer.
struct LinkedJoiner
{
    /// Binds the joiner and brings the link up; false when it did not come up.
    bool connect()
    {
        if (!unit.listen())
            return false;
        tcp.setHost(unit.host(), unit.port());
        Utils::bind(&joiner, &tcp, nullptr, nullptr);
        bool connected = false;
        const auto c = QObject::connect(&tcp, &DcTcpPacketMgr::connected, [&connected] { connected = true; });
        tcp.start();
        const bool up = spinUntil([&] { return connected && unit.hasClient(); }, 15000);
        QObject::disconnect(c);
        return up;
    }

    zelttest::FakeRadarUnit unit;
    DcDataJoiner joiner;
    DcTcpPacketMgr tcp;
};

} // namespace

TEST(DataJoinerRequests, OverlongRegisterListIsRefusedByTheTransport)
{
    LinkedJoiner link;
    zelttest::FakeRadarUnit& unit = link.unit;
    DcDataJoiner& joiner = link.joiner;
    DcTcpPacketMgr& tcp = link.tcp;
    Emitted e(joiner);
    QtMessageCapture log;
    ASSERT_TRUE(link.connect());

    QList<RegAccessItem> items;
    for (int i = 0; i < 20000; ++i)
        items.append(item(4, static_cast<quint16>(i), static_cast<quint16>(i)));
    joiner.regsWrite(items);
    ASSERT_EQ(e.sent.size(), 1);
    EXPECT_EQ(bankOf(e.sent.first()), 4);
    EXPECT_EQ(e.sent.first().size(), 12 + 4 * 20000);
    EXPECT_EQ(log.count(QtCriticalMsg, "Trying to write packet with wrong length"), 1);
    // A short command behind it still arrives, and it is the only one.
    joiner.regWrite(item(4, 0x2000, 5));
    ASSERT_TRUE(spinUntil([&] { return unit.receivedPackets().size() == 1; }, 10000));
    zelttest::spinEventLoop(100);
    ASSERT_EQ(unit.receivedPackets().size(), 1);
    EXPECT_EQ(unit.receivedPackets().first().mid(8), hex("0400 0100 0020 0500"));
    tcp.stop();
    Utils::unbind(&joiner, &tcp, nullptr, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Zones

namespace {

/// The fixture zone: enabled, not sea, angles -50..12.25, ranges 100.4..1500.6.
ZoneInfo fixtureZone()
{
    ZoneInfo z;
    z.type = ZoneInfo::WorkType;
    z.enabled = true;
    z.angRelMin = -50;
    z.angRelMax = 12.25;
    z.rMin = 100.4;
    z.rMax = 1500.6;
    return z;
}

/// An alarm zone around a relative angle window and range window.
ZoneInfo alarmZone(qreal rMin, qreal rMax, qreal angMin, qreal angMax)
{
    ZoneInfo z;
    z.type = ZoneInfo::WorkType;
    z.enabled = true;
    z.alarm = true;
    z.rMin = rMin;
    z.rMax = rMax;
    z.angRelMin = angMin;
    z.angRelMax = angMax;
    return z;
}

/// Runs \a body with the command builder's per-pair debug lines switched off (a zone write
/// builds thousands of pairs).
template<typename Body>
void quietly(Body body)
{
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    body();
    QLoggingCategory::setFilterRules(QString());
}

bool alarmFor(DcDataJoiner& joiner, float r, float ang, quint8 objType = 1)
{
    bool alarm = false;
    bool seen = false;
    const auto c = QObject::connect(&joiner, &DcDataJoiner::alarmOnOffRequired, [&](bool on) {
        alarm = on;
        seen = true;
    });
    joiner.eatTcpPacket(signalPacket(138, 0, 1, trackOut(r, ang, objType)));
    QObject::disconnect(c);
    EXPECT_TRUE(seen);
    return alarm;
}

} // namespace

TEST(DataJoinerZones, ZoneWriteCarriesTheRecordsAndBitmaps)
{
    VisibleZonesInfo visible;
    visible.vzoneInfo[0][0] = fixtureZone();
    visible.vzoneInfo[5][3] = fixtureZone();
    visible.vzoneInfo[1][2].angRelMin = -0.2;
    visible.vzoneInfo[1][2].angRelMax = 0.2;
    visible.vzoneInfo[1][2].altBlank = 300;
    visible.vzoneInfo[1][2].altSwitch = 12.5;
    BlankZonesInfo blank;
    blank.blankZones[2] = {{0, 100}, {0, 102}, {30, 100}, {-31, 100}, {0, 2300}};

    DcDataJoiner joiner;
    Emitted e(joiner);
    joiner.updateZones(visible, blank);
    EXPECT_TRUE(e.sent.isEmpty());
    EXPECT_EQ(joiner.getBlankZones().blankZones[2].size(), 5);

    joiner.procTcpConnected();
    QtMessageCapture log;
    quietly([&] { joiner.updateZones(visible, blank); });
    // Device class not reported: zone records and six bitmaps, no altitude thresholds.
    ASSERT_EQ(e.sent.size(), 7);
    const QList<QPair<int, int>> zones = pairsOf(e.sent[0]);
    ASSERT_EQ(zones.size(), 72);
    EXPECT_EQ(e.sent[0].size(), 300);
    EXPECT_EQ(zones.mid(0, 3), (QList<QPair<int, int>>{{0x0100, 0xA601}, {0x0101, 0x0619}, {0x0102, 0xDD45}}));
    EXPECT_EQ(zones.mid(69, 3), (QList<QPair<int, int>>{{0x0145, 0xA601}, {0x0146, 0x0619}, {0x0147, 0xDD45}}));
    // Sector 1 zone 2: both angles code 0, not enabled; ranges 0.
    EXPECT_EQ(zones.mid(12 + 6, 3), (QList<QPair<int, int>>{{0x0112, 0}, {0x0113, 0}, {0x0114, 0}}));
    // The visible zone packet's wire bytes from the start of the pairs.
    EXPECT_EQ(e.sent[0].mid(8, 16), hex("0400 4800 0001 01A6 0101 1906 0201 45DD"));

    for (int s = 0; s < 6; ++s) {
        const QByteArray& bitmap = e.sent[1 + s];
        EXPECT_EQ(bitmap.size(), 12 + 4 * 4600);
        const QList<QPair<int, int>> pairs = pairsOf(bitmap);
        int setCells = 0;
        for (int row = 0; row < 575; ++row) {
            const int r = row * 4;
            EXPECT_EQ(pairs[row * 8].second, (s << 5) | (r >> 8) | ((r & 0xFF) << 8)) << s << " " << r;
            EXPECT_EQ(pairs[row * 8 + 1].second, 0x3AC4);
            EXPECT_EQ(pairs[row * 8 + 6].second, 0);
            EXPECT_EQ(pairs[row * 8 + 7].second, 0);
            for (int k = 0; k < 8; ++k)
                EXPECT_EQ(pairs[row * 8 + k].first, 0x0500 + k);
            for (int k = 2; k < 6; ++k)
                setCells += pairs[row * 8 + k].second != 0;
        }
        // Only (0, 100) of sector 2 is on the grid.
        EXPECT_EQ(setCells, s == 2 ? 1 : 0) << s;
    }
    // The row of cell (0, 100) in sector 2, as the unit receives it.
    EXPECT_EQ(e.sent[3].mid(12 + 25 * 32, 32),
              hex("0005 4064 0105 C43A 0205 0000 0305 0040 0405 0000 0505 0000 0605 0000 0705 0000"));
}

TEST(DataJoinerZones, SynchronisationWritesZonesOnlyOnceTheHostGaveThem)
{
    DcDataJoiner joiner;
    joiner.procTcpConnected();
    Emitted e(joiner);
    joiner.syncRegisters();
    ASSERT_EQ(e.sent.size(), 7);
    EXPECT_EQ(pairsOf(e.sent[0]).first().first, 0x2000);

    joiner.procTcpDisconnected();
    joiner.updateZones(VisibleZonesInfo(), BlankZonesInfo());
    EXPECT_EQ(e.sent.size(), 7);
    joiner.procTcpConnected();
    e.sent.clear();
    quietly([&] { joiner.syncRegisters(); });
    ASSERT_EQ(e.sent.size(), 14);
    EXPECT_EQ(pairsOf(e.sent[0]).size(), 72);
    for (int s = 1; s <= 6; ++s)
        EXPECT_EQ(pairsOf(e.sent[s]).size(), 4600);
    EXPECT_EQ(pairsOf(e.sent[7]).first().first, 0x2000);
}

TEST(DataJoinerZones, SectorAndRelativeAngleOfTheZoneTests)
{
    // Each azimuth's sector and relative angle, shown by a one-degree alarm zone around the
    // expected relative angle in the expected sector only.
    struct Case
    {
        qreal azimuth;
        int sector; // -1: no sector
        qreal rel;
    };
    const Case cases[] = {{0, 0, 0},    {29.9, 0, 29.9},   {30, 1, -30}, {-30, 0, -30},
                          {-30.5, 5, 29.5}, {-180, 3, 0}, {180, -1, 0}, {179.5, 3, -0.5}};
    for (const Case& c : cases) {
        for (int zoneSector = 0; zoneSector < 6; ++zoneSector) {
            VisibleZonesInfo visible;
            visible.vzoneInfo[zoneSector][2] = alarmZone(90, 110, c.rel - 0.01, c.rel + 0.01);
            DcDataJoiner joiner;
            joiner.updateZones(visible, BlankZonesInfo());
            EXPECT_EQ(alarmFor(joiner, 100, float(c.azimuth)), zoneSector == c.sector)
                << c.azimuth << " against sector " << zoneSector;
        }
    }
}

TEST(DataJoinerZones, AlarmAndBlankCells)
{
    VisibleZonesInfo visible;
    visible.vzoneInfo[0][1] = alarmZone(100, 200, -10, 10);
    visible.vzoneInfo[0][0] = alarmZone(100, 200, -10, 10);
    visible.vzoneInfo[0][0].alarm = false; // enabled without alarm: never raises it
    visible.vzoneInfo[1][0] = alarmZone(0, 1000, -30, 30);
    visible.vzoneInfo[1][0].enabled = false;
    BlankZonesInfo blank;
    blank.blankZones[0] = {{-1, 100}};
    DcDataJoiner joiner;
    joiner.updateZones(visible, blank);

    // Bounds are inclusive.
    EXPECT_TRUE(alarmFor(joiner, 100, 10));
    EXPECT_TRUE(alarmFor(joiner, 200, -10));
    EXPECT_FALSE(alarmFor(joiner, 200.01f, 0));
    EXPECT_FALSE(alarmFor(joiner, 150, 10.5f));
    // Disabled zone.
    EXPECT_FALSE(alarmFor(joiner, 500, 60));
    // Blank cell (-1, 100): range 103.9 and relative angle -0.5; its neighbours are not blank.
    EXPECT_FALSE(alarmFor(joiner, 103.9f, -0.5f));
    EXPECT_TRUE(alarmFor(joiner, 103.9f, 0.5f));
    EXPECT_TRUE(alarmFor(joiner, 104.0f, -0.5f));
    // Only objects of types 0 to 3 are tested.
    EXPECT_FALSE(alarmFor(joiner, 150, 0, 5));
    EXPECT_TRUE(alarmFor(joiner, 150, 0, 0));
    // NaN positions are in no zone.
    EXPECT_FALSE(alarmFor(joiner, std::nanf(""), 0));

    // Within a packet: a blanked type 2 track does not raise the alarm, a later type 1 track does.
    Emitted e(joiner);
    joiner.eatTcpPacket(signalPacket(138, 0, 3, trackOut(103.9f, -0.5f, 2) + trackOut(150, 1, 1) + trackOut(1, 1, 7)));
    EXPECT_EQ(e.alarms, QList<bool>{true});
    ASSERT_EQ(e.outTracks.size(), 1);
    EXPECT_EQ(e.outTracks.first().size(), 3);

    // 3D output tracks use the horizontal range and the azimuth atan2(x, y).
    joiner.eatTcpPacket(signalPacket(158, 0, 1, track3D(0, 150, 1)));
    joiner.eatTcpPacket(signalPacket(158, 0, 2, track3D(-0.5f * 103.9f / 57.3f, 103.9f, 2) + track3D(0, 300, 1)));
    EXPECT_EQ(e.alarms, (QList<bool>{true, true, false}));
}

TEST(DataJoinerZones, SectorTypeThreeTestsTheWholeCircleAsSectorZero)
{
    VisibleZonesInfo visible;
    visible.vzoneInfo[0][0] = alarmZone(0, 500, 149, 151);
    visible.vzoneInfo[2][0] = alarmZone(0, 500, -31, 31);
    BlankZonesInfo blank;
    blank.blankZones[0] = {{-170, 100}};
    DcDataJoiner joiner;
    joiner.updateZones(visible, blank);
    EXPECT_FALSE(alarmFor(joiner, 100, 150));
    joiner.procDevTypeUpdate(3, 0);
    EXPECT_TRUE(alarmFor(joiner, 100, 150));
    EXPECT_FALSE(alarmFor(joiner, 100, 120));
    visible.vzoneInfo[0][0] = alarmZone(0, 500, -180, 180);
    joiner.updateZones(visible, blank);
    EXPECT_FALSE(alarmFor(joiner, 101, -169.5f));
    EXPECT_TRUE(alarmFor(joiner, 105, -169.5f));
}

TEST(DataJoinerZones, ViewSectorIsLoggedAndKept)
{
    DcDataJoiner joiner;
    joiner.procTcpConnected();
    Emitted e(joiner);
    QtMessageCapture log;
    joiner.setAltViewSector(3);
    EXPECT_EQ(log.count(QtInfoMsg, "Sector changed: 3"), 1);
    EXPECT_TRUE(e.sent.isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Register answers

namespace {

/// A register read response as the unit sends it.
QByteArray answer(quint16 bank, const QList<QPair<int, int>>& pairs)
{
    QByteArray p(12, '\0');
    const int len = 4 + 4 * pairs.size();
    p[0] = char(len & 0xFF);
    p[1] = char(len >> 8);
    p[2] = char(251);
    p[4] = char(10);
    p[8] = char(bank & 0xFF);
    p[9] = char(bank >> 8);
    p[10] = char(pairs.size() & 0xFF);
    p[11] = char(pairs.size() >> 8);
    for (const auto& pair : pairs) {
        p.append(char(pair.first & 0xFF)).append(char(pair.first >> 8));
        p.append(char(pair.second & 0xFF)).append(char(pair.second >> 8));
    }
    return p;
}

/// The joiner's answer signals in order, as texts.
struct Answers
{
    explicit Answers(DcDataJoiner& j)
    {
        QObject::connect(&j, &DcDataJoiner::readyRegRead, [this](RegAccessItem i) {
            list << QStringLiteral("reg %1=%2 access %3").arg(i.address, 0, 16).arg(i.data).arg(i.access);
        });
        QObject::connect(&j, &DcDataJoiner::radarModeUpdated, [this](SignalParams::Mode m) { list << QStringLiteral("mode %1").arg(int(m)); });
        QObject::connect(&j, &DcDataJoiner::readyHardwareStatus, [this](QByteArray b) { list << "hw " + b.toHex(); });
        QObject::connect(&j, &DcDataJoiner::readyTemperature, [this](qint16 t) { list << QStringLiteral("temp %1").arg(t); });
        QObject::connect(&j, &DcDataJoiner::readyJammerLevel, [this](QByteArray b) { list << "jammer " + b.toHex(); });
        QObject::connect(&j, &DcDataJoiner::readyFullDeviceType, [this](quint16 v) { list << QStringLiteral("fulltype %1").arg(v); });
        QObject::connect(&j, &DcDataJoiner::readyClutterLevel, [this](AllZonesClutterLevel c) {
            clutter = c;
            list << "clutter";
        });
        QObject::connect(&j, &DcDataJoiner::readyRfilterStatus, [this](AllZonesRfilterStatus r) {
            QString t = "rfilter ";
            for (bool a : r.active)
                t += a ? '1' : '0';
            list << t;
        });
        QObject::connect(&j, &DcDataJoiner::readySoftwareVersion, [this](QByteArray b) { list << "version " + b.toHex(); });
        QObject::connect(&j, &DcDataJoiner::readyDeviceId, [this](QByteArray b) { list << "id " + b.toHex(); });
        QObject::connect(&j, &DcDataJoiner::readyHelperMessage, [this](quint8 c) { list << QStringLiteral("helper %1").arg(c); });
        QObject::connect(&j, &DcDataJoiner::readyDeviceType, [this](quint8 t) { list << QStringLiteral("devtype %1").arg(t); });
        QObject::connect(&j, &DcDataJoiner::readyDeviceClass, [this](quint8 t) { list << QStringLiteral("class %1").arg(t); });
        QObject::connect(&j, &DcDataJoiner::readyDeviceStatus, [this](SignalParams::DeviceStatus d) {
            list << QStringLiteral("status tx %1 freq %2 sect0 %3 jam5 %4")
                        .arg(d.transmitterOk).arg(d.freqCode).arg(d.sectorAntennaOk[0]).arg(d.sectorJammerLevelOk[5]);
        });
        QObject::connect(&j, &DcDataJoiner::readyFreqCode, [this](quint16 v) { list << QStringLiteral("freq %1").arg(v); });
        QObject::connect(&j, &DcDataJoiner::readySensitivity, [this](quint16 v) { list << QStringLiteral("sens %1").arg(v); });
        QObject::connect(&j, &DcDataJoiner::readyExtrapolTime, [this](quint16 v) { list << QStringLiteral("extr %1").arg(v); });
        QObject::connect(&j, &DcDataJoiner::readyCpuLoad, [this](quint16 v) { list << QStringLiteral("cpu %1").arg(v); });
        QObject::connect(&j, &DcDataJoiner::readyThrLogic, [this](quint8 v) { list << QStringLiteral("thr %1").arg(v); });
        QObject::connect(&j, &DcDataJoiner::readyConstThresholds,
                         [this](ConstThresholds c) { list << QStringLiteral("const %1 %2").arg(c.amp).arg(c.vel); });
        QObject::connect(&j, &DcDataJoiner::readyHfilterEnabled, [this](bool on) { list << QStringLiteral("hfilter %1").arg(on); });
        QObject::connect(&j, &DcDataJoiner::readyBlankZones, [this] { list << "blank"; });
    }

    /// The decoded signals, without the plain register items.
    QStringList decoded() const
    {
        QStringList d;
        for (const QString& s : list)
            if (!s.startsWith("reg "))
                d << s;
        return d;
    }

    QStringList list;
    AllZonesClutterLevel clutter;
};

QList<QPair<int, int>> words(int start, const QList<int>& data)
{
    QList<QPair<int, int>> pairs;
    for (int i = 0; i < data.size(); ++i)
        pairs.append({start + i, data[i]});
    return pairs;
}

} // namespace

TEST(DataJoinerAnswers, RefusedAndForeignBankAnswers)
{
    DcDataJoiner joiner;
    Answers a(joiner);
    QtMessageCapture log;
    QByteArray wrongType = answer(4, {{0x0200, 3}});
    wrongType[2] = char(252);
    joiner.eatTcpPacket(wrongType);
    EXPECT_TRUE(log.lines().empty());
    for (int len : {6, 10}) {
        QByteArray bad = answer(4, {{0x0200, 3}, {0x0200, 3}});
        bad[0] = char(len);
        joiner.eatTcpPacket(bad);
    }
    // A header announcing more than the packet holds.
    QByteArray cut = answer(4, {{0x0200, 3}, {0x0200, 3}});
    cut[0] = char(40);
    joiner.eatTcpPacket(cut);
    EXPECT_EQ(log.count(QtCriticalMsg, "Rand read response format error"), 3);
    EXPECT_TRUE(a.list.isEmpty());

    joiner.eatTcpPacket(answer(0, {{0x0200, 3}, {0x1234, 7}}));
    EXPECT_EQ(a.list, (QStringList{"reg 200=3 access 0", "reg 1234=7 access 0"}));
    a.list.clear();
    joiner.eatTcpPacket(answer(4, {{0x0200, 3}, {0x1234, 7}}));
    EXPECT_EQ(a.list, (QStringList{"reg 40200=3 access 0", "reg 41234=7 access 0", "mode 3"}));
}

TEST(DataJoinerAnswers, StatusPollAnswerInOrder)
{
    DcDataJoiner joiner;
    Answers a(joiner);
    QList<int> clutterWords = QVector<int>(12, 0).toList();
    clutterWords[0] = 0x05F0; // [0][0] = -16, [0][1] = 5
    QList<int> rfilterWords = QVector<int>(24, 0x7777).toList();
    for (int k = 0; k < 6; ++k)
        rfilterWords[4 * k + 2] = k == 0 ? 1 : 0;
    const QList<QPair<int, int>> poll = words(0x1400, {0x0102}) + words(0x0A00, {0x2211, 0x4433, 0x6655})
                                        + words(0x0700, {0xFFF6}) + words(0x4200, clutterWords)
                                        + words(0x4300, {0x00E4, 0, 0}) + words(0x1100, rfilterWords)
                                        + words(0x2300, {0x1203});
    ASSERT_EQ(poll.size(), 45);
    QtMessageCapture log;
    joiner.eatTcpPacket(answer(4, poll));
    EXPECT_EQ(a.list.size(), 45 + 6);
    EXPECT_EQ(a.decoded(), (QStringList{"fulltype 258", "hw 112233445566", "temp -10", "clutter", "rfilter 100000",
                                        "helper 3"}));
    EXPECT_EQ(a.clutter.level[0][0], -16);
    EXPECT_EQ(a.clutter.level[0][1], 5);
    EXPECT_EQ(QList<int>({a.clutter.athrStatus[0][0], a.clutter.athrStatus[0][1], a.clutter.athrStatus[0][2],
                          a.clutter.athrStatus[0][3], a.clutter.athrStatus[1][0]}),
              QList<int>({0, 1, 2, 3, 0}));
    EXPECT_EQ(log.count(QtDebugMsg, "Radar helper code updated: 3"), 1);
}

TEST(DataJoinerAnswers, GroupsTable)
{
    struct Case
    {
        QList<QPair<int, int>> pairs;
        QStringList decoded;
    };
    const QList<Case> cases = {
        {words(0x0A02, {0xBBAA, 0x1111}), {"hw aabb"}},
        {words(0x0800, {1, 2, 3, 4, 5, 6, 7, 8}), {"jammer 01000200030004000500060007000800"}},
        {words(0x0800, {1, 2, 3, 4, 5, 6, 7}), {}},
        {words(0x0800, {1, 2, 3, 4, 5, 6, 7, 8, 9}),
         {"jammer 01000200030004000500060007000800", "jammer 01000200030004000500060007000800"}},
        {words(0x4200, QVector<int>(12, 0).toList()), {}},
        {words(0x2300, {0x1200}), {}},
        {words(0x0000, {0x0082}), {"devtype 2", "class 1"}},
        {words(0x0000, {0x0003}), {"devtype 3", "class 0"}},
        {words(0x3A00, {100, 250}), {"const 100 250"}},
        {words(0x3A00, {100}), {}},
        {words(0x3A01, {250}), {"const 0 250"}},
        {words(0x1A00, {0x0100}), {"hfilter 1"}},
        {words(0x1A00, {0}), {"hfilter 0"}},
        {words(0x0900, {0x0001 | (15 << 12), 0x2001}), {"status tx 1 freq 15 sect0 1 jam5 1"}},
        {words(0x0901, {0x0001}), {"status tx 0 freq 0 sect0 1 jam5 0"}},
        {words(0x2000, {7}) + words(0x2100, {4}) + words(0x2400, {900}) + words(0x0C00, {55}) + words(0x3200, {0x0101}),
         {"freq 7", "sens 4", "extr 900", "cpu 55", "thr 1"}},
        {words(0x0200, {4}), {"mode 4"}},
    };
    for (const Case& c : cases) {
        DcDataJoiner joiner;
        Answers a(joiner);
        joiner.eatTcpPacket(answer(4, c.pairs));
        EXPECT_EQ(a.decoded(), c.decoded) << c.decoded.join(',').toStdString();
        EXPECT_EQ(a.list.size() - a.decoded().size(), c.pairs.size());
    }
}

TEST(DataJoinerAnswers, VersionAndIdentifier)
{
    DcDataJoiner joiner;
    Answers a(joiner);
    QtMessageCapture log;
    joiner.eatTcpPacket(answer(4, words(0x7C00, {0x0201, 0x0403, 0x0605}) + words(0x7D00, {0x0807, 0x0A09, 0x0C0B})));
    joiner.eatTcpPacket(answer(4, words(0x7A00, {0x2211, 0x4433, 0x6655, 0x8877})));
    EXPECT_EQ(a.decoded(), (QStringList{"version 0102030405070809 0a0b", "id 1122334455667788"}).replaceInStrings(" 0a", "0a"));
    EXPECT_EQ(log.count(QtDebugMsg, "Radar firmware version updated: "), 1);
    EXPECT_EQ(log.count(QtDebugMsg, "0102030405070809 0a0b"), 0);
    EXPECT_EQ(log.count(QtDebugMsg, "01020304050708090a0b"), 1);
    EXPECT_EQ(log.count(QtDebugMsg, "Radar ID updated: "), 1);
    EXPECT_EQ(log.count(QtDebugMsg, "1122334455667788"), 1);
}

TEST(DataJoinerAnswers, DeviceClassGatesTheDeviceTypeWrite)
{
    DcDataJoiner joiner;
    joiner.procTcpConnected();
    Emitted e(joiner);
    joiner.procDevTypeChangeRequest(2, 5);
    EXPECT_TRUE(e.sent.isEmpty());
    joiner.eatTcpPacket(answer(4, words(0x0000, {0x0082})));
    QtMessageCapture log;
    joiner.procDevTypeChangeRequest(2, 5);
    joiner.procDevTypeChangeRequest(7, 9);
    joiner.procHfilterEnableUpdate(true);
    joiner.procHfilterEnableUpdate(false);
    EXPECT_EQ(log.count(QtInfoMsg, "Device type change request: 2 5"), 1);
    EXPECT_EQ(log.count(QtInfoMsg, "H-filter status changed: true"), 1);
    ASSERT_EQ(e.sent.size(), 4);
    EXPECT_EQ(pairsOf(e.sent[0]), (QList<QPair<int, int>>{{0x3800, 0x16}}));
    EXPECT_EQ(pairsOf(e.sent[1]), (QList<QPair<int, int>>{{0x3800, 0x07}}));
    EXPECT_EQ(pairsOf(e.sent[2]), (QList<QPair<int, int>>{{0x1A00, 1}}));
    EXPECT_EQ(pairsOf(e.sent[3]), (QList<QPair<int, int>>{{0x1A00, 0}}));

    // Class 1: the synchronisation begins with the device type, and zones carry the altitude
    // thresholds after the visible zones.
    e.sent.clear();
    VisibleZonesInfo visible;
    visible.vzoneInfo[1][2].altBlank = 300;
    visible.vzoneInfo[1][2].altSwitch = 12.5;
    visible.vzoneInfo[0][0].altBlank = -3;
    quietly([&] {
        joiner.updateZones(visible, BlankZonesInfo());
        e.sent.clear();
        joiner.syncRegisters();
    });
    ASSERT_EQ(e.sent.size(), 1 + 8 + 7);
    EXPECT_EQ(pairsOf(e.sent[0]), (QList<QPair<int, int>>{{0x3800, 0x07}}));
    EXPECT_EQ(pairsOf(e.sent[1]).size(), 72);
    const QList<QPair<int, int>> alt = pairsOf(e.sent[2]);
    ASSERT_EQ(alt.size(), 24);
    EXPECT_EQ(alt[0], qMakePair(0x1500, 0));
    EXPECT_EQ(alt[4 + 2], qMakePair(0x1506, 250 | (13 << 8)));
    EXPECT_EQ(pairsOf(e.sent[9]).first().first, 0x2000);

    // Class 0 again: the device type write is left out and the gated slots do nothing.
    joiner.eatTcpPacket(answer(4, words(0x0000, {0x0003})));
    e.sent.clear();
    joiner.procHfilterEnableUpdate(true);
    EXPECT_TRUE(e.sent.isEmpty());
}

TEST(DataJoinerAnswers, BitmapRows)
{
    DcDataJoiner joiner;
    Answers a(joiner);
    // Head 0x24A1: sector 5, range 292; azimuth start -30; the first cell set.
    const QList<QPair<int, int>> row = words(0x0500, {0x24A1, 0x3AC4, 0x0001, 0, 0, 0, 0, 0});
    joiner.eatTcpPacket(answer(4, row));
    joiner.eatTcpPacket(answer(4, row));
    EXPECT_EQ(joiner.getBlankZones().blankZones[5], (QVector<QPair<int, quint32>>{{-30, 292}}));
    // maxBlankZonesDistance is 0: every sector 5 row ends the readout.
    EXPECT_EQ(a.decoded(), (QStringList{"blank", "blank"}));
    joiner.eatTcpPacket(answer(4, words(0x0500, {0x24A1, 0x3AC4, 0, 0, 0, 0, 0, 0})));
    EXPECT_TRUE(joiner.getBlankZones().blankZones[5].isEmpty());

    // Words without a head: sector 0, range 0, start -30; the top word reaches cells 50 to 65.
    joiner.eatTcpPacket(answer(4, words(0x0502, {0x8000}) + words(0x0507, {0x8001})));
    EXPECT_EQ(joiner.getBlankZones().blankZones[0], (QVector<QPair<int, quint32>>{{-15, 0}, {50, 0}, {65, 0}}));
    // A start of -61 rounds toward zero to -30; the word's clear bits remove (-15, 0) without
    // reordering the rest.
    joiner.eatTcpPacket(answer(4, words(0x0500, {0x0000, 0x00C3, 0x0002})));
    EXPECT_EQ(joiner.getBlankZones().blankZones[0], (QVector<QPair<int, quint32>>{{50, 0}, {65, 0}, {-29, 0}}));
    // Sectors 6 and 7 change nothing and end nothing.
    a.list.clear();
    joiner.eatTcpPacket(answer(4, words(0x0500, {0x00C0, 0x3AC4, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF})));
    joiner.eatTcpPacket(answer(4, words(0x0500, {0x00E0, 0x3AC4, 0xFFFF, 0, 0, 0, 0, 0})));
    EXPECT_TRUE(a.decoded().isEmpty());
    for (int s = 1; s < 6; ++s)
        EXPECT_TRUE(joiner.getBlankZones().blankZones[s].isEmpty());
    EXPECT_EQ(joiner.getBlankZones().blankZones[0].size(), 3);
}

TEST(DataJoinerAnswers, ReadoutEndsAfterTheLastRowOfSectorFive)
{
    DcDataJoiner joiner;
    joiner.procTcpConnected();
    quietly([&] { joiner.blankZonesGet(100); });
    Answers a(joiner);
    const auto rowOf = [](int sector, int range) {
        return answer(4, words(0x0500, {(sector << 5) | (range >> 8) | ((range & 0xFF) << 8), 0x3AC4, 0, 0, 0, 0, 0, 0}));
    };
    joiner.eatTcpPacket(rowOf(5, 92));
    joiner.eatTcpPacket(rowOf(4, 96));
    EXPECT_TRUE(a.decoded().isEmpty());
    joiner.eatTcpPacket(rowOf(5, 96));
    EXPECT_EQ(a.decoded(), QStringList{"blank"});
}

// ---------------------------------------------------------------------------------------------
// Imitation

namespace {

/// The local range and azimuth of a mark in \a sector, as the filter sees them.
QPointF rangeAngle(const QByteArray& markBytes, int sector)
{
    Mark3D m;
    std::memcpy(&m, markBytes.constData(), sizeof(m));
    qreal x = 0, y = 0;
    EXPECT_EQ(m.to_xy(sector, &x, &y), 0);
    return QPointF(std::sqrt(x * x + y * y), m.to_local_azimuth());
}

ZoneInfo zoneAround(const QPointF& ra)
{
    ZoneInfo z;
    z.type = ZoneInfo::WorkType;
    z.enabled = true;
    z.rMin = ra.x() - 1;
    z.rMax = ra.x() + 1;
    z.angRelMin = ra.y() - 0.1;
    z.angRelMax = ra.y() + 0.1;
    return z;
}

} // namespace

TEST(DataJoinerImitation, StatePacketIsRetypedAndNothingGoesOutWhileDown)
{
    DcDataJoiner joiner;
    Emitted e(joiner);
    const QByteArray state = hex("1000 A0 00 0A 07 3412") + QByteArray(16, '\x5A');
    const QByteArray marks = signalPacket(16, 0, 0, QByteArray());
    joiner.prepareTcpImitationPacket(state);
    joiner.prepareTcpImitationPacket(marks);
    EXPECT_TRUE(e.sent.isEmpty());
    joiner.procTcpConnected();
    QtMessageCapture log;
    joiner.prepareTcpImitationPacket(state);
    for (quint8 type : {14, 140, 151, 161, 156})
        joiner.prepareTcpImitationPacket(signalPacket(type, 0, 0, QByteArray()));
    ASSERT_EQ(e.sent.size(), 1);
    QByteArray expected = state;
    expected[2] = char(161);
    EXPECT_EQ(e.sent.first(), expected);
    EXPECT_TRUE(log.texts(QtCriticalMsg).isEmpty());
}

TEST(DataJoinerImitation, FilterTable)
{
    const QByteArray a = mark3D(100, 10, 50, 3, 4);
    const QByteArray b = mark3D(150, 20, 60, -5, 2);
    const QByteArray slow = mark3D(100, 0, 50, 3, 4);
    const int sector = 1;
    const QPointF ra = rangeAngle(a, sector);
    const QPointF rb = rangeAngle(b, sector);

    struct Case
    {
        const char* name;
        std::function<void(VisibleZonesInfo&, BlankZonesInfo&, DcDataJoiner&)> setUp;
        QByteArray records;
        QByteArray kept;
    };
    const QList<Case> cases = {
        {"both in zones", [&](VisibleZonesInfo&, BlankZonesInfo&, DcDataJoiner&) {}, a + b, a + b},
        {"zero velocity", [&](VisibleZonesInfo&, BlankZonesInfo&, DcDataJoiner&) {}, slow + b, b},
        {"first and third of three", [&](VisibleZonesInfo&, BlankZonesInfo&, DcDataJoiner&) {}, a + slow + b, a + b},
        {"window excludes", [&](VisibleZonesInfo&, BlankZonesInfo&, DcDataJoiner& j) { j.updateVFilter(1.7, 300); },
         a + b, b},
        {"NaN bound passes", [&](VisibleZonesInfo&, BlankZonesInfo&, DcDataJoiner& j) { j.updateVFilter(std::nan(""), 3.0); },
         a + b, a},
        {"disabled zone", [&](VisibleZonesInfo& v, BlankZonesInfo&, DcDataJoiner&) { v.vzoneInfo[sector][0].enabled = false; },
         a + b, b},
        {"blank cell", [&](VisibleZonesInfo&, BlankZonesInfo& bl, DcDataJoiner&) {
             bl.blankZones[sector] = {{int(std::floor(ra.y())), quint32(std::floor(ra.x() / 4) * 4)}};
         }, a + b, b},
        {"blank cell of another sector", [&](VisibleZonesInfo&, BlankZonesInfo& bl, DcDataJoiner&) {
             bl.blankZones[0] = {{int(std::floor(ra.y())), quint32(std::floor(ra.x() / 4) * 4)}};
         }, a + b, a + b},
        {"alarm flag not needed", [&](VisibleZonesInfo& v, BlankZonesInfo&, DcDataJoiner&) {
             v.vzoneInfo[sector][0].alarm = false;
             v.vzoneInfo[sector][3].alarm = true;
         }, a + b, a + b},
        {"off the tables", [&](VisibleZonesInfo&, BlankZonesInfo&, DcDataJoiner&) {}, mark3D(100, 10, 50, 70, 4) + a, a},
        {"all dropped", [&](VisibleZonesInfo& v, BlankZonesInfo&, DcDataJoiner&) { v = VisibleZonesInfo(); }, a + b,
         QByteArray()},
    };
    for (const Case& c : cases) {
        VisibleZonesInfo visible;
        visible.vzoneInfo[sector][0] = zoneAround(ra);
        visible.vzoneInfo[sector][3] = zoneAround(rb);
        BlankZonesInfo blank;
        DcDataJoiner joiner;
        c.setUp(visible, blank, joiner);
        joiner.updateZones(visible, blank);
        joiner.procTcpConnected();
        Emitted e(joiner);
        QtMessageCapture log;
        QByteArray in = signalPacket(16, sector, quint16(c.records.size() / 8), c.records);
        in[8] = char(0x11); // time, scid, mode and status pass through
        in[17] = char(0x22);
        joiner.prepareTcpImitationPacket(in);
        ASSERT_EQ(e.sent.size(), 1) << c.name;
        const QByteArray out = e.sent.first();
        QByteArray expected = in.left(22) + c.kept;
        expected[2] = char(151);
        expected[20] = char(c.kept.size() / 8);
        EXPECT_EQ(out.toHex().toStdString(), expected.toHex().toStdString()) << c.name;
        EXPECT_EQ(log.count(QtDebugMsg, QStringLiteral("Marks3D message for page 1 contains %1 item(s), bypassed %2 item(s)")
                                            .arg(c.records.size() / 8)
                                            .arg(c.kept.size() / 8)),
                  1)
            << c.name;
    }
}

TEST(DataJoinerImitation, RearHalfMarksUseTheComplementedVelocity)
{
    // Sector type 1 from sector 0: sector 3 is the rear half, tested in sector 0 with the
    // complemented reading, so a zero velocity code reads 172.032 km/h and passes the window.
    const QByteArray slow = mark3D(100, 0, 50, 3, 4);
    VisibleZonesInfo visible;
    visible.vzoneInfo[0][0] = zoneAround(rangeAngle(slow, 0));
    DcDataJoiner joiner;
    joiner.procDevTypeUpdate(1, 0);
    joiner.updateZones(visible, BlankZonesInfo());
    joiner.procTcpConnected();
    Emitted e(joiner);
    joiner.prepareTcpImitationPacket(signalPacket(16, 3, 1, slow));
    joiner.prepareTcpImitationPacket(signalPacket(16, 0, 1, slow));
    ASSERT_EQ(e.sent.size(), 2);
    EXPECT_EQ(e.sent[0].size(), 30);
    EXPECT_EQ(e.sent[1].size(), 22);
    joiner.updateVFilter(0, 172);
    joiner.prepareTcpImitationPacket(signalPacket(16, 3, 1, slow));
    EXPECT_EQ(e.sent[2].size(), 22);
}

TEST(DataJoinerImitation, MalformedMarksGoOutUnfiltered)
{
    DcDataJoiner joiner;
    joiner.procTcpConnected();
    Emitted e(joiner);
    QtMessageCapture log;
    const QByteArray cut = signalPacket(16, 0, 2, mark3D(100, 10, 50, 3, 4));
    const QByteArray page6 = signalPacket(16, 6, 1, mark3D(100, 10, 50, 3, 4));
    const QByteArray shortOne = signalPacket(16, 0, 0, QByteArray()).left(15);
    for (const QByteArray& p : {cut, page6, shortOne})
        joiner.prepareTcpImitationPacket(p);
    EXPECT_EQ(log.texts(QtCriticalMsg),
              (QStringList{"Marks3D message format error", "Marks3D message wrong sector 6", "Marks3D message format error"}));
    ASSERT_EQ(e.sent.size(), 3);
    QList<QByteArray> expected = {cut, page6, shortOne};
    for (QByteArray& p : expected)
        p[2] = char(151);
    EXPECT_EQ(e.sent, expected);
    // Under a header: nothing to retype.
    joiner.prepareTcpImitationPacket(hex("0000 10"));
    EXPECT_EQ(e.sent.size(), 3);
}

// ---------------------------------------------------------------------------------------------
// The whole loop against a loopback radar unit

namespace {

QVector<QPair<int, quint32>> sortedOnGrid(const QVector<QPair<int, quint32>>& cells)
{
    QVector<QPair<int, quint32>> onGrid;
    for (const auto& c : cells)
        if (c.first >= -30 && c.first <= 29 && c.second % 4 == 0 && c.second <= 2296 && !onGrid.contains(c))
            onGrid.append(c);
    std::sort(onGrid.begin(), onGrid.end());
    return onGrid;
}

} // namespace

TEST(DataJoinerLoop, PollsSettingsZonesAndReconnection)
{
    zelttest::FakeRadarUnit unit;
    ASSERT_TRUE(unit.listen());
    unit.setRegistersEnabled(true);
    unit.setRegister(4, CtrlRegisters::modeRegAddr, SignalParams::OffMode);
    unit.setRegister(4, CtrlRegisters::hwStatusStartAddr, 0x2211);
    unit.setRegister(4, CtrlRegisters::hwStatusStartAddr + 2, 0x6655);
    unit.setRegister(4, CtrlRegisters::jammerLevelAddr + 7, 0xABCD);
    unit.setRegister(4, CtrlRegisters::helperCodeRegAddr, 4);

    DcDataJoiner joiner;
    DcTcpPacketMgr tcp;
    tcp.setHost(unit.host(), unit.port());
    DcRadarStateMgr state(DcRadarStateMgr::ProbeState);
    state.setIntervals(60, 100, 40, 100);
    Utils::bind(&joiner, &tcp, &state, nullptr);
    Answers a(joiner);
    Emitted e(joiner);
    QList<int> reached;
    QObject::connect(&state, &DcRadarStateMgr::stateUpdated, [&](DcRadarStateMgr::State st) { reached << st; });
    QtMessageCapture log;

    // The state manager's mode read and set, then its status and jammer polls, decoded.
    state.start();
    ASSERT_TRUE(spinUntil([&] { return reached.contains(DcRadarStateMgr::ProbeState); }, 15000));
    EXPECT_EQ(unit.registerValue(4, CtrlRegisters::modeRegAddr), SignalParams::ProbeMode);
    ASSERT_TRUE(spinUntil([&] {
        const QStringList d = a.decoded();
        return d.contains("hw 112200005566") && d.contains("helper 4");
    }, 15000)) << a.decoded().join(',').toStdString();
    // The probe state does not poll the jammer levels: the host asks.
    joiner.radarJammerGet();
    ASSERT_TRUE(spinUntil([&] { return a.decoded().contains("jammer 0000000000000000000000000000cdab"); }, 15000));
    EXPECT_TRUE(a.decoded().contains("mode 2"));

    // Host settings and a zone layout reach the unit's registers.
    VisibleZonesInfo visible;
    visible.vzoneInfo[0][0] = fixtureZone();
    BlankZonesInfo blank;
    blank.blankZones[2] = {{0, 100}, {-30, 0}, {29, 96}, {5, 102}, {40, 100}};
    blank.blankZones[5] = {{-1, 4}};
    quietly([&] {
        joiner.procFreqUpdate(5);
        joiner.updateZones(visible, blank);
    });
    ASSERT_TRUE(spinUntil([&] { return unit.bitmapRowCount() == 6 * 575; }, 15000));
    EXPECT_EQ(unit.registerValue(4, 0x2000), 5);
    EXPECT_EQ(unit.registerValue(4, 0x0100), 0xA601);
    EXPECT_EQ(unit.bitmapRow(2, 100), (QList<quint16>{0x6440, 0x3AC4, 0, 0x4000, 0, 0, 0, 0}));

    // The unit drops the link: nothing goes out while it is down.
    int sentWhileDown = -1;
    QObject::connect(&tcp, &DcTcpPacketMgr::disconnected, [&] {
        const int before = e.sent.size();
        joiner.procFreqUpdate(7);
        joiner.radarStatusGet();
        joiner.syncRegisters();
        sentWhileDown = e.sent.size() - before;
    });
    unit.dropClient();
    ASSERT_TRUE(spinUntil([&] { return sentWhileDown >= 0; }, 15000));
    EXPECT_EQ(sentWhileDown, 0);
    unit.setRegister(4, 0x2000, 0);
    unit.setRegister(4, 0x0100, 0);

    // After reconnection the host's synchronisation writes the whole state again.
    const int enables = log.count(QtDebugMsg, "TCP enable = true");
    state.start();
    ASSERT_TRUE(spinUntil([&] { return log.count(QtDebugMsg, "TCP enable = true") > enables && unit.hasClient(); }, 15000));
    quietly([&] { joiner.syncRegisters(); });
    ASSERT_TRUE(spinUntil([&] { return unit.registerValue(4, 0x2000) == 7 && unit.registerValue(4, 0x0100) == 0xA601; }, 15000));

    // Round trip: a fresh joiner reads the layout back from the unit.
    state.stop();
    ASSERT_TRUE(spinUntil([&] { return !unit.hasClient(); }, 15000));
    Utils::unbind(&joiner, &tcp, &state, nullptr);
    DcDataJoiner fresh;
    Utils::bind(&fresh, &tcp, nullptr, nullptr);
    bool done = false;
    QObject::connect(&fresh, &DcDataJoiner::readyBlankZones, [&] { done = true; });
    tcp.start();
    ASSERT_TRUE(spinUntil([&] { return unit.hasClient() && log.count(QtDebugMsg, "TCP enable = true") > enables + 1; }, 15000));
    quietly([&] { fresh.blankZonesGet(104); });
    ASSERT_TRUE(spinUntil([&] { return done; }, 15000));
    for (int sector = 0; sector < 6; ++sector) {
        QVector<QPair<int, quint32>> expected;
        for (const auto& c : sortedOnGrid(blank.blankZones[sector]))
            if (c.second < 104)
                expected.append(c);
        EXPECT_EQ(sortedOnGrid(fresh.getBlankZones().blankZones[sector]), expected) << sector;
    }
    tcp.stop();
    Utils::unbind(&fresh, &tcp, nullptr, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Golden fixtures (tests/radar/tessel/data, written by make_golden.py there)

namespace {

QString goldenPath(const char* name)
{
    return QStringLiteral(TESSEL_TEST_DATA_DIR "/") + QLatin1String(name);
}

QByteArray golden(const char* name)
{
    QFile file(goldenPath(name));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

/// A byte stream cut into packets by their length fields.
QList<QByteArray> packetsIn(const QByteArray& stream)
{
    QList<QByteArray> packets;
    for (int pos = 0; pos + 8 <= stream.size();) {
        const int len = quint8(stream[pos]) | (quint8(stream[pos + 1]) << 8);
        packets.append(stream.mid(pos, 8 + len));
        pos += 8 + len;
    }
    return packets;
}

QList<QByteArray> ofTypes(const QList<QByteArray>& packets, std::initializer_list<int> types)
{
    QList<QByteArray> picked;
    for (const QByteArray& p : packets)
        if (std::find(types.begin(), types.end(), quint8(p[2])) != types.end())
            picked.append(p);
    return picked;
}

/// The joiner state the recording is decoded against: sector type 1 from sector 2, an alarm zone
/// in sector 0 (50 to 500 m, -10 to 10 degrees) with the blank cell (-1, 100).
void prepareForRecording(DcDataJoiner& joiner)
{
    joiner.procDevTypeUpdate(1, 2);
    VisibleZonesInfo visible;
    visible.vzoneInfo[0][0] = alarmZone(50, 500, -10, 10);
    BlankZonesInfo blank;
    blank.blankZones[0] = {{-1, 100}};
    joiner.updateZones(visible, blank);
}

Sample3D sampleOf(const QByteArray& markBytes, int sector)
{
    Mark3D m;
    std::memcpy(&m, markBytes.constData(), sizeof(m));
    qreal x = 0, y = 0;
    EXPECT_EQ(m.to_xy(sector, &x, &y), 0);
    Sample3D s;
    s.x = float(x);
    s.y = float(y);
    s.v = float(m.v_to_kmph());
    s.amp = float(m.amp);
    return s;
}

void expectSample(const Sample3D& got, const Sample3D& want, const char* what)
{
    EXPECT_EQ(QList<float>({got.x, got.y, got.z, got.v, got.amp}), QList<float>({want.x, want.y, want.z, want.v, want.amp}))
        << what;
}

template<typename Track>
QList<int> typesOf(const QVector<Track>& tracks)
{
    QList<int> types;
    for (const Track& t : tracks)
        types << t.getObjType();
    return types;
}

/// What the recording's 3D signal packets decode to; the player replays only these.
void expectSignalData3D(const Emitted& e)
{
    ASSERT_EQ(e.marks3D.size(), 2);
    // Sector 5 lies in the rear half: converted in sector 2, velocity code 0 passes complemented
    // and is stored with its plain reading.
    ASSERT_EQ(e.marks3D[0].size(), 1);
    expectSample(e.marks3D[0][0], sampleOf(mark3D(100, 0, 50, 3, 4), 2), "rear half");
    EXPECT_EQ(e.marks3D[0][0].v, 0.0f);
    // Sector 4 stays: velocity code 0 is dropped, 0x200 reads -86.016 km/h.
    ASSERT_EQ(e.marks3D[1].size(), 1);
    expectSample(e.marks3D[1][0], sampleOf(mark3D(200, 0x200, 77, 10, 5), 4), "front half");
    EXPECT_FLOAT_EQ(e.marks3D[1][0].v, -86.016f);

    ASSERT_EQ(e.samples3D.size(), 1);
    ASSERT_EQ(e.samples3D[0].size(), 2);
    expectSample(e.samples3D[0][0], Sample3D{1, 2, 3, 4, 5}, "sample 0");
    expectSample(e.samples3D[0][1], Sample3D{-10.5f, 20.25f, 0, -3, 99}, "sample 1");

    ASSERT_EQ(e.tracks3D.size(), 3);
    EXPECT_EQ(typesOf(e.tracks3D[0]), (QList<int>{4, 5, 7}));
    EXPECT_EQ(typesOf(e.tracks3D[1]), (QList<int>{4, 3, 6}));
    EXPECT_EQ(typesOf(e.tracks3D[2]), (QList<int>{2}));
    EXPECT_EQ(e.tracks3D[1][1].getId(), 5);
    EXPECT_FLOAT_EQ(float(e.tracks3D[2][0].getX()), 13.0f);
    EXPECT_FLOAT_EQ(float(e.tracks3D[2][0].getDoppler()), -7.5f);

    ASSERT_EQ(e.outTracks3D.size(), 3);
    EXPECT_EQ(typesOf(e.outTracks3D[0]), (QList<int>{2, 1, 1}));
    EXPECT_EQ(typesOf(e.outTracks3D[1]), (QList<int>{5}));
    EXPECT_EQ(typesOf(e.outTracks3D[2]), (QList<int>{1, 1}));
}

} // namespace

TEST(DataJoinerGolden, RecordingReplaysThroughThePlayer)
{
    const QByteArray recording = golden("rec-20260101-1200.eth");
    ASSERT_FALSE(recording.isEmpty());
    const QList<QByteArray> packets = packetsIn(recording);

    DcDataJoiner joiner;
    prepareForRecording(joiner);
    Emitted e(joiner);
    Answers a(joiner);
    DcRecPlayer player;
    QList<QByteArray> replayed;
    QObject::connect(&player, &DcRecPlayer::readyTcpPacket, [&](QByteArray p) { replayed << p; });
    Utils::bind(&joiner, nullptr, nullptr, &player);
    QtMessageCapture log;
    player.setDirectory(QStringLiteral(TESSEL_TEST_DATA_DIR));
    player.setInterval(1); // 27.7 s per step: the test steps by hand
    player.play();
    ASSERT_EQ(player.state(), DcRecPlayer::PlayingState);
    for (int step = 0; step < 20 && player.state() != DcRecPlayer::StoppedState; ++step)
        player.stepForward();
    EXPECT_EQ(player.state(), DcRecPlayer::StoppedState);

    // The player hands on the 3D signal and state packets whole; 2D packets and register answers
    // stay in the file.
    EXPECT_EQ(replayed, ofTypes(packets, {16, 154, 156, 158, 160}));
    expectSignalData3D(e);
    EXPECT_EQ(e.pauses, 2);
    EXPECT_EQ(e.alarms, (QList<bool>{true, false, false}));
    EXPECT_EQ(e.diagnostics, ofTypes(packets, {160}));
    EXPECT_TRUE(e.marks.isEmpty() && e.samples.isEmpty() && e.tracks.isEmpty() && e.outTracks.isEmpty());
    EXPECT_TRUE(a.list.isEmpty());
    EXPECT_EQ(log.texts(QtCriticalMsg), QStringList());
}

TEST(DataJoinerGolden, RecordingOverTheLinkDecodesEveryPacket)
{
    const QByteArray recording = golden("rec-20260101-1200.eth");
    ASSERT_FALSE(recording.isEmpty());
    const QList<QByteArray> packets = packetsIn(recording);

    LinkedJoiner link;
    DcDataJoiner& joiner = link.joiner;
    prepareForRecording(joiner);
    Emitted e(joiner);
    Answers a(joiner);
    QtMessageCapture log;
    ASSERT_TRUE(link.connect());
    link.unit.sendRaw(recording);
    ASSERT_TRUE(spinUntil([&] { return e.diagnostics.size() == 3 && a.decoded().contains("blank"); }, 15000));

    expectSignalData3D(e);
    // The 2D worked mark {464 m, 1.68 km/h, 50, 20 degrees}; its implausible twin is dropped with
    // two warnings.
    ASSERT_EQ(e.marks.size(), 1);
    ASSERT_EQ(e.marks[0].size(), 1);
    const SampleOut m = e.marks[0][0];
    EXPECT_EQ(QList<float>({m.r, m.v, m.amp, m.ang}), QList<float>({464.0f, 1.68f, 50.0f, 20.0f}));
    EXPECT_EQ(m.reserved, 0u);
    EXPECT_EQ(log.count(QtWarningMsg, "Incorrect mark2 filtered"), 1);
    ASSERT_EQ(e.samples.size(), 1);
    EXPECT_EQ(e.samples[0][0].reserved, 0xDEADBEEFu);
    EXPECT_FLOAT_EQ(e.samples[0][0].ang, 12.25f);
    ASSERT_EQ(e.tracks.size(), 1);
    EXPECT_EQ(typesOf(e.tracks[0]), (QList<int>{4, 2}));
    ASSERT_EQ(e.outTracks.size(), 2);
    EXPECT_EQ(typesOf(e.outTracks[1]), (QList<int>{3, 0}));
    // Three track packets with an object, one pause each; the output tracks' alarms, 3D then 2D.
    EXPECT_EQ(e.pauses, 3);
    EXPECT_EQ(e.alarms, (QList<bool>{true, false, false, false, true}));
    EXPECT_EQ(e.diagnostics, ofTypes(packets, {140, 160}));
    EXPECT_EQ(log.count(QtDebugMsg, "State message"), 1);

    // Status poll, jammer answer and a bitmap row.
    EXPECT_EQ(a.decoded(), (QStringList{"fulltype 258", "hw 112233445566", "temp -10", "clutter", "rfilter 100000",
                                        "helper 3", "jammer 01000200030004000500060007000800", "blank"}));
    EXPECT_EQ(a.list.size() - a.decoded().size(), 45 + 8 + 8);
    EXPECT_EQ(a.clutter.level[0][0], -16);
    EXPECT_EQ(a.clutter.level[0][1], 5);
    EXPECT_EQ(joiner.getBlankZones().blankZones[5], (QVector<QPair<int, quint32>>{{-30, 292}}));
    EXPECT_EQ(joiner.getBlankZones().blankZones[0], (QVector<QPair<int, quint32>>{{-1, 100}}));
    EXPECT_EQ(log.texts(QtCriticalMsg), QStringList());
    link.tcp.stop();
}

TEST(DataJoinerGolden, ZoneWriteReachesTheUnitByteForByte)
{
    const QByteArray expected = golden("zone-write.bin");
    ASSERT_EQ(expected.size(), 300 + 6 * (12 + 4 * 4600));

    LinkedJoiner link;
    ASSERT_TRUE(link.connect());
    const zelttest::FakeRadarUnit& unit = link.unit;

    VisibleZonesInfo visible;
    visible.vzoneInfo[0][0] = fixtureZone();
    visible.vzoneInfo[5][3] = fixtureZone();
    BlankZonesInfo blank;
    blank.blankZones[2] = {{0, 100}, {0, 102}, {30, 100}, {-31, 100}, {0, 2300}};
    quietly([&] { link.joiner.updateZones(visible, blank); });
    ASSERT_TRUE(spinUntil([&] { return unit.received().size() >= expected.size(); }, 15000));

    const QByteArray got = unit.received();
    ASSERT_EQ(got.size(), expected.size());
    const auto diff = std::mismatch(got.begin(), got.end(), expected.begin());
    EXPECT_TRUE(diff.first == got.end()) << "first difference at byte " << (diff.first - got.begin());
    // Zone records, then six bitmaps; every packet with a valid header checksum and tags 0 to 6.
    const QList<QByteArray> packets = unit.receivedPackets();
    ASSERT_EQ(packets.size(), 7);
    for (int i = 0; i < packets.size(); ++i) {
        EXPECT_EQ(packets[i].mid(2, 4), QByteArray::fromHex("FD0A00") + char(i)) << i;
        EXPECT_EQ(zelttest::FakeRadarUnit::crc16(packets[i].left(8)), 0) << i;
    }
    EXPECT_EQ(packets[0].mid(12, 12), hex("0001 01A6 0101 1906 0201 45DD"));
    EXPECT_EQ(packets[3].mid(12 + 25 * 32, 32),
              hex("0005 4064 0105 C43A 0205 0000 0305 0040 0405 0000 0505 0000 0605 0000 0705 0000"));
    link.tcp.stop();
}

#include "DataJoinerTest.moc"
