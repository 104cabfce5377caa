// A 4 MB stream of radar signal packets (tracks of 100 Track3D, marks of 500 Mark3D) through the
// packet framing core (length, checksum and node checks) and the signal-packet reader into
// QVectors, beside a bare loop over the same bytes that reads each length and copies the records
// into a preallocated array.
#include <dcdbgpacketframer.h>
#include <protoformats.h>

#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

using namespace ProtoFormats;

QByteArray signalPacket(quint8 type, int items, int itemSize, int seed)
{
    QByteArray packet(8 + 14 + items * itemSize, '\0');
    char* at = packet.data();
    const quint16 len = static_cast<quint16>(packet.size() - 8);
    at[0] = static_cast<char>(len & 0xFF);
    at[1] = static_cast<char>(len >> 8);
    at[2] = static_cast<char>(type);
    at[3] = static_cast<char>(DbgPacket::clientDefault);
    at[4] = static_cast<char>(DbgPacket::serverDefault);
    at[5] = static_cast<char>(seed);
    const quint16 crc = DbgPacket::crc16(at, 6);
    at[6] = static_cast<char>(crc & 0xFF);
    at[7] = static_cast<char>(crc >> 8);
    at[8] = static_cast<char>(seed & 0xFF);
    at[20] = static_cast<char>(items & 0xFF);
    at[21] = static_cast<char>(items >> 8);
    for (int k = 22; k < packet.size(); ++k)
        at[k] = static_cast<char>((k * 31 + seed) & 0xFF);
    return packet;
}

const QByteArray& stream()
{
    static const QByteArray bytes = [] {
        QByteArray all;
        for (int k = 0; all.size() < 4 * 1024 * 1024; ++k) {
            all += k % 2 ? signalPacket(DbgPacket::RspMarks3DType, 500, 8, k)
                         : signalPacket(DbgPacket::RspTracks3DType, 100, 40, k);
        }
        return all;
    }();
    return bytes;
}

void RadarSignalStream(benchmark::State& state)
{
    const QByteArray& bytes = stream();
    QVector<Track3D> tracks;
    QVector<Mark3D> marks;
    SignalHeader header;
    for (auto _ : state) {
        DcDbgPacketFramer framer;
        framer.append(bytes);
        QByteArray packet;
        qint64 records = 0;
        while (framer.next(packet)) {
            const quint8 type = static_cast<quint8>(packet.at(2));
            if (type == DbgPacket::RspTracks3DType && DbgPacket::readSignalPacket(packet, header, tracks))
                records += tracks.size();
            else if (type == DbgPacket::RspMarks3DType && DbgPacket::readSignalPacket(packet, header, marks))
                records += marks.size();
        }
        benchmark::DoNotOptimize(records);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void RadarSignalStream_Baseline(benchmark::State& state)
{
    const QByteArray& bytes = stream();
    std::vector<char> records(64 * 1024);
    for (auto _ : state) {
        const char* at = bytes.constData();
        const char* const end = at + bytes.size();
        qint64 copied = 0;
        while (end - at >= 22) {
            const int len = static_cast<quint8>(at[0]) | (static_cast<quint8>(at[1]) << 8);
            std::memcpy(records.data(), at + 22, std::size_t(len - 14));
            copied += len - 14;
            at += 8 + len;
        }
        benchmark::DoNotOptimize(records.data());
        benchmark::DoNotOptimize(copied);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

} // namespace

BENCHMARK(RadarSignalStream)->Unit(benchmark::kMillisecond);
BENCHMARK(RadarSignalStream_Baseline)->Unit(benchmark::kMillisecond);
