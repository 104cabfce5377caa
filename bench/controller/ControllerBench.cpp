// Upload and download of a large file in 1 MiB parts through the controller client and the fake
// agent, beside baselines in which a bare HTTP client moves the same bytes in raw 1 MiB parts, one
// in flight, to a bare server that writes or reads them at their offsets. For the timings both
// servers run in the benchmark's own process, so that each side pays the same thread hand-offs.
// Also prints the rise of the client's peak resident memory for 20 MB and 200 MB, with the agent
// as a separate process there, so that only the client's memory is measured.
#include "frontend/controller/ControllerClient.h"

#include "FakeController.h"
#include "LoopbackBlocks.h"

#include <httplib.h>
#undef DELETE

#include <benchmark/benchmark.h>
#include <boost/log/core.hpp>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <fcntl.h>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

constexpr int partSize = 1 << 20;
// Moved as the test run moves the suites' addresses, so that two checkouts never share it.
const std::string addressText = zelttest::loopback::shifted(QStringLiteral("127.0.0.40")).toStdString();
const char* const address = addressText.c_str();

QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_controller";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    // Measured without log output: the request lines go to no sink in a configured client.
    boost::log::core::get()->set_logging_enabled(false);
    return app;
}

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

/// A file of \a megabytes MB of random bytes, made once.
QString source(int megabytes)
{
    const QString path = folder().filePath(QStringLiteral("source-%1.bin").arg(megabytes));
    if (!QFile::exists(path)) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        QByteArray block(1 << 20, Qt::Uninitialized);
        for (int i = 0; i < megabytes; ++i) {
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
            file.write(block);
        }
    }
    return path;
}

