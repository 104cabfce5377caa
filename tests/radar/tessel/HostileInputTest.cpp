// Random and mutated input through every parser of the radar protocol, each input placed flush
// against an inaccessible page so that a read past its end faults. The seed is printed; set
// RADAR_FUZZ_SEED to replay a run.
#include <dcdbgpacketframer.h>
#include <dcrecplayer.h>
#include <protoformats.h>

#include "FakeRadarUnit.h"
#include "QtMessageCapture.h"
#include "TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>
#include <random>

#include <sys/mman.h>
#include <unistd.h>

using namespace ProtoFormats;
using zelttest::FakeRadarUnit;
using zelttest::QtMessageCapture;

namespace {

/// A copy of some bytes whose last byte is the last readable byte before a PROT_NONE page.
class GuardedBytes
{
public:
    explicit GuardedBytes(const QByteArray& bytes)
        : size(bytes.size())
    {
        const long page = sysconf(_SC_PAGESIZE);
        const long dataPages = std::max<long>(1, (size + page - 1) / page);
        total = std::size_t((dataPages + 1) * page);
        base = static_cast<char*>(mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        if (base == MAP_FAILED) {
            base = nullptr;
            ADD_FAILURE() << "mmap failed";
            return;
        }
        if (mprotect(base + dataPages * page, std::size_t(page), PROT_NONE) != 0)
            ADD_FAILURE() << "mprotect failed";
        start = base + dataPages * page - size;
        std::memcpy(start, bytes.constData(), std::size_t(size));
    }
    ~GuardedBytes()
    {
        if (base)
            munmap(base, total);
    }
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;

    /// A QByteArray over the guarded bytes themselves, not a copy.
    QByteArray view() const { return QByteArray::fromRawData(start, size); }
    const char* data() const { return start; }

    int size;

private:
    char* base = nullptr;
    char* start = nullptr;
    std::size_t total = 0;
};

class Mutator
{
public:
    Mutator()
    {
        const QByteArray fixed = qgetenv("RADAR_FUZZ_SEED");
        seed = fixed.isEmpty() ? std::random_device()() : fixed.toUInt();
        engine.seed(seed);
        std::cout << "RADAR_FUZZ_SEED=" << seed << std::endl;
        ::testing::Test::RecordProperty("seed", std::to_string(seed));
    }

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(engine); }

    QByteArray randomBytes(int maxSize)
    {
        QByteArray bytes(below(maxSize + 1), '\0');
        for (char& c : bytes)
            c = static_cast<char>(below(256));
        return bytes;
    }

    /// A bit flip, a truncation, an extension, or an extreme value in a length or count field.
    QByteArray mutate(QByteArray bytes, const QList<int>& fieldOffsets)
    {
        switch (below(5)) {
        case 0:
            if (!bytes.isEmpty()) {
                const int at = below(bytes.size());
                bytes[at] = static_cast<char>(bytes[at] ^ (1 << below(8)));
            }
            break;
        case 1:
            bytes.truncate(below(bytes.size() + 1));
            break;
        case 2:
            bytes.append(randomBytes(16));
            break;
        default: {
            if (fieldOffsets.isEmpty())
                break;
            const int at = fieldOffsets.at(below(fieldOffsets.size()));
            const quint8 extremes[] = {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF};
            if (at < bytes.size())
                bytes[at] = static_cast<char>(extremes[below(6)]);
            if (at + 1 < bytes.size() && below(2))
                bytes[at + 1] = static_cast<char>(extremes[below(6)]);
            break;
        }
        }
        return bytes;
    }

    unsigned seed;
    std::mt19937 engine;
};

QByteArray signalPacket(quint8 type, int items, int itemSize)
{
    QByteArray payload(14 + items * itemSize, '\x11');
    payload[12] = static_cast<char>(items & 0xFF);
    payload[13] = static_cast<char>(items >> 8);
    return FakeRadarUnit::packet(type, payload);
}

QByteArray registerResponse(int pairs)
{
    QByteArray payload(4 + 4 * pairs, '\x22');
    payload[2] = static_cast<char>(pairs);
    payload[3] = 0;
    return FakeRadarUnit::packet(251, payload);
}

QByteArray statePacket()
{
    QByteArray items = QByteArray::fromHex("0300" "20000100" "05" "0a000600" "018021436507" "7b000300" "010203");
    return FakeRadarUnit::packet(140, QByteArray(12, '\0') + items);
}

QByteArray showFrame()
{
    return QByteArray::fromHex("90eb1400010704" "0c" "41032001050a0001" "7b03010203" "0000");
}

constexpr int rounds = 3000;

template<typename Record>
void checkSignalReader(const QByteArray& packet, QtMessageCapture& log)
{
    const GuardedBytes guarded(packet);
    SignalHeader header;
    QVector<Record> items;
    log.clear();
    if (DbgPacket::readSignalPacket(guarded.view(), header, items)) {
        ASSERT_EQ(items.size(), header.nItems);
        ASSERT_EQ(22 + items.size() * int(sizeof(Record)), packet.size());
    } else {
        ASSERT_EQ(log.texts(QtCriticalMsg).size(), 1);
    }
}

} // namespace

