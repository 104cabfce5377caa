// Time until 50 devices are CONNECTED and logged in (creating and destroying them included),
// against opening 50 bare WebSockets to the same services; and the client's CPU time over an idle window with the ping
// running, against the same window with 50 bare open sockets.
#include <core/devices/Device.h>

#include "LoopbackBlocks.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <QWebSocket>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int deviceCount = 50;

/// 15 s; the test run shortens it through ZELT_DEVICES_BENCH_IDLE_MS and checks the same.
int idleWindowMs()
{
    const int value = qEnvironmentVariableIntValue("ZELT_DEVICES_BENCH_IDLE_MS");
    return value > 0 ? value : 15000;
}

QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_devices";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

/// 127.0.0.2 onwards, moved as the test run moves the suites' addresses, so that the benchmarks
/// of two checkouts run at once never share one.
QString address(int index)
{
    return zelttest::loopback::shifted(QStringLiteral("127.0.0.%1").arg(2 + index));
}

int httpPort(int index)
{
    return 18000 + index;
}

/// The fake services, started once for the whole run.
class Services
{
public:
    Services()
    {
        for (int i = 0; i < deviceCount; ++i) {
            auto process = std::make_unique<QProcess>();
            process->start(QStringLiteral(FAKE_DEVICE_PROGRAM),
                           {"--address", address(i), "--http-port", QString::number(httpPort(i))});
            m_processes.push_back(std::move(process));
        }
        for (auto& process : m_processes) {
            while (!process->canReadLine() && process->state() != QProcess::NotRunning)
                process->waitForReadyRead(1000);
        }
    }

    ~Services()
    {
        for (auto& process : m_processes) {
            process->terminate();
            process->waitForFinished(3000);
        }
    }

private:
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

Services& services()
{
    static Services instance;
    return instance;
}

double processCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

std::vector<std::unique_ptr<orvexcore::Device>> makeDevices()
{
    std::vector<std::unique_ptr<orvexcore::Device>> devices;
    for (int i = 0; i < deviceCount; ++i) {
        auto device = std::make_unique<orvexcore::Device>(QStringLiteral("bench %1").arg(i), Model::TQ_210,
                                                          http::ConnectionSettings {address(i), httpPort(i)});
        devices.push_back(std::move(device));
    }
    return devices;
}

bool allReady(const std::vector<std::unique_ptr<orvexcore::Device>>& devices)
{
    for (const auto& device : devices) {
        if (device->connection().state() != orvexcore::DeviceConnectionState::CONNECTED
            || device->authentication().state() != orvexcore::DeviceAuthenticationState::SUCCESS)
            return false;
    }
    return true;
}

/// Runs the event loop until \a done holds (checked every 10 ms) or \a limitMs passes.
void spin(const std::function<bool()>& done, int limitMs)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done())
            loop.quit();
    });
    poll.start(10);
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
}

/// Runs the event loop for \a windowMs with no timer of its own.
void idle(int windowMs)
{
    QEventLoop loop;
    QTimer::singleShot(windowMs, &loop, &QEventLoop::quit);
    loop.exec();
}

void BM_ConnectAndLogIn(benchmark::State& state)
{
    application();
    services();
    for (auto _ : state) {
        auto devices = makeDevices();
        for (auto& device : devices) {
            device->connection().start();
            device->authentication().start();
        }
        spin([&] { return allReady(devices); }, 60000);
        if (!allReady(devices))
            state.SkipWithError("not every device connected and logged in");
    }
}
BENCHMARK(BM_ConnectAndLogIn)->Unit(benchmark::kMillisecond);

void BM_ConnectAndLogIn_Baseline(benchmark::State& state)
{
    application();
    services();
    for (auto _ : state) {
        std::vector<std::unique_ptr<QWebSocket>> sockets;
        for (int i = 0; i < deviceCount; ++i) {
            sockets.push_back(std::make_unique<QWebSocket>());
            sockets.back()->open(QUrl(QStringLiteral("ws://%1:23502").arg(address(i))));
        }
        spin(
            [&] {
                for (const auto& socket : sockets) {
                    if (socket->state() != QAbstractSocket::ConnectedState)
                        return false;
                }
                return true;
            },
            60000);
        for (const auto& socket : sockets) {
            if (socket->state() != QAbstractSocket::ConnectedState) {
                state.SkipWithError("not every socket opened");
                break;
            }
        }
    }
}
BENCHMARK(BM_ConnectAndLogIn_Baseline)->Unit(benchmark::kMillisecond);

/// The process's CPU seconds over one idle window, as the iteration time and as a percentage.
void measureIdleWindow(benchmark::State& state)
{
    const int windowMs = idleWindowMs();
    const double before = processCpuSeconds();
    idle(windowMs);
    const double used = processCpuSeconds() - before;
    state.SetIterationTime(used);
    state.counters["cpu_percent"] = 100.0 * used / (windowMs / 1000.0);
}

/// Reports the client's CPU seconds over the idle window as the iteration time.
void BM_IdleWithPing(benchmark::State& state)
{
    application();
    services();
    auto devices = makeDevices();
    for (auto& device : devices) {
        device->connection().start();
        device->authentication().start();
    }
    spin([&] { return allReady(devices); }, 60000);
    if (!allReady(devices)) {
        state.SkipWithError("not every device connected and logged in");
        return;
    }
    for (auto _ : state)
        measureIdleWindow(state);
    // The ping kept every connection through the window.
    if (!allReady(devices))
        state.SkipWithError("a device lost its connection in the idle window");
}
BENCHMARK(BM_IdleWithPing)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_IdleWithPing_Baseline(benchmark::State& state)
{
    application();
    services();
    std::vector<std::unique_ptr<QWebSocket>> sockets;
    for (int i = 0; i < deviceCount; ++i) {
        sockets.push_back(std::make_unique<QWebSocket>());
        sockets.back()->open(QUrl(QStringLiteral("ws://%1:23502").arg(address(i))));
    }
    const auto allOpen = [&] {
        for (const auto& socket : sockets) {
            if (socket->state() != QAbstractSocket::ConnectedState)
                return false;
        }
        return true;
    };
    spin(allOpen, 60000);
    if (!allOpen()) {
        state.SkipWithError("not every socket opened");
        return;
    }
    for (auto _ : state)
        measureIdleWindow(state);
    if (!allOpen())
        state.SkipWithError("a socket closed in the idle window");
}
BENCHMARK(BM_IdleWithPing_Baseline)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
