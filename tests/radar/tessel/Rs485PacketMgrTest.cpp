// The RS-485 packet manager on a pseudo-terminal pair: QSerialPort opens the slave end, and the
// radar unit played by the test reads and answers on the master end.
#include <dcrs485packetmgr.h>
#include <protoformats.h>

#include "EventLoop.h"
#include "QtMessageCapture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <iostream>
#include <random>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

using zelttest::QtMessageCapture;
using zelttest::spinEventLoop;
using zelttest::spinUntil;

namespace {

// CRC-16/KERMIT, bit by bit.
quint16 kermit(const QByteArray& bytes)
{
    quint16 crc = 0;
    for (char c : bytes) {
        crc ^= static_cast<quint8>(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<quint16>((crc >> 1) ^ 0x8408) : static_cast<quint16>(crc >> 1);
    }
    return crc;
}

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

/// The radar unit's end of the line.
class PtyUnit
{
public:
    PtyUnit()
    {
        char name[128] = {};
        ok = openpty(&master, &slave, name, nullptr, nullptr) == 0;
        if (!ok)
            return;
        for (int fd : {master, slave}) {
            termios settings;
            tcgetattr(fd, &settings);
            cfmakeraw(&settings);
            tcsetattr(fd, TCSANOW, &settings);
        }
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
        slaveName = QString::fromLocal8Bit(name);
    }

    ~PtyUnit()
    {
        if (ok) {
            ::close(master);
            ::close(slave);
        }
    }

    /// Frames the manager has sent, cut by their length bytes.
    QList<QByteArray> frames()
    {
        char chunk[4096];
        for (;;) {
            const ssize_t n = ::read(master, chunk, sizeof(chunk));
            if (n <= 0)
                break;
            pending.append(chunk, int(n));
        }
        while (pending.size() >= 3 && static_cast<quint8>(pending[2]) <= pending.size()) {
            const int len = static_cast<quint8>(pending[2]);
            if (len < 3)
                break;
            received.append(pending.left(len));
            pending.remove(0, len);
        }
        return received;
    }

    bool waitForFrames(int count, int timeoutMs = 5000)
    {
        return spinUntil([&] { return frames().size() >= count; }, timeoutMs);
    }

    void send(const QByteArray& bytes) { ASSERT_EQ(::write(master, bytes.constData(), bytes.size()), bytes.size()); }

    /// A valid frame from the unit (address 1 unless said) to the master.
    static QByteArray answer(const QByteArray& fparam, quint8 seq = 0, quint8 sender = 1, quint8 recipient = 0)
    {
        QByteArray frame = hex("90eb");
        frame.append(static_cast<char>(fparam.size() + 8))
            .append(static_cast<char>(recipient))
            .append(static_cast<char>(sender))
            .append(static_cast<char>(seq));
        frame.append(fparam);
        const quint16 crc = kermit(frame.mid(2));
        frame.append(static_cast<char>(crc & 0xFF)).append(static_cast<char>(crc >> 8));
        return frame;
    }

    static QByteArray stateAnswer() { return answer(hex("01 01 05")); }

    bool ok = false;
    int master = -1;
    int slave = -1;
    QString slaveName;
    QByteArray pending;
    QList<QByteArray> received;
};

/// A manager on its own pseudo-terminal, with every signal recorded in order.
struct Rig
{
    explicit Rig(bool shortTimers = false)
    {
        mgr.setPortName(unit.slaveName);
        mgr.setBaudRate(QSerialPort::Baud115200);
        if (shortTimers)
            mgr.setTimeouts(100, 150, 100, 500);
        QObject::connect(&mgr, &DcRs485PacketMgr::opened, [this] { events << "opened"; });
        QObject::connect(&mgr, &DcRs485PacketMgr::openFailed, [this] { events << "openFailed"; });
        QObject::connect(&mgr, &DcRs485PacketMgr::closed, [this] { events << "closed"; });
        QObject::connect(&mgr, &DcRs485PacketMgr::connected, [this] { events << "connected"; });
        QObject::connect(&mgr, &DcRs485PacketMgr::connecting, [this] { events << "connecting"; });
        QObject::connect(&mgr, &DcRs485PacketMgr::disconnected, [this] { events << "disconnected"; });
        QObject::connect(&mgr, &DcPacketMgr::readyPacket, [this](const QByteArray& frame) {
            events << "ready";
            answers << frame;
        });
        QObject::connect(&mgr, &DcPacketMgr::readyFeedbackPacket, [this](const QByteArray& frame) {
            events << QStringLiteral("feedback %1").arg(static_cast<quint8>(frame[6]));
            feedback << frame;
        });
        QObject::connect(&mgr, &DcPacketMgr::finished, [this] { events << "finished"; });
    }

    void connectLink()
    {
        mgr.start();
        ASSERT_TRUE(unit.waitForFrames(1));
        unit.send(PtyUnit::stateAnswer());
        ASSERT_TRUE(spinUntil([&] { return events.contains(QStringLiteral("connected")); }));
        unit.received.clear();
        events.clear();
    }

    PtyUnit unit;
    DcRs485PacketMgr mgr;
    QStringList events;
    QList<QByteArray> answers;
    QList<QByteArray> feedback;
};

void expectValidFrame(const QByteArray& frame, quint8 recipient)
{
    ASSERT_GE(frame.size(), 10);
    EXPECT_EQ(frame.left(2), hex("90eb"));
    EXPECT_EQ(static_cast<quint8>(frame[2]), frame.size());
    EXPECT_EQ(static_cast<quint8>(frame[3]), recipient);
    EXPECT_EQ(static_cast<quint8>(frame[4]), 0);
    EXPECT_EQ(kermit(frame.mid(2)), 0);
}

} // namespace

TEST(RadarRs485, PingOnStartAndConnection)
{
    Rig rig;
    ASSERT_TRUE(rig.unit.ok);
    rig.mgr.setSlaveAddr(5);
    rig.mgr.start();
    ASSERT_TRUE(rig.unit.waitForFrames(1));
    const QByteArray ping = rig.unit.frames().first();
    ASSERT_EQ(ping.size(), 11);
    EXPECT_EQ(ping.left(5), hex("90eb0b0500"));
    EXPECT_EQ(ping.mid(6, 3), hex("000101"));
    const quint16 crc = kermit(ping.mid(2, 7));
    EXPECT_EQ(static_cast<quint8>(ping[9]), crc & 0xFF);
    EXPECT_EQ(static_cast<quint8>(ping[10]), crc >> 8);
    EXPECT_EQ(rig.events, (QStringList{"opened", "connecting"}));

    // Setters do nothing while started.
    rig.mgr.setSlaveAddr(7);
    rig.mgr.setPortName(QStringLiteral("/nonexistent"));
    rig.unit.send(PtyUnit::answer(hex("01 01 05"), 0, 5));
    ASSERT_TRUE(spinUntil([&] { return rig.events.contains(QStringLiteral("connected")); }));
    EXPECT_TRUE(rig.answers.isEmpty()) << "the answer that connects is not delivered";

    rig.mgr.stop();
    EXPECT_EQ(rig.events.mid(2), (QStringList{"connected", "disconnected", "closed"}));
}

TEST(RadarRs485, StartFailures)
{
    QtMessageCapture log;
    Rig unset;
    DcRs485PacketMgr noRate;
    noRate.setPortName(unset.unit.slaveName);
    QSignalSpy failed(&noRate, &DcRs485PacketMgr::openFailed);
    noRate.start();
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(log.count(QtCriticalMsg, QStringLiteral("Failed to configure serial port")), 1);

    Rig missing;
    missing.mgr.setPortName(QStringLiteral("/dev/nonexistent-radar-port"));
    missing.mgr.start();
    EXPECT_EQ(missing.events, QStringList{"openFailed"});
    EXPECT_EQ(log.count(QtCriticalMsg, QStringLiteral("Failed to open serial port")), 1);
    missing.mgr.start();
    EXPECT_EQ(log.count(QtWarningMsg, QStringLiteral("Starting ignored (already started)")), 1);
    missing.mgr.stop();
    EXPECT_EQ(missing.events, QStringList{"openFailed"}) << "no disconnected, no closed";
    missing.mgr.setPortName(missing.unit.slaveName);
    missing.mgr.start();
    EXPECT_EQ(missing.events.last(), QStringLiteral("connecting"));

    DcRs485PacketMgr idle;
    QSignalSpy finished(&idle, &DcPacketMgr::finished);
    idle.quit();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("Finished")));
}

