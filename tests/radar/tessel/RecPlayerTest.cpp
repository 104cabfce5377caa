// The packet recorder and player with recording files in temporary directories.
#include <dcrecplayer.h>

#include "FakeRadarUnit.h"
#include "QtMessageCapture.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>

using zelttest::FakeRadarUnit;
using zelttest::QtMessageCapture;

namespace {

// A signal-data packet from the unit with time stamp \a time and \a items bytes of records.
QByteArray timed(quint8 type, quint32 time, int items = 0, quint8 sender = 10)
{
    QByteArray payload;
    for (quint16 word : {quint16(time & 0xFFFF), quint16(time >> 16), quint16(7), quint16(4), quint16(0), quint16(1),
                         quint16(0)})
        payload.append(static_cast<char>(word & 0xFF)).append(static_cast<char>(word >> 8));
    payload.append(QByteArray(items, 'r'));
    return FakeRadarUnit::packet(type, payload, 0, sender);
}

QByteArray damagedHeader()
{
    QByteArray packet = timed(16, 5);
    packet[3] = 1; // the checksum no longer fits
    return packet;
}

} // namespace

/// Every signal of a player, recorded in order as text.
struct Trace
{
    explicit Trace(DcRecPlayer& player)
    {
        QObject::connect(&player, &DcRecPlayer::stateChanged, [this](DcRecPlayer::State s) { list << QStringLiteral("state %1").arg(s); });
        QObject::connect(&player, &DcRecPlayer::readyTcpPacket, [this](const QByteArray& p) {
            list << QStringLiteral("packet %1").arg(static_cast<quint8>(p[2]));
            packets << p;
        });
        QObject::connect(&player, &DcRecPlayer::currentFileChanged, [this](const QString& f) { list << "file " + f; });
        QObject::connect(&player, &DcRecPlayer::currentPacketTimeChanged,
                         [this](quint32 t) { list << QStringLiteral("time %1").arg(t); });
        QObject::connect(&player, &DcRecPlayer::errorOccured, [this](const QString& e) { list << "error " + e; });
        QObject::connect(&player, &DcRecPlayer::syncStateUpdated,
                         [this](bool ok) { list << (ok ? QStringLiteral("sync ok") : QStringLiteral("sync lost")); });
    }

    QStringList take()
    {
        QStringList taken = list;
        list.clear();
        return taken;
    }

    QStringList list;
    QList<QByteArray> packets;
};

// Records two packets with the file size limited to 100 bytes: the second write fails. Returns
// the exit status of the child that runs it.
static int recordUnderFileSizeLimit(const QString& path)
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    QtMessageCapture log;
    DcRecPlayer recorder;
    QString error;
    QObject::connect(&recorder, &DcRecPlayer::errorOccured, [&error](const QString& e) { error = e; });
    recorder.setDirectory(path);
    recorder.record();
    recorder.recordTcpPacket(timed(16, 1, 40));
    const bool firstWritten = error.isEmpty();
    recorder.recordTcpPacket(timed(16, 2, 40));
    const bool ok = firstWritten && error == QStringLiteral("Failed to write file")
        && recorder.state() == DcRecPlayer::StoppedState
        && log.count(QtCriticalMsg, QStringLiteral("Failed to write file")) == 1
        && log.texts(QtCriticalMsg).first().contains(path);
    return ok ? 0 : 1;
}

class RecPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        player.setDirectory(dir.path());
        // 27.7 s per step: the tests step by hand.
        player.setInterval(1);
    }

    void write(const QString& name, const QByteArray& content) { zelttest::writeFile(dir.filePath(name), content); }

    QTemporaryDir dir;
    DcRecPlayer player;
    Trace trace{player};
};

