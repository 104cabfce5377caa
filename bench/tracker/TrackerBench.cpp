// A loopback peer writes 1000 tracker packets at once to a facade of type AirRadar, which cuts,
// decodes, signals and answers each of them; timed until the peer holds the last answer. Beside
// it, parsing the same packets from memory.
#include <vizor/Vizor>

#include "protocol.pb.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>

#include <benchmark/benchmark.h>
#include <boost/log/core.hpp>

#include <memory>
#include <vector>

namespace {

constexpr int PacketsPerIteration = 1000;

QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_tracker";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    // Measured without log output: the packet traffic is logged at Trace, which a configured
    // client does not write.
    boost::log::core::get()->set_logging_enabled(false);
    return app;
}

protocol::SendingData packet(int index)
{
    protocol::SendingData data;
    data.set_control_x(0.25f);
    data.set_control_y(0.1f);
    data.set_control_z(0.5f);
    data.set_id_track(quint32(index % 20 + 1));
    protocol::CameraParams* camera = data.add_camera_params();
    for (int id = 0; id < 4; ++id) {
        protocol::DetectionClassParam* entry = camera->add_detection_class_params();
        entry->set_id(id);
        entry->set_sensitivity(50 + id);
        entry->set_max_dist(1000);
        entry->set_impulse_multiplier(1.5f);
    }
    camera->set_accuracy(0.5f);
    camera->set_zoom_speed(2);
    camera->mutable_neuro_detect()->set_drone(true);
    protocol::RadarFilters* filters = data.add_radar_filters();
    filters->set_min_air(20);
    filters->set_max_air(100);
    filters->set_max_target_distance(500);
    filters->set_global_offset_x(1.5f);
    filters->set_sectors0(true);
    for (int i = 0; i < 20; ++i) {
        protocol::struct156* point = data.add_air_point();
        point->set_x(100.0f + float(i));
        point->set_y(50.0f - float(i));
        point->set_z(30);
        point->set_vx(1);
        point->set_vy(-2);
        point->set_amp(40);
        point->set_id(quint32(i + 1));
        point->set_rcs(5);
        point->set_obj_type(protocol::DRONE);
    }
    protocol::TrackingData* tracking = data.add_tracking_data();
    tracking->set_tracking_mode(protocol::TrackingData::RadarPoint);
    tracking->set_obj_type(protocol::DRONE);
    return data;
}

std::vector<QByteArray> packets()
{
    std::vector<QByteArray> result;
    for (int i = 0; i < PacketsPerIteration; ++i) {
        const protocol::SendingData data = packet(i);
        QByteArray bytes(int(data.ByteSizeLong()), Qt::Uninitialized);
        data.SerializeToArray(bytes.data(), bytes.size());
        result.push_back(bytes);
    }
    return result;
}

void runUntil(const std::function<bool()>& done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TrackerSession(benchmark::State& state)
{
    application();
    QByteArray stream;
    for (const QByteArray& bytes : packets())
        stream.append(bytes).append("END");

    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    vizor::Vizor facade(vizor::Vizor::AirRadar);
    int points = 0;
    QObject::connect(&facade, &vizor::Vizor::trackPointsReceived,
                     [&points](const vizor::AirPointsList& list) { points += list.size(); });
    facade.setHost("127.0.0.1", server.serverPort());
    facade.start();
    runUntil([&]() { return server.hasPendingConnections() && facade.isConnected(); });
    std::unique_ptr<QTcpSocket> peer(server.nextPendingConnection());

    // The peer counts answers by their end markers, keeping two bytes for a marker split across reads.
    int answers = 0;
    QByteArray tail;
    QObject::connect(peer.get(), &QTcpSocket::readyRead, [&]() {
        QByteArray bytes = tail + peer->readAll();
        int at = 0;
        while ((at = bytes.indexOf("END", at)) >= 0) {
            ++answers;
            at += 3;
        }
        tail = bytes.right(2);
        if (tail.endsWith("END"))
            tail.clear();
    });

    for (auto _ : state) {
        answers = 0;
        peer->write(stream);
        runUntil([&]() { return answers >= PacketsPerIteration; });
    }
    if (points == 0)
        state.SkipWithError("no target points reached the facade");
    state.SetItemsProcessed(state.iterations() * PacketsPerIteration);
    state.SetBytesProcessed(state.iterations() * stream.size());
}

void TrackerSession_Baseline(benchmark::State& state)
{
    const std::vector<QByteArray> bytes = packets();
    qint64 total = 0;
    for (const QByteArray& b : bytes)
        total += b.size() + 3;
    for (auto _ : state) {
        for (const QByteArray& b : bytes) {
            protocol::SendingData data;
            benchmark::DoNotOptimize(data.ParseFromArray(b.constData(), b.size()));
        }
    }
    state.SetItemsProcessed(state.iterations() * PacketsPerIteration);
    state.SetBytesProcessed(state.iterations() * total);
}

BENCHMARK(TrackerSession)->Unit(benchmark::kMillisecond);
BENCHMARK(TrackerSession_Baseline)->Unit(benchmark::kMillisecond);

} // namespace