TEST(RadarRs485, WritesAreRefusedUntilConnectedAndOutOfLength)
{
    QtMessageCapture log;
    Rig rig;
    rig.mgr.writePacket(ProtoFormats::StateFrame::createSetStateFrame(1));
    EXPECT_EQ(log.count(QtCriticalMsg, QStringLiteral("Trying to write packet to closed port")), 1);
    rig.mgr.start();
    rig.mgr.writePacket(ProtoFormats::StateFrame::createSetStateFrame(1));
    EXPECT_EQ(log.count(QtCriticalMsg, QStringLiteral("Trying to write packet to disconnected channel")), 1);
    rig.mgr.stop();
    rig.events.clear();
    rig.connectLink();
    rig.mgr.writePacket(QByteArray(9, '\0'));
    rig.mgr.writePacket(QByteArray(256, '\0'));
    // A builder's request past 255 bytes is caught here too.
    QList<quint8> many;
    for (int k = 0; k < 250; ++k)
        many.append(static_cast<quint8>(k));
    rig.mgr.writePacket(ProtoFormats::StateFrame::createGetWParamsFrame(many));
    EXPECT_EQ(log.count(QtCriticalMsg, QStringLiteral("Trying to write packet with wrong length")), 3);
    spinEventLoop(50);
    EXPECT_TRUE(rig.unit.frames().isEmpty());
}