/// The fake agent as its own program, serving \a served as the service log.
class Agent
{
public:
    explicit Agent(const QString& served)
    {
        m_process.setProgram(QStringLiteral(FAKE_CONTROLLER_PROGRAM));
        m_process.setArguments({"--address", address, "--service-log", served});
        m_process.start();
        m_process.waitForReadyRead(30000);
        const QList<QByteArray> words = m_process.readLine().trimmed().split(' ');
        settings.port = words.value(2).toInt();
        settings.breakPort = words.value(3).toInt();
        settings.uploadFilePartSize = partSize;
        settings.downloadFilePartSize = partSize;
    }
    ~Agent()
    {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
    oculon::ControllerSettings settings;

private:
    QProcess m_process;
};

/// One upload or download through the client; true when it completed.
bool transfer(oculon::ControllerClient& client, bool upload, const QString& path, qint64 size)
{
    application();
    bool done = false;
    bool ended = false;
    // A real event loop, as the application runs: it wakes for every posted event, where a
    // polling wait (QTest::qWaitFor) would sleep up to 10 ms between rounds.
    QEventLoop loop;
    QTimer::singleShot(600000, &loop, &QEventLoop::quit);
    QMetaObject::Connection a, b;
    if (upload) {
        a = QObject::connect(&client, &oculon::ControllerClient::imageUploaded, [&] { done = ended = true; loop.quit(); });
        b = QObject::connect(&client, &oculon::ControllerClient::imageUploadError, [&](const QString&, const QJsonObject& why) {
            std::fprintf(stderr, "upload failed: %s\n", QJsonDocument(why).toJson(QJsonDocument::Compact).constData());
            ended = true;
            loop.quit();
        });
        client.loadImage("bench", QUrl::fromLocalFile(path));
    } else {
        a = QObject::connect(&client, &oculon::ControllerClient::serviceLogDownloaded, [&] { done = ended = true; loop.quit(); });
        b = QObject::connect(&client, &oculon::ControllerClient::serviceLogDownloadError, [&] { ended = true; loop.quit(); });
        client.downloadServiceLog("bench", QUrl::fromLocalFile(folder().filePath("downloaded.bin")), quint64(size));
    }
    if (!ended) // an outcome given at once has quit no loop yet
        loop.exec();
    QObject::disconnect(a);
    QObject::disconnect(b);
    return done;
}

/// The fake agent on threads of this process, serving \a served as the service log.
class InProcessAgent
{
public:
    explicit InProcessAgent(const QString& served)
        : m_agent([] {
            zelttest::FakeControllerOptions options;
            options.address = QString::fromLatin1(address);
            options.recordBodies = false;
            return options;
        }())
    {
        m_agent.prepareFile(QStringLiteral("get_service_logs_part"), served);
        m_agent.start();
        settings.port = m_agent.port();
        settings.breakPort = m_agent.breakPort();
        settings.uploadFilePartSize = partSize;
        settings.downloadFilePartSize = partSize;
    }
    oculon::ControllerSettings settings;

private:
    zelttest::FakeController m_agent;
};

void clientTransfer(benchmark::State& state, bool upload)
{
    application();
    const QString path = source(200);
    InProcessAgent agent(path);
    oculon::ControllerClient client(agent.settings, nullptr);
    client.updateClients("bench", {address, agent.settings.port});
    for (auto _ : state) {
        if (!transfer(client, upload, path, QFile(path).size()))
            state.SkipWithError("transfer failed");
    }
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
}

void Upload200MB(benchmark::State& state)
{
    clientTransfer(state, true);
}

void Download200MB(benchmark::State& state)
{
    clientTransfer(state, false);
}

/// A bare server that writes raw parts at their offsets, or reads them.
class BareServer
{
public:
    BareServer(const std::string& served, const std::string& written)
    {
        m_read = ::open(served.c_str(), O_RDONLY);
        m_write = ::open(written.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        m_server.Post("/write", [this](const httplib::Request& request, httplib::Response& response) {
            const off_t offset = std::stoll(request.get_param_value("offset"));
            // Each transfer makes a new file, as the agent does with each image.
            if (offset == 0)
                ::ftruncate(m_write, 0);
            ::pwrite(m_write, request.body.data(), request.body.size(), offset);
            response.set_content("{}", "application/json");
        });
        m_server.Post("/read", [this](const httplib::Request& request, httplib::Response& response) {
            const off_t offset = std::stoll(request.get_param_value("offset"));
            std::string bytes(std::stoul(request.get_param_value("length")), '\0');
            bytes.resize(std::size_t(std::max<ssize_t>(0, ::pread(m_read, bytes.data(), bytes.size(), offset))));
            response.set_content(std::move(bytes), "application/octet-stream");
        });
        m_port = m_server.bind_to_any_port(address);
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~BareServer()
    {
        m_server.stop();
        m_thread.join();
        ::close(m_read);
        ::close(m_write);
    }
    int port() const { return m_port; }

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    int m_read = -1;
    int m_write = -1;
};

void bareTransfer(benchmark::State& state, bool upload)
{
    const QString path = source(200);
    const qint64 size = QFile(path).size();
    BareServer server(path.toStdString(), folder().filePath("bare-written.bin").toStdString());
    httplib::Client client(address, server.port());
    const int local = ::open(upload ? path.toLocal8Bit().constData()
                                    : folder().filePath("bare-downloaded.bin").toLocal8Bit().constData(),
                             upload ? O_RDONLY : (O_WRONLY | O_CREAT | O_TRUNC), 0600);
    std::string part(partSize, '\0');
    for (auto _ : state) {
        // Each download makes a new file, as the client does.
        if (!upload)
            ::ftruncate(local, 0);
        for (qint64 offset = 0; offset < size; offset += partSize) {
            const std::size_t length = std::size_t(std::min<qint64>(partSize, size - offset));
            const std::string query = "?offset=" + std::to_string(offset) + "&length=" + std::to_string(length);
            if (upload) {
                part.resize(length);
                ::pread(local, part.data(), length, offset);
                client.Post(("/write" + query).c_str(), part, "application/octet-stream");
            } else {
                const auto result = client.Post(("/read" + query).c_str(), "", "application/json");
                if (result)
                    ::pwrite(local, result->body.data(), result->body.size(), offset);
            }
        }
    }
    ::close(local);
    state.SetBytesProcessed(state.iterations() * size);
}

void Upload200MB_Baseline(benchmark::State& state)
{
    bareTransfer(state, true);
}

void Download200MB_Baseline(benchmark::State& state)
{
    bareTransfer(state, false);
}

long statusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::string(field).size()));
    }
    return -1;
}

/// The rise of the peak resident memory over one upload and one download of \a megabytes.
void PeakMemory(benchmark::State& state)
{
    const int megabytes = int(state.range(0));
    application();
    const QString path = source(megabytes);
    Agent agent(path);
    long rise = 0;
    for (auto _ : state) {
        oculon::ControllerClient client(agent.settings, nullptr);
        client.updateClients("bench", {address, agent.settings.port});
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = statusKb("VmRSS:");
        transfer(client, true, path, QFile(path).size());
        transfer(client, false, path, QFile(path).size());
        rise = statusKb("VmHWM:") - before;
    }
    state.counters["peak_rise_MiB"] = double(rise) / 1024.0;
    std::printf("MEMORY %d MB: peak resident memory rose by %.1f MiB\n", megabytes, double(rise) / 1024.0);
}

} // namespace

BENCHMARK(Upload200MB)->Unit(benchmark::kMillisecond);
BENCHMARK(Upload200MB_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(Download200MB)->Unit(benchmark::kMillisecond);
BENCHMARK(Download200MB_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(PeakMemory)->Arg(20)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
