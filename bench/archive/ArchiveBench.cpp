// bench_archive: one run of each measured path beside its baseline.
//  1. findTracks of one page of 10,000 tracks of 10 points from the fake archive server on
//     loopback, call to handler, beside QJsonDocument::fromJson of the same bytes; the reader
//     alone beside the bare parse; the longest gap of a 10 ms timer on the GUI thread meanwhile.
//  2. The RTP collector storing a loopback RTSP stream over UDP of 100,000 packets of 1,200 bytes
//     at 20,000 per second, beside a bare UDP socket loop receiving as many datagrams at that
//     rate: packets lost and CPU time per packet of this process. The senders run in a child.
//  3. A "tracks" broadcast of 200 tracks with one new point each into a broadcast store of 1,000
//     rows with its model, the map's three filtered models and priority FIRST_N 10, from the
//     message text to the last signal, beside QJsonDocument::fromJson of the same text.
#include <FakeArchive.h>

#include "core/archive/TracksInfo.h"
#include "core/archive/client/FutureResultHelper.h"
#include "core/archive/client/ProviderApiAdapter.h"
#include "core/devices/DeviceAuthentication.h"

#include "frontend/archive/tracks/ArchiveTrackModelsQml.h"
#include "frontend/archive/tracks/ArchiveTracksModel.h"
#include "frontend/archive/tracks/BroadcastArchiveTrackProviderImpl.h"
#include "frontend/devices/DeviceUnitInfoModel.h"
#include <FakeRestClient.h>
#include <core/devices/FixedUnitInfoManager.h>
#include <json/JsonComposer>

#include <relvo/Collector>

#include <zeltgst/PtrGstRtsp>
#include <zeltgst/RtspServer>

#include <boost/log/core.hpp>
#include <rest/HttpWsClient>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

/// Set by a path that could not be measured: the program then exits non-zero, in the test run
/// as in a full run.
bool failed = false;

void fail(const char* what)
{
    std::printf("FAILED: %s\n", what);
    failed = true;
}

using Clock = std::chrono::steady_clock;

constexpr int pageTracks = 10000;
constexpr int pointsPerTrack = 10;
constexpr int rtpPackets = 100000;
constexpr int packetBytes = 1200;
constexpr int packetsPerSecond = 20000;
/// How long the query waits for its answer: the bound of a hung peer, not a goal. Quiet, the
/// answer takes some seconds; with every core taken by windows drawn in software and the other
/// benchmarks, over two minutes. Both queries and the rest stay within the test's 600 s.
constexpr std::chrono::milliseconds queryWait {240000};

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double processCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// ---- 1. the query ----------------------------------------------------------------------------