TEST(RadarRs485, BusyQueueOrder)
{
    Rig rig;
    rig.connectLink();
    QtMessageCapture log;
    const QByteArray set = ProtoFormats::StateFrame::createSetStateFrame(2);
    const QByteArray get = ProtoFormats::StateFrame::createGetWParamsFrame({32, 33});
    const QByteArray later = ProtoFormats::StateFrame::createSetWParamsFrame({{32, hex("03")}});
    rig.mgr.writePacket(set);
    rig.mgr.writePacket(get);
    rig.mgr.writePacket(later);
    EXPECT_EQ(log.count(QtDebugMsg, QStringLiteral("Can't write bytes - channel is busy")), 1);
    ASSERT_TRUE(rig.unit.waitForFrames(2));
    spinEventLoop(50);
    ASSERT_EQ(rig.unit.frames().size(), 2) << "the third frame waits for the answer";
    EXPECT_EQ(static_cast<quint8>(rig.unit.frames()[0][6]), 2);
    EXPECT_EQ(static_cast<quint8>(rig.unit.frames()[1][6]), 3);

    // Any valid frame answers the request, whatever its type.
    const QByteArray reply = PtyUnit::answer(hex("02 02 41 40"), 9);
    rig.unit.send(reply);
    ASSERT_TRUE(spinUntil([&] { return rig.answers.size() == 1; }));
    EXPECT_EQ(rig.answers.first(), reply);
    EXPECT_EQ(rig.events, (QStringList{"feedback 2", "feedback 3", "feedback 5", "ready"}))
        << "the waiting frame goes out before the answer is delivered";
    ASSERT_TRUE(rig.unit.waitForFrames(3));
    for (const QByteArray& frame : rig.unit.frames())
        expectValidFrame(frame, 1);
    EXPECT_EQ(rig.feedback, rig.unit.frames());
    EXPECT_EQ(rig.unit.frames()[2].mid(6), hex("05 05 41 01 20 01 03") + rig.unit.frames()[2].right(2));
}