TEST_F(RecPlayerTest, PlaysOneTimeStampGroupPerStep)
{
    const quint32 t = 4000000000u;
    write("rec-20240101-1200.eth", timed(16, t) + timed(156, t, 40) + timed(16, t + 277) + timed(154, t + 277, 20)
                                       + timed(158, t + 1000, 40));
    player.play();
    EXPECT_EQ(trace.take(), (QStringList{"file rec-20240101-1200.eth", "state 1"}));
    player.stepForward();
    EXPECT_EQ(trace.take(), (QStringList{"time 4000000000", "packet 16", "packet 156", "sync ok"}));
    player.stepForward();
    EXPECT_EQ(trace.take(), (QStringList{"time 4000000277", "packet 16", "packet 154", "sync lost"}));
    player.stepForward();
    EXPECT_EQ(trace.take(), (QStringList{"time 4000001000", "packet 158", "state 0"}));
    EXPECT_EQ(player.state(), DcRecPlayer::StoppedState);
    EXPECT_EQ(trace.packets.first(), timed(16, t));
}

TEST_F(RecPlayerTest, TimeStampsWrapAndStepBack)
{
    write("rec-1.eth", timed(16, 0xFFFFFFF0u) + timed(16, 5) + timed(16, 4));
    player.play();
    trace.take();
    player.stepForward();
    EXPECT_EQ(trace.take(), (QStringList{"time 4294967280", "packet 16", "sync ok"})) << "a difference of 21 across the wrap";
    player.stepForward();
    EXPECT_EQ(trace.take(), (QStringList{"time 5", "packet 16", "sync lost"}));
}

TEST_F(RecPlayerTest, SkipsWhatIsNotPlayed)
{
    for (int trailing : {0, 1, 7}) {
        QtMessageCapture log;
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        write("rec-1.eth", timed(251, 1) + timed(14, 1) + timed(16, 1, 0, 11) + FakeRadarUnit::packet(16, "", 3, 10)
                               + timed(160, 1, 30) + QByteArray(trailing, '\x01'));
        player.play();
        player.stepForward();
        EXPECT_EQ(trace.packets.size(), 1) << trailing;
        EXPECT_EQ(static_cast<quint8>(trace.packets.last()[2]), 160);
        EXPECT_EQ(player.state(), DcRecPlayer::StoppedState);
        EXPECT_TRUE(log.texts(QtCriticalMsg).isEmpty()) << trailing;
        EXPECT_FALSE(trace.list.join(",").contains("error"));
        trace.packets.clear();
        trace.take();
    }
}

TEST_F(RecPlayerTest, DamagedFilesAndTheErrorLimit)
{
    // One error each: a failed header check, a length past the limit, a packet cut by the end
    // of the file, a played packet too short for its time stamp.
    QByteArray tooLong = FakeRadarUnit::packet(16, QByteArray());
    tooLong[0] = '\xf9';
    tooLong[1] = '\xff';
    const quint16 crc = FakeRadarUnit::crc16(tooLong.left(6));
    tooLong[6] = static_cast<char>(crc & 0xFF);
    tooLong[7] = static_cast<char>(crc >> 8);
    write("rec-1.eth", timed(16, 1) + damagedHeader() + timed(16, 99));
    write("rec-2.eth", tooLong);
    write("rec-3.eth", timed(16, 2) + timed(16, 3, 8).left(25));
    write("rec-4.eth", FakeRadarUnit::packet(156, "abc"));
    write("rec-5.eth", damagedHeader());
    write("rec-6.eth", timed(16, 7));
    QtMessageCapture log;
    player.play();
    for (int k = 0; k < 10 && player.state() != DcRecPlayer::StoppedState; ++k)
        player.stepForward();
    const QStringList got = trace.take();
    EXPECT_TRUE(got.endsWith("error Bad format")) << got.join(",").toStdString();
    EXPECT_FALSE(got.contains("file rec-6.eth"));
    EXPECT_TRUE(got.contains("file rec-5.eth"));
    EXPECT_EQ(trace.packets.size(), 2) << "the good packets before the damage are played";
    EXPECT_EQ(log.count(QtCriticalMsg, QStringLiteral("DbgPacket invalid len or crc16 error")), 3);
    EXPECT_EQ(log.count(QtCriticalMsg, QStringLiteral("DbgPacket truncated by the end of file")), 1);
    EXPECT_EQ(log.count(QtCriticalMsg, QStringLiteral("DbgPacket too short for its time stamp")), 1);
    EXPECT_EQ(log.count(QtCriticalMsg, QStringLiteral("Too many packet errors (probably wrong format)")), 1);
}

