// The TCP packet manager against a fake radar unit on loopback, and its socket-free framing core.
#include <dcdbgpacketframer.h>
#include <dctcppacketmgr.h>
#include <protoformats.h>

#include "EventLoop.h"
#include "FakeRadarUnit.h"
#include "QtMessageCapture.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

using zelttest::FakeRadarUnit;
using zelttest::QtMessageCapture;
using zelttest::spinUntil;

namespace {

const QString invalidHeader = QStringLiteral("DbgPacket invalid len or crc16 error");
const QString invalidNodes = QStringLiteral("DbgPacket recipient or sender invalid");

QByteArray payload(int size, char fill = 'p')
{
    return QByteArray(size, fill);
}

} // namespace

class TcpPacketMgrTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(unit.listen());
        mgr.setHost(unit.host(), unit.port());
    }

    void connectManager()
    {
        QSignalSpy connected(&mgr, &DcTcpPacketMgr::connected);
        mgr.start();
        ASSERT_TRUE(spinUntil([&] { return connected.count() == 1 && unit.hasClient(); }, 10000));
    }

    FakeRadarUnit unit;
    DcTcpPacketMgr mgr;
};

TEST_F(TcpPacketMgrTest, DeliversWholePacketsInOrder)
{
    connectManager();
    QSignalSpy packets(&mgr, &DcPacketMgr::readyPacket);
    const QByteArray first = FakeRadarUnit::packet(16, payload(30, 'a'), 0, 10, 1);
    const QByteArray second = FakeRadarUnit::packet(156, payload(62, 'b'), 0, 10, 2);
    const QByteArray empty = FakeRadarUnit::packet(140, QByteArray(), 0, 10, 3);
    unit.sendRaw(first + second + empty);
    ASSERT_TRUE(spinUntil([&] { return packets.count() == 3; }));
    EXPECT_EQ(packets.at(0).at(0).toByteArray(), first);
    EXPECT_EQ(packets.at(1).at(0).toByteArray(), second);
    EXPECT_EQ(packets.at(2).at(0).toByteArray(), empty);
    EXPECT_EQ(empty.size(), 8);
}

TEST_F(TcpPacketMgrTest, HoldsAHeaderUntilItsPayloadArrives)
{
    connectManager();
    QSignalSpy packets(&mgr, &DcPacketMgr::readyPacket);
    const QByteArray whole = FakeRadarUnit::packet(154, payload(40), 0, 10, 9);
    unit.sendRaw(whole.left(8));
    zelttest::spinEventLoop(100);
    EXPECT_EQ(packets.count(), 0);
    unit.sendRaw(whole.mid(8, 15));
    zelttest::spinEventLoop(100);
    EXPECT_EQ(packets.count(), 0);
    unit.sendRaw(whole.mid(23));
    ASSERT_TRUE(spinUntil([&] { return packets.count() == 1; }));
    EXPECT_EQ(packets.at(0).at(0).toByteArray(), whole);
}

TEST_F(TcpPacketMgrTest, RejectedHeaderCostsEightBytes)
{
    connectManager();
    QtMessageCapture log;
    QSignalSpy packets(&mgr, &DcPacketMgr::readyPacket);
    QByteArray flipped = FakeRadarUnit::packet(16, QByteArray());
    flipped[2] = static_cast<char>(flipped[2] ^ 0x04);
    // A length past the limit with a correct checksum is refused as well.
    QByteArray tooLong;
    tooLong.append('\xf9').append('\xff').append('\x10').append('\0').append('\x0a').append('\0');
    const quint16 crc = FakeRadarUnit::crc16(tooLong);
    tooLong.append(static_cast<char>(crc & 0xFF)).append(static_cast<char>(crc >> 8));
    const QByteArray good = FakeRadarUnit::packet(16, payload(8));
    unit.sendRaw(flipped + good + tooLong + good);
    ASSERT_TRUE(spinUntil([&] { return packets.count() == 2; }));
    EXPECT_EQ(packets.at(0).at(0).toByteArray(), good);
    EXPECT_EQ(packets.at(1).at(0).toByteArray(), good);
    EXPECT_EQ(log.count(QtCriticalMsg, invalidHeader), 2);
}