TEST(RadarRs485, AssemblesFramesAndSkipsNoise)
{
    Rig rig;
    rig.connectLink();
    QtMessageCapture log;
    const QByteArray reply = PtyUnit::answer(hex("04 05 41 01 20 01 07"), 3);
    rig.mgr.writePacket(ProtoFormats::StateFrame::createGetWParamsFrame({32}));
    ASSERT_TRUE(rig.unit.waitForFrames(1));
    // Noise, a sync byte followed by something else (which is consumed, not tried again), then
    // the frame in three pieces.
    rig.unit.send(hex("00 13 eb 90 90 eb") + reply.left(1));
    spinEventLoop(20);
    rig.unit.send(reply.mid(1, 5));
    spinEventLoop(20);
    rig.unit.send(reply.mid(6));
    ASSERT_TRUE(spinUntil([&] { return rig.answers.size() == 1; }));
    EXPECT_EQ(rig.answers.first(), reply);
    EXPECT_TRUE(log.texts(QtWarningMsg).isEmpty()) << log.texts(QtWarningMsg).join(QLatin1Char('|')).toStdString();

    QList<ProtoFormats::StateFParam::WParam> params;
    ASSERT_TRUE(ProtoFormats::StateFrame::parseShowWParamsFrame(rig.answers.first(), params));
    ASSERT_EQ(params.size(), 1);
    EXPECT_EQ(params.first().getData(), hex("07"));
}

TEST(RadarRs485, RefusedAnswers)
{
    Rig rig;
    rig.connectLink();
    QtMessageCapture log;
    QByteArray damaged = PtyUnit::stateAnswer();
    damaged[7] = static_cast<char>(damaged[7] ^ 1);
    rig.mgr.writePacket(ProtoFormats::StateFrame::createGetStateFrame());
    ASSERT_TRUE(rig.unit.waitForFrames(1));
    rig.unit.send(PtyUnit::answer(hex("01 01 05"), 0, 2));
    rig.unit.send(PtyUnit::answer(hex("01 01 05"), 0, 1, 3));
    rig.unit.send(damaged);
    // A length below 8 is dropped silently.
    rig.unit.send(hex("90 eb 07 00 01 00"));
    ASSERT_TRUE(spinUntil([&] { return log.count(QtWarningMsg, QStringLiteral("StateFrame crc16 error")) == 1; }));
    EXPECT_EQ(log.count(QtWarningMsg, QStringLiteral("StateFrame wrong recipient or sender")), 2);
    // None of them was the answer: the request times out.
    ASSERT_TRUE(spinUntil([&] { return rig.events.contains(QStringLiteral("disconnected")); }, 5000));
    EXPECT_TRUE(rig.answers.isEmpty());
    EXPECT_EQ(log.count(QtWarningMsg, QStringLiteral("Response timeout - channel disconnected")), 1);

    // An answer after its time is a response without a request.
    rig.unit.send(PtyUnit::stateAnswer());
    ASSERT_TRUE(spinUntil(
        [&] { return log.count(QtWarningMsg, QStringLiteral("Slave response without master request!")) == 1; }));
}

TEST(RadarRs485, IncompleteFrameTimesOut)
{
    Rig rig(true);
    rig.connectLink();
    QtMessageCapture log;
    rig.mgr.writePacket(ProtoFormats::StateFrame::createGetStateFrame());
    ASSERT_TRUE(rig.unit.waitForFrames(1));
    const QByteArray reply = PtyUnit::stateAnswer();
    rig.unit.send(reply.left(7));
    ASSERT_TRUE(spinUntil([&] { return log.count(QtWarningMsg, QStringLiteral("StateFrame receive timeout")) == 1; }));
    rig.unit.send(reply.mid(7));
    spinEventLoop(100);
    EXPECT_TRUE(rig.answers.isEmpty());
}

TEST(RadarRs485, SilentUnitIsPingedAgainAndAgain)
{
    Rig rig(true);
    rig.mgr.start();
    ASSERT_TRUE(rig.unit.waitForFrames(3, 10000));
    const QList<QByteArray> pings = rig.unit.frames();
    for (int k = 0; k < 3; ++k) {
        expectValidFrame(pings[k], 1);
        EXPECT_EQ(pings[k].mid(6, 3), hex("000101"));
    }
    EXPECT_EQ(quint8(pings[1][5]), quint8(pings[0][5] + 1));
    EXPECT_EQ(quint8(pings[2][5]), quint8(pings[1][5] + 1));
    const QStringList cycle = rig.events.mid(0, 6);
    EXPECT_EQ(cycle, (QStringList{"opened", "connecting", "disconnected", "connecting", "disconnected", "connecting"}));
}