void benchQuery()
{
    zelttest::FakeArchiveOptions options;
    options.device.webSocketPort = 0;
    options.trackCount = pageTracks;
    options.pointsPerTrack = pointsPerTrack;
    zelttest::FakeArchive archive(options);
    archive.start();
    zelt::rest::HttpWsConnection connection(archive.httpSettings(), archive.webSocketSettings(), "Archive");
    zelt::rest::HttpWsClient client(&connection);
    orvexcore::DeviceAuthentication login(archive.httpSettings(), http::Credentials {options.login, options.password},
                                          http::Token(), "Archive");
    QObject::connect(&login, &orvexcore::DeviceAuthentication::stateChanged, [&](auto state) {
        if (state == orvexcore::DeviceAuthenticationState::SUCCESS)
            connection.setAccessToken(login.tokens().accessToken);
    });
    login.start();
    connection.restart();
    if (!QTest::qWaitFor(
            [&] {
                return connection.state() == zelt::rest::ConnectionState::CONNECTED
                    && login.state() == orvexcore::DeviceAuthenticationState::SUCCESS;
            },
            30000)) {
        fail("archive query: could not connect");
        return;
    }

    // The 5 s read time-out of the REST client is the limit an operator's query gets; here the
    // fake archive builds and writes a 39 MB page, which on a loaded machine takes longer than
    // that before the first byte leaves. The bench measures the path, so it waits for the answer
    // as long as it waits for anything (below), and a query that still fails says why.
    connection.httpClient().setReadTimeout(queryWait);

    orvex::archive::client::ProviderApiAdapter adapter(&client);
    orvex::archive::client::FutureResultHelper<
        orvex::archive::core::Provider::ResultInfo<orvex::archive::core::TracksInfo>>
        helper("tracks");
    orvex::archive::core::TrackFilter filter;
    filter.offset = 0;
    filter.count = pageTracks;

    // A warm-up query, so that both paths start with the server's page built once.
    bool done = false;
    QString error;
    helper.setFuture(adapter.findTracks(filter), [&](const auto& result) {
        if (result.error)
            error = result.error->message;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, int(queryWait.count()))) {
        fail("archive query: no answer to the first query");
        return;
    }
    if (!error.isEmpty()) {
        fail(qPrintable("archive query: the first query failed: " + error));
        return;
    }

    // The GUI thread's timer: the longest gap between two ticks while the query runs.
    double longestGap = 0;
    auto lastTick = Clock::now();
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const auto now = Clock::now();
        longestGap = std::max(longestGap, std::chrono::duration<double, std::milli>(now - lastTick).count());
        lastTick = now;
    });
    timer.start();
    QTest::qWait(50);
    longestGap = 0;
    lastTick = Clock::now();

    done = false;
    int received = 0;
    const auto start = Clock::now();
    helper.setFuture(adapter.findTracks(filter), [&](const auto& result) {
        if (result.error)
            error = result.error->message;
        received = result.data.tracks.size();
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, int(queryWait.count())))
        fail("archive query: no answer");
    const double queryMs = msSince(start);
    timer.stop();

    // The same bytes as the server's reply.
    const QJsonObject reply {{"tracks", archive.tracks()}, {"all_tracks_count", pageTracks}};
    const QByteArray bytes = QJsonDocument(reply).toJson(QJsonDocument::Compact);
    const auto parseStart = Clock::now();
    const QJsonObject parsed = QJsonDocument::fromJson(bytes).object();
    const double parseMs = msSince(parseStart);
    const auto readStart = Clock::now();
    const auto info = json::fromValue<orvex::archive::core::TracksInfo>(parsed);
    const double readMs = msSince(readStart);

    std::printf("archive query: %d tracks of %d points, %.1f MB reply\n", received, pointsPerTrack, bytes.size() / 1e6);
    std::printf("  findTracks, call to handler     %8.1f ms\n", queryMs);
    std::printf("  QJsonDocument::fromJson         %8.1f ms\n", parseMs);
    std::printf("RATIO findTracks / fromJson = %.2f (goal <= 3)\n", queryMs / parseMs);
    std::printf("  reader alone (%d tracks)     %8.1f ms\n", int(info.tracks.size()), readMs);
    std::printf("RATIO reader / fromJson = %.2f (goal <= 2.5)\n", readMs / parseMs);
    std::printf("  longest 10 ms timer gap during the query: %.1f ms (goal < 50)\n", longestGap);
    // A failed query delivers an empty page: its error is the finding, not the missing tracks.
    if (!error.isEmpty())
        fail(qPrintable("archive query: the query failed: " + error));
    else if (received != pageTracks)
        fail("archive query: the page did not bring every track");
}

// ---- 2. the collector ------------------------------------------------------------------------

