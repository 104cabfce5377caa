// One second of a 3D radar stream in scan (six marks packets of 300 marks, a samples packet of
// 100, three tracks and three output tracks packets of 40, five state packets, a status and a
// jammer answer) through the data joiner with a counting receiver on every signal, against
// zones and blank cells as a site sets them, beside a plain loop over the same packets that
// checks their framing and does only the per-record work into reserved vectors.
#include <dcdatajoiner.h>
#include <protoformats.h>

#include <QLoggingCategory>
#include <QMetaMethod>
#include <QVector>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

namespace {

using namespace ProtoFormats;

/// A small deterministic generator, so that every run decodes the same stream.
class Lcg
{
public:
    quint32 next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    int in(int lo, int hi) { return lo + int(next() % quint32(hi - lo + 1)); }
    float real(float lo, float hi) { return lo + (hi - lo) * float(next() % 100000) / 100000.0f; }

private:
    quint32 state = 12345;
};

QByteArray packet(quint8 type, const QByteArray& payload, quint8 tag)
{
    QByteArray p(DbgPacket::headerSize, '\0');
    const quint16 len = static_cast<quint16>(payload.size());
    p[0] = char(len & 0xFF);
    p[1] = char(len >> 8);
    p[2] = char(type);
    p[3] = char(DbgPacket::clientDefault);
    p[4] = char(DbgPacket::serverDefault);
    p[5] = char(tag);
    const quint16 crc = DbgPacket::crc16(p.constData(), 6);
    p[6] = char(crc & 0xFF);
    p[7] = char(crc >> 8);
    return p + payload;
}

QByteArray signalPacket(quint8 type, quint32 time, quint16 sector, quint16 nItems, const QByteArray& records,
                        quint8 tag)
{
    SignalHeader h;
    h.setTime(time);
    h.sector = sector;
    h.nItems = nItems;
    return packet(type, QByteArray(reinterpret_cast<const char*>(&h), sizeof(h)) + records, tag);
}

template<typename Record>
QByteArray bytesOf(const Record& r)
{
    return QByteArray(reinterpret_cast<const char*>(&r), sizeof(r));
}

QByteArray answer(const QList<QPair<int, int>>& pairs, quint8 tag)
{
    QByteArray payload;
    const auto word = [&payload](int w) { payload.append(char(w & 0xFF)).append(char((w >> 8) & 0xFF)); };
    word(CtrlRegisters::softCtrlBank);
    word(pairs.size());
    for (const auto& pair : pairs) {
        word(pair.first);
        word(pair.second);
    }
    return packet(DbgPacket::RspRandReadType, payload, tag);
}

QList<QPair<int, int>> words(int start, int count, int data)
{
    QList<QPair<int, int>> pairs;
    for (int i = 0; i < count; ++i)
        pairs.append({start + i, data + i});
    return pairs;
}

const QList<QByteArray>& stream()
{
    static const QList<QByteArray> packets = [] {
        Lcg lcg;
        QList<QByteArray> all;
        quint8 tag = 0;
        const quint32 time = 1000;
        for (int sector = 0; sector < 6; ++sector) {
            QByteArray marks;
            for (int i = 0; i < 300; ++i) {
                Mark3D m;
                m.r = static_cast<quint16>(lcg.in(1, 508));
                m.v = static_cast<quint16>(lcg.in(0, 0x3FF));
                m.amp = static_cast<quint16>(lcg.in(5, 400));
                m.eta = static_cast<qint8>(lcg.in(-64, 64));
                m.theta = static_cast<qint8>(lcg.in(-100, 80));
                marks += bytesOf(m);
            }
            all << signalPacket(DbgPacket::RspMarks3DType, time, quint16(sector), 300, marks, tag++);
        }
        QByteArray samples;
        for (int i = 0; i < 100; ++i)
            samples += bytesOf(Sample3D {lcg.real(-2000, 2000), lcg.real(-2000, 2000), lcg.real(0, 300),
                                         lcg.real(-50, 50), lcg.real(10, 500)});
        all << signalPacket(DbgPacket::RspSamples3DType, time, 0, 100, samples, tag++);
        for (quint8 type : {DbgPacket::RspTracks3DType, DbgPacket::RspOutTracks3DType}) {
            for (int k = 0; k < 3; ++k) {
                QByteArray tracks;
                for (int i = 0; i < 40; ++i) {
                    Track3D t;
                    t.data.x = lcg.real(-2000, 2000);
                    t.data.y = lcg.real(-2000, 2000);
                    t.data.z = lcg.real(0, 300);
                    t.data.id = static_cast<quint16>(i);
                    t.data.obj_type = static_cast<quint8>(lcg.in(0, 7));
                    tracks += bytesOf(t.data);
                }
                all << signalPacket(type, time, 0, 40, tracks, tag++);
            }
        }
        for (int k = 0; k < 5; ++k)
            all << signalPacket(DbgPacket::RspState3DType, time, quint16(k), 0, QByteArray(120, char(k)), tag++);
        // The status poll: full device type, hardware status, temperature, clutter, thresholds
        // status, range filter and helper code (0, so nothing is logged); then the jammer levels.
        all << answer(words(0x1400, 1, 0x0102) + words(0x0A00, 3, 0x2211) + words(0x0700, 1, 25)
                          + words(0x4200, 12, 0x0101) + words(0x4300, 3, 0x00E4) + words(0x1100, 24, 0x0100)
                          + words(0x2300, 1, 0x1200),
                      tag++);
        all << answer(words(0x0800, 8, 0x0400), tag++);
        return all;
    }();
    return packets;
}

/// Four zones in every sector, the outer two raising the alarm, and 300 blank cells.
void setSiteZones(DcDataJoiner& joiner)
{
    VisibleZonesInfo visible;
    BlankZonesInfo blank;
    Lcg lcg;
    for (int s = 0; s < 6; ++s) {
        for (int z = 0; z < 4; ++z) {
            ZoneInfo& zone = visible.vzoneInfo[s][z];
            zone.type = ZoneInfo::WorkType;
            zone.enabled = true;
            zone.alarm = z >= 2;
            zone.rMin = 100 + 500 * z;
            zone.rMax = 400 + 500 * z;
            zone.angRelMin = -25;
            zone.angRelMax = 25;
        }
        for (int c = 0; c < 50; ++c)
            blank.blankZones[s].append({lcg.in(-30, 29), quint32(4 * lcg.in(0, 574))});
    }
    joiner.updateZones(visible, blank);
}

/// Counts every signal of the joiner.
class Counter : public QObject
{
    Q_OBJECT

public slots:
    void hit() { ++hits; }

public:
    qint64 hits = 0;
};

void packetsPerSecond(benchmark::State& state, int packets)
{
    state.counters["packets/s"] = benchmark::Counter(double(state.iterations()) * packets, benchmark::Counter::kIsRate);
}

void JoinerStream(benchmark::State& state)
{
    const QList<QByteArray>& packets = stream();
    // The decoders log only errors and the helper code; debug lines of the status answer are
    // kept out of the measurement.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    DcDataJoiner joiner;
    setSiteZones(joiner);
    Counter counter;
    const QMetaObject* mo = joiner.metaObject();
    const QMetaMethod hit = counter.metaObject()->method(counter.metaObject()->indexOfSlot("hit()"));
    for (int i = mo->methodOffset(); i < mo->methodCount(); ++i)
        if (mo->method(i).methodType() == QMetaMethod::Signal)
            QObject::connect(&joiner, mo->method(i), &counter, hit);
    for (auto _ : state) {
        for (const QByteArray& p : packets)
            joiner.eatTcpPacket(p);
    }
    benchmark::DoNotOptimize(counter.hits);
    packetsPerSecond(state, packets.size());
    QLoggingCategory::setFilterRules(QString());
}

template<typename Record>
bool framed(const QByteArray& p, SignalHeader& header)
{
    if (p.size() < DbgPacket::signalHeaderEnd)
        return false;
    std::memcpy(&header, p.constData() + DbgPacket::headerSize, sizeof(header));
    return p.size() == DbgPacket::signalHeaderEnd + int(header.nItems) * int(sizeof(Record));
}

template<typename Record>
void copyRecords(const QByteArray& p, QVector<Record>& out)
{
    SignalHeader header;
    if (!framed<Record>(p, header))
        return;
    out.resize(header.nItems);
    std::memcpy(static_cast<void*>(out.data()), p.constData() + DbgPacket::signalHeaderEnd,
                sizeof(Record) * header.nItems);
}

void JoinerStream_Baseline(benchmark::State& state)
{
    const QList<QByteArray>& packets = stream();
    QVector<Sample3D> marks;
    QVector<Sample3D> samples;
    QVector<Track3D> tracks;
    QVector<DbgPacket::Addr16Data16> pairs;
    QByteArray stateBytes;
    marks.reserve(300);
    samples.reserve(100);
    tracks.reserve(40);
    pairs.reserve(64);
    stateBytes.reserve(256);
    qint64 records = 0;
    for (auto _ : state) {
        for (const QByteArray& p : packets) {
            switch (static_cast<quint8>(p.at(2))) {
            case DbgPacket::RspMarks3DType: {
                SignalHeader header;
                if (!framed<Mark3D>(p, header))
                    break;
                marks.clear();
                for (int i = 0; i < header.nItems; ++i) {
                    Mark3D m;
                    std::memcpy(&m, p.constData() + DbgPacket::signalHeaderEnd + i * int(sizeof(m)), sizeof(m));
                    if (!m.isCorrect(false))
                        continue;
                    const qreal h = m.to_height();
                    if (h < -3000.0 || h > 3000.0)
                        continue;
                    qreal x = 0, y = 0;
                    if (m.to_xy(header.sector, &x, &y) != 0)
                        continue;
                    marks.append(Sample3D {float(x), float(y), 0.0f, float(m.v_to_kmph()), float(m.amp)});
                }
                records += marks.size();
                break;
            }
            case DbgPacket::RspSamples3DType:
                copyRecords(p, samples);
                records += samples.size();
                break;
            case DbgPacket::RspTracks3DType:
            case DbgPacket::RspOutTracks3DType:
                copyRecords(p, tracks);
                records += tracks.size();
                break;
            case DbgPacket::RspState3DType:
                stateBytes.resize(p.size());
                std::memcpy(stateBytes.data(), p.constData(), std::size_t(p.size()));
                records += 1;
                break;
            case DbgPacket::RspRandReadType: {
                const int n = (p.size() - 12) / 4;
                pairs.resize(n);
                for (int k = 0; k < n; ++k) {
                    const auto* b = reinterpret_cast<const uchar*>(p.constData() + 12 + 4 * k);
                    pairs[k] = DbgPacket::Addr16Data16(quint16(b[0] | (b[1] << 8)), quint16(b[2] | (b[3] << 8)));
                }
                records += n;
                break;
            }
            default:
                break;
            }
        }
        benchmark::DoNotOptimize(marks.data());
        benchmark::DoNotOptimize(tracks.data());
        benchmark::DoNotOptimize(pairs.data());
        benchmark::DoNotOptimize(records);
    }
    packetsPerSecond(state, packets.size());
}

} // namespace

BENCHMARK(JoinerStream)->Unit(benchmark::kMicrosecond);
BENCHMARK(JoinerStream_Baseline)->Unit(benchmark::kMicrosecond);

#include "JoinerBench.moc"