TEST(RadarRs485, TimeoutWhileConnectedDropsTheQueue)
{
    Rig rig(true);
    rig.connectLink();
    QtMessageCapture log;
    rig.mgr.writePacket(ProtoFormats::StateFrame::createGetWParamsFrame({9}));
    rig.mgr.writePacket(ProtoFormats::StateFrame::createSetStateFrame(1));
    ASSERT_TRUE(spinUntil([&] { return rig.events.contains(QStringLiteral("disconnected")); }));
    // The next frame on the line is the ping, not the waiting set-state frame.
    ASSERT_TRUE(rig.unit.waitForFrames(2));
    EXPECT_EQ(rig.unit.frames()[1].mid(6, 3), hex("000101"));
    rig.unit.send(PtyUnit::stateAnswer());
    ASSERT_TRUE(spinUntil([&] { return rig.events.contains(QStringLiteral("connected")); }));
    spinEventLoop(100);
    EXPECT_EQ(rig.unit.frames().size(), 2);
}

TEST(RadarRs485, SequenceNumbersAreSharedByAllManagers)
{
    Rig first;
    Rig second;
    first.connectLink();
    second.connectLink();
    QList<quint8> numbers;
    for (int k = 0; k < 300; ++k) {
        Rig& rig = k % 3 == 0 ? second : first;
        rig.mgr.writePacket(ProtoFormats::StateFrame::createSetStateFrame(1));
    }
    ASSERT_TRUE(first.unit.waitForFrames(200));
    ASSERT_TRUE(second.unit.waitForFrames(100));
    QList<quint8> all;
    for (int k = 0; k < 300; ++k) {
        const QByteArray& frame = k % 3 == 0 ? second.unit.frames()[k / 3] : first.unit.frames()[k - k / 3 - 1];
        all.append(static_cast<quint8>(frame[5]));
    }
    for (int k = 1; k < all.size(); ++k)
        ASSERT_EQ(all[k], quint8(all[k - 1] + 1)) << k;
}

TEST(RadarRs485, HostileBytesOnTheLine)
{
    const QByteArray fixed = qgetenv("RADAR_FUZZ_SEED");
    const unsigned seed = fixed.isEmpty() ? std::random_device()() : fixed.toUInt();
    std::cout << "RADAR_FUZZ_SEED=" << seed << std::endl;
    std::mt19937 engine(seed);
    const auto below = [&engine](int n) { return std::uniform_int_distribution<int>(0, n - 1)(engine); };

    Rig rig(true);
    rig.connectLink();
    QtMessageCapture log;
    for (int round = 0; round < 40; ++round) {
        QByteArray noise(below(80), '\0');
        for (char& c : noise)
            c = static_cast<char>(below(256));
        // Sync pairs and short lengths make the assembler take more of its paths.
        if (below(2) && noise.size() > 4) {
            const int at = below(noise.size() - 3);
            noise[at] = '\x90';
            noise[at + 1] = '\xeb';
            noise[at + 2] = static_cast<char>(below(2) ? below(12) : below(256));
        }
        if (below(2))
            noise += PtyUnit::stateAnswer();
        rig.unit.send(noise);
        if (below(3) == 0)
            rig.mgr.writePacket(ProtoFormats::StateFrame::createGetStateFrame());
        spinEventLoop(15);
    }
    spinEventLoop(200);
    for (const QByteArray& frame : rig.answers) {
        ASSERT_GE(frame.size(), 8);
        ASSERT_EQ(static_cast<quint8>(frame[2]), frame.size());
        ASSERT_EQ(kermit(frame.mid(2)), 0);
        ASSERT_EQ(frame[3], 0);
        ASSERT_EQ(frame[4], 1);
    }
    for (const QByteArray& frame : rig.unit.frames())
        expectValidFrame(frame, 1);
    rig.mgr.stop();
}