TEST_F(RecPlayerTest, OneDamagedFileGoesOnWithTheNext)
{
    write("rec-1.eth", timed(16, 1) + timed(16, 2, 8).left(20));
    write("rec-2.eth", timed(16, 2) + timed(16, 3));
    player.play();
    player.stepForward();
    player.stepForward();
    EXPECT_EQ(trace.take(), (QStringList{"file rec-1.eth", "state 1", "time 1", "packet 16", "file rec-2.eth",
                                         "sync ok", "time 2", "packet 16", "sync ok"}));
}

TEST_F(RecPlayerTest, RepeatSkipPauseAndStep)
{
    write("rec-a.eth", timed(16, 10));
    write("rec-b.eth", timed(16, 20));
    player.enableRepeat(true);
    player.play();
    player.stepForward();
    player.stepForward();
    player.stepForward();
    EXPECT_EQ(trace.take(), (QStringList{"file rec-a.eth", "state 1", "time 10", "packet 16", "file rec-b.eth",
                                         "sync ok", "time 20", "packet 16", "file rec-a.eth", "sync lost", "time 10",
                                         "packet 16", "file rec-b.eth", "sync ok"}));
    player.pause();
    EXPECT_EQ(trace.take(), QStringList{"state 2"});
    player.stepForward();
    EXPECT_EQ(trace.take(), (QStringList{"time 20", "packet 16", "file rec-a.eth", "sync lost"}));
    player.skipFile();
    EXPECT_EQ(trace.take(), QStringList{"file rec-b.eth"});
    player.play();
    EXPECT_EQ(trace.take(), QStringList{"state 1"});
    player.stepForward();
    EXPECT_EQ(trace.take(), (QStringList{"time 20", "packet 16", "file rec-a.eth", "sync lost"}));

    player.enableRepeat(false);
    player.skipFile();
    EXPECT_EQ(trace.take(), QStringList{"file rec-b.eth"});
    player.skipFile();
    EXPECT_EQ(trace.take(), QStringList{"state 0"});
    player.stop();
    EXPECT_EQ(trace.take(), QStringList{"state 0"}) << "stop always announces itself";
}