TEST_F(TcpPacketMgrTest, DropsPacketsOfOtherNodesWhole)
{
    connectManager();
    QtMessageCapture log;
    QSignalSpy packets(&mgr, &DcPacketMgr::readyPacket);
    const QByteArray good = FakeRadarUnit::packet(16, payload(12));
    // The dropped packets' payloads are valid headers themselves: they must not be taken as such.
    const QByteArray inner = FakeRadarUnit::packet(16, QByteArray());
    unit.sendRaw(FakeRadarUnit::packet(16, inner, 3, 10) + FakeRadarUnit::packet(16, inner, 0, 11) + good);
    ASSERT_TRUE(spinUntil([&] { return packets.count() >= 1; }));
    zelttest::spinEventLoop(50);
    ASSERT_EQ(packets.count(), 1);
    EXPECT_EQ(packets.at(0).at(0).toByteArray(), good);
    EXPECT_EQ(log.count(QtWarningMsg, invalidNodes), 2);
}

TEST_F(TcpPacketMgrTest, FillsHeadersAndWrapsTags)
{
    connectManager();
    QSignalSpy feedback(&mgr, &DcPacketMgr::readyFeedbackPacket);
    const QByteArray command = ProtoFormats::DbgPacket::createCmdRandAccess(4, {{0x0300, 1}}, true);
    for (int k = 0; k < 255; ++k)
        mgr.writePacket(command);
    ASSERT_TRUE(spinUntil([&] { return unit.receivedPackets().size() == 255; }));
    mgr.stop();
    ASSERT_TRUE(spinUntil([&] { return !unit.hasClient(); }, 10000));
    connectManager();
    mgr.writePacket(command);
    mgr.writePacket(command);
    ASSERT_TRUE(spinUntil([&] { return unit.receivedPackets().size() == 2; }));

    const QList<QByteArray> afterRestart = unit.receivedPackets();
    // 0 to 254 before the restart, then 255 and 0: a restart keeps counting.
    EXPECT_EQ(static_cast<quint8>(afterRestart[0][5]), 255);
    EXPECT_EQ(static_cast<quint8>(afterRestart[1][5]), 0);
    // 16 bytes: len 8, type 253, node 10 from node 0, checksum residue 0; the payload is kept.
    const QByteArray sent = afterRestart[1];
    EXPECT_EQ(sent.left(5), QByteArray::fromHex("0800fd0a00"));
    EXPECT_EQ(FakeRadarUnit::crc16(sent.left(8)), 0);
    EXPECT_EQ(sent.mid(8), command.mid(8));
    ASSERT_EQ(feedback.count(), 257);
    EXPECT_EQ(feedback.last().at(0).toByteArray(), sent);
    for (int k = 0; k < 255; ++k)
        ASSERT_EQ(static_cast<quint8>(feedback.at(k).at(0).toByteArray()[5]), k);
}