TEST(RadarHostileInput, RegisterResponses)
{
    Mutator mutator;
    QtMessageCapture log;
    for (int round = 0; round < rounds; ++round) {
        const QByteArray input = round % 4 == 0 ? mutator.randomBytes(64)
                                                : mutator.mutate(registerResponse(mutator.below(6)), {0, 1, 2, 10});
        const GuardedBytes guarded(input);
        log.clear();
        quint16 bank = 0;
        QList<DbgPacket::Addr16Data16> pairs;
        const bool ok = DbgPacket::parseRspRandAccess(guarded.view(), bank, pairs);
        if (ok) {
            ASSERT_EQ(static_cast<quint8>(input[2]), 251);
            const int len = static_cast<quint8>(input[0]) | (static_cast<quint8>(input[1]) << 8);
            ASSERT_EQ(pairs.size(), (len - 4) / 4);
            ASSERT_LE(8 + len, input.size());
        } else if (input.size() >= 3 && static_cast<quint8>(input[2]) == 251) {
            ASSERT_EQ(log.count(QtCriticalMsg, QStringLiteral("Rand read response format error")), 1);
        }
        ASSERT_TRUE(ok || pairs.isEmpty());
    }
}

TEST(RadarHostileInput, StateFramesAndStatePackets)
{
    Mutator mutator;
    QtMessageCapture log;
    for (int round = 0; round < rounds; ++round) {
        const QByteArray frame
            = round % 4 == 0 ? mutator.randomBytes(40) : mutator.mutate(showFrame(), {2, 7, 9, 10, 11, 16, 17});
        const GuardedBytes guardedFrame(frame);
        QList<StateFParam::WParam> params{StateFParam::WParam(32, "\x01")};
        log.clear();
        const bool frameOk = StateFrame::parseShowWParamsFrame(guardedFrame.view(), params);
        ASSERT_TRUE(frameOk || log.texts(QtWarningMsg).size() == 1);
        ASSERT_TRUE(frameOk || params.size() <= 1);
        for (const StateFParam::WParam& param : params) {
            ASSERT_GE(param.getLen(), StateFParam::WParam::getLenMin(param.getNumber()));
            ASSERT_LE(param.getLen(), StateFParam::WParam::getLenMax(param.getNumber()));
        }

        const QByteArray packet
            = round % 4 == 1 ? mutator.randomBytes(60) : mutator.mutate(statePacket(), {20, 21, 22, 23, 24, 25, 27, 31});
        const GuardedBytes guardedPacket(packet);
        QList<StateFParam::WParam> diagnostics;
        SignalHeader header;
        log.clear();
        const bool packetOk = Diagnostics::parseDiagnostics(guardedPacket.view(), diagnostics, header);
        ASSERT_TRUE(packetOk || log.lines().size() == 1);
        ASSERT_TRUE(packetOk || diagnostics.isEmpty());
        int used = 22;
        for (const StateFParam::WParam& param : diagnostics)
            used += 4 + param.getLen();
        ASSERT_TRUE(!packetOk || used <= packet.size());
    }
}

TEST(RadarHostileInput, SignalPackets)
{
    Mutator mutator;
    QtMessageCapture log;
    const struct
    {
        quint8 type;
        int size;
    } kinds[] = {{16, 8}, {14, 8}, {154, 20}, {134, 20}, {156, 40}, {158, 40}, {136, 32}, {138, 32}};
    for (int round = 0; round < rounds / 3; ++round) {
        const auto& kind = kinds[mutator.below(8)];
        const QByteArray packet = round % 5 == 0
            ? mutator.randomBytes(200)
            : mutator.mutate(signalPacket(kind.type, mutator.below(5), kind.size), {0, 1, 20, 21});
        checkSignalReader<Mark3D>(packet, log);
        checkSignalReader<Mark2>(packet, log);
        checkSignalReader<Sample3D>(packet, log);
        checkSignalReader<SampleOut>(packet, log);
        checkSignalReader<Track3D>(packet, log);
        checkSignalReader<TrackOut>(packet, log);
    }
}