/// Counts the RTP packets it is given and the sequence numbers missing between them; keeps nothing.
class CountingStorage : public orvex::archive::rtp::BufferStorage
{
public:
    CountingStorage(std::atomic<int>& count, std::atomic<int>& missing)
        : m_count(count)
        , m_missing(missing)
    { }
    std::string getCaps() override { return {}; }
    void setCaps(const std::string&) override { }
    void addBuffer(const Buffer& buffer) override
    {
        ++m_count;
        if (buffer.size < 4)
            return;
        const int sequence = (buffer.data[2] << 8) | buffer.data[3];
        if (m_previous >= 0)
            m_missing += (sequence - m_previous - 1 + 65536) % 65536;
        m_previous = sequence;
    }
    void seek(TimeStamp) override { }
    std::optional<TimeStamp> currentTimeStamp() override { return std::nullopt; }
    Result getNewBufferSize(std::int32_t&) override { return Result::NoData; }
    Result getNewBuffer(Buffer&) override { return Result::NoData; }

private:
    std::atomic<int>& m_count;
    std::atomic<int>& m_missing;
    int m_previous = -1;
};

/// Child: an RTSP server whose stream is rtpPackets packets of packetBytes at packetsPerSecond.
int serveRtp()
{
    gst_init(nullptr, nullptr);
    zelt::gst::RtspServerImpl server({"127.0.0.1", 0});
    zelt::gst::PtrGObject<GstRTSPMediaFactory> factory(gst_rtsp_media_factory_new());
    const std::string launch = "( audiotestsrc is-live=true wave=silence samplesperbuffer="
        + std::to_string(packetBytes / 2) + " num-buffers=" + std::to_string(rtpPackets)
        + " ! audio/x-raw,format=S16BE,channels=1,rate=" + std::to_string(packetsPerSecond * packetBytes / 2)
        + " ! rtpL16pay mtu=" + std::to_string(packetBytes + 12) + " pt=96 name=pay0 )";
    gst_rtsp_media_factory_set_launch(factory.get(), launch.c_str());
    gst_rtsp_mount_points_add_factory(server.mountpoints().get(), "/stream", factory.get());
    server.start();
    std::printf("%d\n", gst_rtsp_server_get_bound_port(server.get()));
    std::fflush(stdout);
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    // Ends when the parent closes our input.
    GIOChannel* input = g_io_channel_unix_new(0);
    g_io_add_watch(
        input, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR),
        [](GIOChannel*, GIOCondition, gpointer loop) -> gboolean {
            g_main_loop_quit(static_cast<GMainLoop*>(loop));
            return FALSE;
        },
        loop);
    g_main_loop_run(loop);
    return 0;
}