TEST_F(TcpPacketMgrTest, WriteLimits)
{
    connectManager();
    QSignalSpy feedback(&mgr, &DcPacketMgr::readyFeedbackPacket);
    QtMessageCapture log;
    mgr.writePacket(QByteArray(7, '\0'));
    mgr.writePacket(QByteArray(65537, '\0'));
    EXPECT_EQ(log.count(QtCriticalMsg, QStringLiteral("Trying to write packet with wrong length")), 2);
    EXPECT_EQ(feedback.count(), 0);

    mgr.writePacket(QByteArray(8, '\0'));
    mgr.writePacket(QByteArray(65536, 'x'));
    ASSERT_TRUE(spinUntil([&] { return unit.receivedPackets().size() == 2; }, 10000));
    EXPECT_EQ(unit.receivedPackets().at(0).size(), 8);
    EXPECT_EQ(unit.receivedPackets().at(1).size(), 65536);
    EXPECT_EQ(unit.received().mid(8, 2), QByteArray::fromHex("f8ff")); // len 65528, low byte first
    EXPECT_EQ(feedback.count(), 2);

    log.clear();
    mgr.setWritingEnabled(false);
    mgr.writePacket(QByteArray(12, '\0'));
    mgr.writePacket(QByteArray(3, '\0'));
    EXPECT_EQ(feedback.count(), 2);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(TcpPacketMgrTest, WriteWhileUnconnectedIsRefused)
{
    QtMessageCapture log;
    QSignalSpy feedback(&mgr, &DcPacketMgr::readyFeedbackPacket);
    mgr.writePacket(QByteArray(12, '\0'));
    EXPECT_EQ(log.count(QtCriticalMsg, QStringLiteral("Trying to write packet to unconnected socket")), 1);
    EXPECT_EQ(feedback.count(), 0);
}

TEST_F(TcpPacketMgrTest, StopDisconnectsOnceAndStartStopWarn)
{
    QtMessageCapture log;
    QSignalSpy looking(&mgr, &DcTcpPacketMgr::hostLooking);
    QSignalSpy connecting(&mgr, &DcTcpPacketMgr::connecting);
    connectManager();
    EXPECT_EQ(connecting.count(), 1);
    mgr.start();
    EXPECT_EQ(log.count(QtWarningMsg, QStringLiteral("Starting ignored (already started)")), 1);

    QSignalSpy disconnected(&mgr, &DcTcpPacketMgr::disconnected);
    mgr.stop();
    ASSERT_TRUE(spinUntil([&] { return disconnected.count() >= 1; }));
    zelttest::spinEventLoop(100);
    EXPECT_EQ(disconnected.count(), 1);
    ASSERT_TRUE(spinUntil([&] { return !unit.hasClient(); }));
    mgr.stop();
    EXPECT_EQ(log.count(QtWarningMsg, QStringLiteral("Stopping ignored (not started)")), 1);
    EXPECT_EQ(disconnected.count(), 1);
}

TEST_F(TcpPacketMgrTest, LostConnectionLeavesTheManagerStopped)
{
    connectManager();
    QSignalSpy disconnected(&mgr, &DcTcpPacketMgr::disconnected);
    unit.dropClient();
    ASSERT_TRUE(spinUntil([&] { return disconnected.count() == 1; }));
    // Stopped: a new start connects again.
    QSignalSpy connected(&mgr, &DcTcpPacketMgr::connected);
    mgr.start();
    ASSERT_TRUE(spinUntil([&] { return connected.count() == 1; }));
}

TEST_F(TcpPacketMgrTest, RefusedConnectionEndsStoppedAndTakesANewHost)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 deadPort = closed.serverPort();
    closed.close();
    mgr.setHost(QStringLiteral("127.0.0.1"), deadPort);

    QtMessageCapture log;
    QSignalSpy disconnected(&mgr, &DcTcpPacketMgr::disconnected);
    QSignalSpy connected(&mgr, &DcTcpPacketMgr::connected);
    mgr.start();
    ASSERT_TRUE(spinUntil([&] { return disconnected.count() == 1; }, 10000));
    EXPECT_EQ(connected.count(), 0);
    EXPECT_EQ(log.count(QtCriticalMsg, QStringLiteral("Socket error")), 1);

    mgr.setHost(unit.host(), unit.port());
    mgr.start();
    ASSERT_TRUE(spinUntil([&] { return connected.count() == 1 && unit.hasClient(); }, 10000));
}