TEST(RadarHostileInput, RecordDecoders)
{
    Mutator mutator;
    for (int round = 0; round < rounds; ++round) {
        const GuardedBytes guarded(mutator.randomBytes(48));
        const QByteArray bytes = guarded.view();
        Track3D track(bytes);
        TrackOut trackOut(bytes);
        TelvarConversions::Track telvar(bytes);
        ASSERT_TRUE(bytes.size() == 40 || track.data.amp == 0);
        ASSERT_TRUE(bytes.size() == 32 || trackOut.data.amp == 0);
        ASSERT_TRUE(bytes.size() == 7 || telvar.data.id == 0);
        StateConversions::Zone zone;
        zone.fromByteArray(bytes);
        StateConversions::Status status;
        status.fromByteArray(bytes);
        StateConversions::RFilter filter;
        filter.fromByteArray(bytes);
        StateConversions::AdaptThreshold threshold;
        threshold.fromByteArray(bytes);
        SignalParams::HwStatus hardware;
        hardware.fromByteArray(bytes);
        ASSERT_LE(status.mode, 3);
        ASSERT_GE(StateConversions::bmpSectorGet(bytes), 0);
        ASSERT_LE(StateConversions::bmpSectorGet(bytes), 7);
    }
}

TEST(RadarHostileInput, FramingCore)
{
    Mutator mutator;
    QtMessageCapture log;
    for (int round = 0; round < 300; ++round) {
        QByteArray stream;
        const int pieces = 1 + mutator.below(12);
        for (int k = 0; k < pieces; ++k) {
            switch (mutator.below(4)) {
            case 0:
                stream += mutator.randomBytes(40);
                break;
            case 1:
                stream += mutator.mutate(signalPacket(16, mutator.below(4), 8), {0, 1, 3, 4});
                break;
            default:
                stream += signalPacket(156, mutator.below(3), 40);
                break;
            }
        }
        DcDbgPacketFramer framer;
        // Fed in chunks, each chunk flush against the guard page.
        int at = 0;
        while (at < stream.size()) {
            const int chunk = std::min(stream.size() - at, 1 + mutator.below(64));
            const GuardedBytes guarded(stream.mid(at, chunk));
            framer.append(guarded.data(), guarded.size);
            at += chunk;
            QByteArray packet;
            while (framer.next(packet)) {
                ASSERT_GE(packet.size(), 8);
                const int len = static_cast<quint8>(packet[0]) | (static_cast<quint8>(packet[1]) << 8);
                ASSERT_EQ(packet.size(), 8 + len);
                ASSERT_LE(len, int(DbgPacket::lenMax));
                ASSERT_EQ(FakeRadarUnit::crc16(packet.left(8)), 0);
                ASSERT_EQ(packet[3], 0);
                ASSERT_EQ(packet[4], 10);
            }
        }
        ASSERT_LE(framer.pendingBytes(), stream.size());
    }
}

TEST(RadarHostileInput, RecordingFiles)
{
    Mutator mutator;
    QtMessageCapture log;
    for (int round = 0; round < 40; ++round) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        for (int file = 0; file < 3; ++file) {
            QByteArray content;
            for (int k = 0; k < 6; ++k) {
                QByteArray packet = signalPacket(k % 2 ? 16 : 156, mutator.below(3), k % 2 ? 8 : 40);
                content += mutator.below(3) == 0 ? mutator.mutate(packet, {0, 1, 2, 8, 9}) : packet;
            }
            if (mutator.below(3) == 0)
                content = mutator.randomBytes(300);
            zelttest::writeFile(dir.filePath(QStringLiteral("rec-%1.eth").arg(file)), content);
        }
        DcRecPlayer player;
        QList<QByteArray> played;
        QObject::connect(&player, &DcRecPlayer::readyTcpPacket, [&played](const QByteArray& p) { played << p; });
        player.setDirectory(dir.path());
        player.setInterval(1);
        player.enableRepeat(mutator.below(2));
        player.play();
        for (int step = 0; step < 200 && player.state() != DcRecPlayer::StoppedState; ++step)
            player.stepForward();
        player.stop();
        for (const QByteArray& packet : played) {
            ASSERT_GE(packet.size(), 12);
            const int len = static_cast<quint8>(packet[0]) | (static_cast<quint8>(packet[1]) << 8);
            ASSERT_EQ(packet.size(), 8 + len);
            ASSERT_EQ(FakeRadarUnit::crc16(packet.left(8)), 0);
        }
    }
}