/// Child: rtpPackets datagrams of packetBytes to 127.0.0.1:<port>, paced at packetsPerSecond.
int sendUdp(int port)
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(quint16(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    char payload[packetBytes] = {};
    const auto start = Clock::now();
    for (int i = 0; i < rtpPackets; ++i) {
        std::this_thread::sleep_until(start + std::chrono::microseconds(qint64(i) * 1000000 / packetsPerSecond));
        std::memcpy(payload, &i, sizeof i);
        sendto(fd, payload, sizeof payload, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    close(fd);
    return 0;
}

void benchCollector(const QString& self)
{
    gst_init(nullptr, nullptr);

    // The bare loop: a socket with the same receive buffer the RTSP source asks for.
    {
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        const int bufferSize = 4 * 1024 * 1024;
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bufferSize, sizeof bufferSize);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        timeval timeout {2, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        QProcess sender;
        const double cpuStart = processCpuSeconds();
        sender.start(self, {"--send-udp", QString::number(ntohs(address.sin_port))});
        sender.waitForStarted();
        int received = 0;
        char buffer[65536];
        // Until every datagram came, or the sender has finished and its datagrams are all read
        // (on loopback they are queued by the time sendto returns): a sender that a loaded
        // machine starts late or holds up is waited for, not taken for one that sent nothing.
        // The socket's time-out only lets the loop look at the sender now and then.
        const auto hangDeadline = Clock::now() + std::chrono::seconds(120);
        while (received < rtpPackets) {
            if (recv(fd, buffer, sizeof buffer, 0) > 0) {
                ++received;
                continue;
            }
            if (sender.state() == QProcess::NotRunning || sender.waitForFinished(0) || Clock::now() > hangDeadline)
                break;
        }
        const double cpu = processCpuSeconds() - cpuStart;
        sender.waitForFinished(60000);
        close(fd);
        std::printf("bare UDP loop: %d of %d datagrams, %d lost, %.2f us CPU per packet\n", received, rtpPackets,
                    rtpPackets - received, cpu * 1e6 / std::max(1, received));
        std::fflush(stdout);

        // ---- the collector, over UDP from the RTSP server child.
        QProcess server;
        server.start(self, {"--serve-rtp"});
        server.waitForReadyRead(30000);
        const int port = server.readLine().trimmed().toInt();
        std::atomic<int> stored {0};
        std::atomic<int> missing {0};
        std::atomic<bool> started {false};
        zelt::net::StableLinkPolicySettings policy;
        // No second run within the measurement: the stream ends once, after its last packet.
        policy.connectingDelay = std::chrono::milliseconds(120000);
        policy.connectingTimeout = std::chrono::milliseconds(20000);
        policy.respondingTimeout = std::chrono::milliseconds(20000);
        orvex::archive::rtp::Collector collector(
            "bench", zelt::gst::RtspProtocols::UDP, policy, std::make_unique<CountingStorage>(stored, missing),
            [&](orvex::archive::rtp::TimeStamp) { started = true; }, [](orvex::archive::rtp::TimeStamp) {});
        const std::string url = "rtsp://127.0.0.1:" + std::to_string(port) + "/stream";
        collector.setUrl(url.c_str());
        const double collectorCpuStart = processCpuSeconds();
        collector.start();
        // Until every packet came, or the stream has been silent for 2 s after it started.
        int last = -1;
        auto lastChange = Clock::now();
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        while (Clock::now() < deadline) {
            QTest::qWait(100);
            if (stored != last) {
                last = stored;
                lastChange = Clock::now();
            } else if (started && Clock::now() - lastChange > std::chrono::seconds(2)) {
                break;
            }
        }
        const double collectorCpu = processCpuSeconds() - collectorCpuStart;
        collector.stop();
        server.closeWriteChannel();
        server.waitForFinished(10000);
        const int got = stored;
        if (received == 0 || got == 0)
            fail("collector: no packet came");
        // The payloader cuts the stream at its own boundaries, so the packets are counted as they
        // came and the lost ones by the sequence numbers missing between them.
        std::printf("collector over UDP: %d packets stored, %d lost (sequence gaps), %.2f us CPU per packet\n", got,
                    int(missing), collectorCpu * 1e6 / std::max(1, got));
        std::printf("RATIO collector CPU / bare loop CPU per packet = %.2f (goal <= 4)\n",
                    (collectorCpu / std::max(1, got)) / (cpu / std::max(1, received)));
    }
}

// ---- 3. the broadcast store ------------------------------------------------------------------

QByteArray broadcastMessage(int tracks, int firstPoint)
{
    QJsonArray array;
    for (int i = 0; i < tracks; ++i) {
        orvexcore::Track track;
        track.id.source = i;
        track.id.unique = QStringLiteral("track-%1").arg(i);
        track.id.unit = QStringLiteral("unit-%1").arg(i % 4);
        track.id.device = QStringLiteral("device-%1").arg(i % 2);
        track.objectClass = orvexcore::ObjectClass::DRONE;
        track.priorityScore = (i * 7919 % 1000) / 10.0;
        orvexcore::TrackPoint point;
        point.coord = QGeoCoordinate(55.0 + i * 1e-4, 37.0 + firstPoint * 1e-5, 100.0);
        point.timestamp = QDateTime::fromMSecsSinceEpoch(1700000000000 + firstPoint * 1000, Qt::UTC);
        track.points.append(point);
        array.append(json::toValue(track));
    }
    return QJsonDocument(QJsonObject {{"type", "tracks"}, {"tracks", array}}).toJson(QJsonDocument::Compact);
}

void benchBroadcast()
{
    constexpr int rows = 1000;
    constexpr int updated = 200;
    constexpr int rounds = 31;
    zelttest::FakeRestClient client;
    orvexcore::FixedUnitInfoManager units;
    DeviceUnitInfoModel unitModel(&units);
    oculon::TargetDisplaySettings display;
    std::map<orvexcore::DeviceUnitType::Value, bool> unitChecks {{orvexcore::DeviceUnitType::UNDEFINED, true}};
    std::map<orvexcore::ObjectClass::Value, bool> classChecks {{orvexcore::ObjectClass::DRONE, true}};
    oculon::TracksDisplaySettingsQml settings(&display, &unitChecks, &classChecks);
    settings.setPriorityMode(orvexcore::PriorityMode::FIRST_N);
    settings.setPriorityCount(10);
    orvex::archive::frontend::BroadcastArchiveTrackProviderImpl store(&client);
    orvex::archive::frontend::ArchiveTracksModel model(&store);
    orvex::archive::frontend::ArchiveBroadcastTracksModelsQml views(&model, &store, &unitModel, settings);
    client.push("tracks", QJsonDocument::fromJson(broadcastMessage(rows, 0)).object());

    std::vector<QByteArray> messages;
    for (int round = 0; round < rounds; ++round)
        messages.push_back(broadcastMessage(updated, round + 1));
    // Medians of the per-message times: a loaded machine stretches single messages, not the typical one.
    const auto median = [](std::vector<double> times) {
        std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
        return times[times.size() / 2];
    };
    std::vector<double> parseTimes;
    for (const QByteArray& message : messages) {
        const auto start = Clock::now();
        const QJsonDocument document = QJsonDocument::fromJson(message);
        parseTimes.push_back(msSince(start));
        if (!document.isObject())
            fail("broadcast: unreadable message");
    }
    std::vector<double> readTimes;
    for (const QByteArray& message : messages) {
        const auto start = Clock::now();
        const auto read = json::fromObject<QList<orvexcore::Track>>(QJsonDocument::fromJson(message).object(),
                                                                    QStringLiteral("tracks"));
        readTimes.push_back(msSince(start));
        if (read.size() != updated)
            fail("broadcast: short message");
    }
    std::vector<double> handleTimes;
    for (const QByteArray& message : messages) {
        const auto start = Clock::now();
        client.push("tracks", QJsonDocument::fromJson(message).object());
        handleTimes.push_back(msSince(start));
    }
    const double parseMs = median(parseTimes);
    const double readMs = median(readTimes);
    const double handleMs = median(handleTimes);
    const auto* targets = qobject_cast<QAbstractItemModel*>(views.targetModel());
    std::printf("broadcast: %d messages of %d tracks into %d rows (%d shown), %d bytes each\n", rounds, updated,
                store.count(), targets->rowCount(), int(messages.front().size()));
    std::printf("  message to last signal          %8.2f ms per message (median)\n", handleMs);
    std::printf("  fromJson and the track reader   %8.2f ms per message (median)\n", readMs);
    std::printf("  QJsonDocument::fromJson         %8.2f ms per message (median)\n", parseMs);
    std::printf("RATIO broadcast / fromJson = %.2f (goal <= 3)\n", handleMs / parseMs);
}

} // namespace

int main(int argc, char** argv)
{
    // Measured without log output: a configured client writes these lines to no sink.
    boost::log::core::get()->set_logging_enabled(false);
    if (argc >= 2 && std::strcmp(argv[1], "--serve-rtp") == 0)
        return serveRtp();
    if (argc >= 3 && std::strcmp(argv[1], "--send-udp") == 0)
        return sendUdp(std::atoi(argv[2]));
    QCoreApplication application(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "--broadcast") == 0) {
        benchBroadcast();
        return failed ? 1 : 0;
    }
    benchQuery();
    std::fflush(stdout);
    benchCollector(QCoreApplication::applicationFilePath());
    std::fflush(stdout);
    benchBroadcast();
    return failed ? 1 : 0;
}