TEST_F(RecPlayerTest, StopFromAReceiverEndsTheStep)
{
    // The last packet of the first file is a group of its own: held over at the end of one step,
    // emitted first in the next, where its receiver stops the player, or where the next file,
    // opened for the rest of the step, is announced to a receiver that stops it.
    write("rec-a.eth", timed(16, 10) + timed(156, 10, 8) + timed(154, 20, 4));
    write("rec-b.eth", timed(16, 30) + timed(156, 30, 8));
    write("rec-c.eth", timed(16, 40));
    const QByteArray last = timed(154, 20, 4);
    struct Case
    {
        const char* receiver;
        std::function<QMetaObject::Connection()> stopAtTheLastPacket;
        QStringList step;
    };
    const std::vector<Case> cases {
        {"readyTcpPacket",
         [&] {
             return QObject::connect(&player, &DcRecPlayer::readyTcpPacket, [&](const QByteArray& packet) {
                 if (packet == last)
                     player.stop();
             });
         },
         {"time 20", "packet 154", "state 0"}},
        {"currentPacketTimeChanged",
         [&] {
             return QObject::connect(&player, &DcRecPlayer::currentPacketTimeChanged, [&](quint32 time) {
                 if (time == 20)
                     player.stop();
             });
         },
         {"time 20", "state 0"}},
        {"currentFileChanged",
         [&] {
             return QObject::connect(&player, &DcRecPlayer::currentFileChanged, [&](const QString& file) {
                 if (file == "rec-b.eth")
                     player.stop();
             });
         },
         {"time 20", "packet 154", "file rec-b.eth", "state 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.receiver);
        const QMetaObject::Connection stopper = c.stopAtTheLastPacket();
        player.play();
        player.stepForward();
        EXPECT_EQ(trace.take(),
                  (QStringList {"file rec-a.eth", "state 1", "time 10", "packet 16", "packet 156", "sync ok"}));
        player.stepForward();
        EXPECT_EQ(trace.take(), c.step) << "no next file, no sync report while stopped";
        EXPECT_EQ(player.state(), DcRecPlayer::StoppedState);
        QObject::disconnect(stopper);

        // Nothing is held over: the next playback starts at the first packet of the first file.
        player.stepForward();
        EXPECT_TRUE(trace.take().isEmpty());
        trace.packets.clear();
        player.play();
        player.stepForward();
        EXPECT_EQ(trace.take(),
                  (QStringList {"file rec-a.eth", "state 1", "time 10", "packet 16", "packet 156", "sync ok"}));
        EXPECT_EQ(trace.packets.value(0), timed(16, 10));
        EXPECT_EQ(trace.packets.size(), 2);
        player.stepForward();
        player.stepForward();
        player.stepForward();
        EXPECT_EQ(trace.take(),
                  (QStringList {"time 20", "packet 154", "file rec-b.eth", "sync ok", "time 30", "packet 16",
                                "packet 156", "file rec-c.eth", "sync ok", "time 40", "packet 16", "state 0"}));
    }
}

TEST_F(RecPlayerTest, StopFromAReceiverOfTheFirstFileEndsThePlay)
{
    write("rec-a.eth", timed(16, 10));
    write("rec-b.eth", timed(16, 20));
    QObject::connect(&player, &DcRecPlayer::currentFileChanged, [&] { player.stop(); });
    player.play();
    EXPECT_EQ(trace.take(), (QStringList {"file rec-a.eth", "state 0"}));
    EXPECT_EQ(player.state(), DcRecPlayer::StoppedState);
    player.stepForward();
    EXPECT_TRUE(trace.take().isEmpty()) << "no step, no next file while stopped";
}

TEST_F(RecPlayerTest, PlayRefusals)
{
    QtMessageCapture log;
    DcRecPlayer missing;
    Trace missingTrace(missing);
    missing.setDirectory(dir.filePath("absent"));
    missing.play();
    EXPECT_EQ(missingTrace.take(), QStringList{"error Bad directory"});
    EXPECT_EQ(log.count(QtWarningMsg, QStringLiteral("Directory does not exist")), 1);

    write("notes.txt", "x");
    write(".rec-hidden.eth", timed(16, 1));
    QDir(dir.path()).mkdir("rec-dir.eth");
    player.play();
    EXPECT_EQ(trace.take(), QStringList{"error No input files"});
    EXPECT_EQ(log.count(QtWarningMsg, QStringLiteral("No record-files in directory")), 1);

    write("A.ETH", timed(16, 1));
    write("B.eth", timed(16, 2));
    player.play();
    EXPECT_EQ(trace.take(), (QStringList{"file A.ETH", "state 1"}));
    player.play();
    EXPECT_TRUE(trace.take().isEmpty());
    player.setDirectory(dir.filePath("other"));
    player.setMode(DcRecPlayer::TcpMode);
    EXPECT_EQ(log.count(QtWarningMsg, QStringLiteral("Can not set directory while playing or recording")), 1);
    EXPECT_EQ(log.count(QtWarningMsg, QStringLiteral("Can not set mode while playing")), 1);
}

TEST_F(RecPlayerTest, Intervals)
{
    QtMessageCapture log;
    const int table[][2] = {{100, 277}, {200, 138}, {50, 554}, {3, 9233}, {1, 27700}};
    for (const auto& row : table) {
        player.setInterval(row[0]);
        EXPECT_EQ(player.interval(), row[1]) << row[0];
    }
    player.setInterval(0);
    player.setInterval(-20);
    EXPECT_EQ(player.interval(), 27700);
    EXPECT_EQ(log.texts(QtWarningMsg).size(), 2);
}

TEST_F(RecPlayerTest, RecordsOneFilePerMinuteAndAppendsWithinIt)
{
    QDateTime now(QDate(2024, 3, 5), QTime(9, 7, 59));
    player.setClock([&now] { return now; });
    const QString nested = dir.filePath("a/b/c");
    player.setDirectory(nested);
    player.record();
    EXPECT_TRUE(QDir(nested).exists());
    EXPECT_EQ(trace.take(), QStringList{"state 3"});

    player.recordTcpPacket(timed(156, 100, 40));
    player.recordTcpPacket(timed(160, 300));
    player.recordTcpPacket(FakeRadarUnit::packet(251, QByteArray(12, '\0')));
    player.recordTcpPacket(FakeRadarUnit::packet(16, "ab"));
    EXPECT_EQ(trace.take(), (QStringList{"sync ok", "time 100", "file rec-20240305-0907.eth"}))
        << "only the first packet is timed: 160, 251 and a packet too short for a stamp are not";
    now = now.addSecs(1);
    player.recordTcpPacket(timed(16, 500));
    EXPECT_EQ(trace.take(), (QStringList{"sync lost", "time 500", "file rec-20240305-0908.eth"}));
    player.stop();
    player.recordTcpPacket(timed(16, 501));

    // Recording again within the same minute goes on in the same file.
    player.record();
    player.recordTcpPacket(timed(16, 501));
    player.stop();
    trace.take();

    const QByteArray first = zelttest::readFile(nested + "/rec-20240305-0907.eth");
    EXPECT_EQ(first, timed(156, 100, 40) + timed(160, 300) + FakeRadarUnit::packet(251, QByteArray(12, '\0'))
                         + FakeRadarUnit::packet(16, "ab"));
    EXPECT_EQ(zelttest::readFile(nested + "/rec-20240305-0908.eth"), timed(16, 500) + timed(16, 501));

    // What was recorded plays back packet for packet (the 251 read and dropped).
    player.setDirectory(nested);
    player.setInterval(1);
    player.play();
    for (int k = 0; k < 10 && player.state() != DcRecPlayer::StoppedState; ++k)
        player.stepForward();
    EXPECT_EQ(trace.packets,
              (QList<QByteArray>{timed(156, 100, 40), timed(160, 300), timed(16, 500), timed(16, 501)}));
}

TEST_F(RecPlayerTest, RecordingRefusals)
{
    QtMessageCapture log;
    player.recordTcpPacket(timed(16, 1));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    // A directory that cannot be created.
    write("plain", "x");
    player.setDirectory(dir.filePath("plain/sub"));
    player.record();
    EXPECT_EQ(trace.take(), QStringList{"error Failed to create directory"});

    // A file that cannot be opened: its name is taken by a directory.
    player.setClock([] { return QDateTime(QDate(2024, 1, 1), QTime(0, 0)); });
    player.setDirectory(dir.path());
    QDir(dir.path()).mkdir("rec-20240101-0000.eth");
    player.record();
    player.recordTcpPacket(timed(16, 1));
    EXPECT_EQ(trace.take(), (QStringList{"state 3", "sync ok", "time 1", "state 0", "error Failed to open file"}));
    EXPECT_EQ(log.count(QtCriticalMsg, QStringLiteral("Failed to open file")), 1);
}

TEST_F(RecPlayerTest, WriteFailureStopsTheRecording)
{
    const QString path = dir.path();
    EXPECT_EXIT(std::_Exit(recordUnderFileSizeLimit(path)), ::testing::ExitedWithCode(0), "");
}

TEST_F(RecPlayerTest, RepeatNeverLoopsForEver)
{
    QtMessageCapture log;
    write("rec-1.eth", timed(14, 1) + timed(251, 1) + QByteArray(3, '\0'));
    write("rec-2.eth", QByteArray());
    player.enableRepeat(true);
    player.play();
    player.stepForward();
    EXPECT_EQ(player.state(), DcRecPlayer::StoppedState);
    EXPECT_EQ(log.count(QtWarningMsg, QStringLiteral("No playable packets in the record-files")), 1);

    // One group that spans the whole list ends its step after one pass.
    write("rec-1.eth", timed(16, 9) + timed(16, 9));
    write("rec-2.eth", timed(16, 9));
    trace.packets.clear();
    player.play();
    player.stepForward();
    EXPECT_EQ(player.state(), DcRecPlayer::PlayingState);
    EXPECT_GE(trace.packets.size(), 3);
    EXPECT_LE(trace.packets.size(), 6);
    player.stepForward();
    EXPECT_EQ(player.state(), DcRecPlayer::PlayingState);
}