TEST_F(TcpPacketMgrTest, HostIsKeptWhileStarted)
{
    connectManager();
    mgr.setHost(QStringLiteral("127.0.0.1"), 1);
    unit.dropClient();
    QSignalSpy disconnected(&mgr, &DcTcpPacketMgr::disconnected);
    ASSERT_TRUE(spinUntil([&] { return disconnected.count() == 1; }));
    QSignalSpy connected(&mgr, &DcTcpPacketMgr::connected);
    mgr.start();
    ASSERT_TRUE(spinUntil([&] { return connected.count() == 1; }, 10000));
}

TEST_F(TcpPacketMgrTest, KeepAliveOptions)
{
    connectManager();
    const auto* socket = mgr.findChild<QTcpSocket*>();
    ASSERT_NE(socket, nullptr);
    const int fd = static_cast<int>(socket->socketDescriptor());
    const auto option = [fd](int level, int name) {
        int value = -1;
        socklen_t size = sizeof(value);
        EXPECT_EQ(getsockopt(fd, level, name, &value, &size), 0);
        return value;
    };
    EXPECT_EQ(option(SOL_SOCKET, SO_KEEPALIVE), 1);
    EXPECT_EQ(option(IPPROTO_TCP, TCP_KEEPIDLE), 5);
    EXPECT_EQ(option(IPPROTO_TCP, TCP_KEEPCNT), 3);
    EXPECT_EQ(option(IPPROTO_TCP, TCP_KEEPINTVL), 2);
}

TEST_F(TcpPacketMgrTest, HalfReceivedPacketIsDroppedOnReconnection)
{
    connectManager();
    QSignalSpy packets(&mgr, &DcPacketMgr::readyPacket);
    unit.sendRaw(FakeRadarUnit::packet(16, payload(100)).left(20));
    zelttest::spinEventLoop(50);
    unit.dropClient();
    QSignalSpy disconnected(&mgr, &DcTcpPacketMgr::disconnected);
    ASSERT_TRUE(spinUntil([&] { return disconnected.count() == 1; }));
    connectManager();
    const QByteArray good = FakeRadarUnit::packet(16, payload(4));
    unit.sendRaw(good);
    ASSERT_TRUE(spinUntil([&] { return packets.count() == 1; }));
    EXPECT_EQ(packets.at(0).at(0).toByteArray(), good);
}

// ---------------------------------------------------------------------------------------------

TEST(RadarPacketFramer, ByteByByteAndAllAtOnceAgree)
{
    QByteArray stream;
    QList<QByteArray> expected;
    for (int k = 0; k < 40; ++k) {
        const QByteArray packet = FakeRadarUnit::packet(static_cast<quint8>(k), payload(k * 13 % 97, char('a' + k % 26)));
        stream += packet;
        expected.append(packet);
    }
    QtMessageCapture log;
    DcDbgPacketFramer whole;
    whole.append(stream);
    QList<QByteArray> all;
    QByteArray packet;
    while (whole.next(packet))
        all.append(packet);
    EXPECT_EQ(all, expected);
    EXPECT_EQ(whole.pendingBytes(), 0);

    DcDbgPacketFramer bytewise;
    QList<QByteArray> pieces;
    for (char c : stream) {
        bytewise.append(&c, 1);
        while (bytewise.next(packet))
            pieces.append(packet);
    }
    EXPECT_EQ(pieces, expected);
    EXPECT_TRUE(log.lines().empty());
}

TEST(RadarPacketFramer, HoldsAHeaderAndClears)
{
    DcDbgPacketFramer framer;
    const QByteArray packet = FakeRadarUnit::packet(16, payload(10));
    framer.append(packet.left(12));
    QByteArray out;
    EXPECT_FALSE(framer.next(out));
    EXPECT_TRUE(framer.holdsHeader());
    framer.clear();
    EXPECT_FALSE(framer.holdsHeader());
    EXPECT_EQ(framer.pendingBytes(), 0);
    framer.append(packet);
    ASSERT_TRUE(framer.next(out));
    EXPECT_EQ(out, packet);
}
