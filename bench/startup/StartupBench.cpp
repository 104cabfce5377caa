// Wall time from exec to a window's first frame: the client's main window against a minimal Qt
// Quick program whose window holds a map on the same tile plug-in, and the client's splash window
// against the same program with an empty window. The client runs in private mount and IPC
// namespaces of this process, where its fixed directories are bind mounts of temporary ones, so it
// needs root.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>

#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char* const mainWindowMarker = "Main window shown";
const char* const splashMarker = "Splash window shown";

/// The namespaces and directories of the client, made once; empty text when it worked.
std::string prepareClientEnvironment()
{
    static std::unique_ptr<QTemporaryDir> root;
    static std::string failure = [] {
        root = std::make_unique<QTemporaryDir>();
        for (const char* point : {"/etc/orvex", "/var/lib/orvex", "/tmp/orvex"}) {
            if (!QDir().mkpath(point))
                return std::string("cannot create ") + point + " (needs root)";
        }
        if (unshare(CLONE_NEWNS | CLONE_NEWIPC) != 0)
            return std::string("private mount and IPC namespaces refused (needs root)");
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("cannot make the mounts private");
        const QString base = root->path();
        const std::pair<const char*, const char*> binds[] = {{"etc", "/etc/orvex"}, {"var", "/var/lib/orvex"}, {"tmp", "/tmp/orvex"}};
        for (const auto& [sub, point] : binds) {
            QDir(base).mkpath(sub);
            if (mount((base + "/" + sub).toLocal8Bit().constData(), point, nullptr, MS_BIND, nullptr) != 0)
                return std::string("cannot bind ") + point;
        }
        QFile ini(base + "/etc/orvex-oculon.log.ini");
        ini.open(QIODevice::WriteOnly);
        ini.write("[Core]\nFilter=\"%Severity% >= DEBUG\"\n[Sinks.Console]\nDestination=Console\n"
                  "Format=\"%Message%\"\nAutoFlush=true\n");
        return std::string();
    }();
    return failure;
}

/// One run of a program whose standard output is read through a pipe.
struct Run
{
    pid_t pid = -1;
    int output = -1;
};

/// What one benchmark starts and waits for.
struct Launch
{
    const char* program;
    const char* argument; // null for none
    const char* marker;
};

/// Starts the program and returns once its output has shown the marker line; false when it ended
/// without.
bool startUntilShown(const Launch& launch, Run& run)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return false;
    run.pid = fork();
    if (run.pid == 0) {
        // The client's console log goes to standard error, the minimal program's line to standard
        // output: both reach the pipe.
        dup2(pipeEnds[1], STDOUT_FILENO);
        dup2(pipeEnds[1], STDERR_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("QT_QUICK_BACKEND", "software", 1);
        execl(launch.program, launch.program, launch.argument, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    run.output = pipeEnds[0];
    std::string output;
    char buffer[4096];
    for (;;) {
        pollfd readable{run.output, POLLIN, 0};
        if (poll(&readable, 1, 60000) <= 0)
            return false; // no window within a minute
        const ssize_t n = read(run.output, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        output.append(buffer, static_cast<std::size_t>(n));
        if (output.find(launch.marker) != std::string::npos)
            return true;
    }
}

/// Ends the program with SIGTERM and waits for it, draining its output so that it never blocks.
void stop(Run& run)
{
    if (run.pid > 0) {
        kill(run.pid, SIGTERM);
        char buffer[4096];
        while (read(run.output, buffer, sizeof buffer) > 0) {
        }
        int status = 0;
        waitpid(run.pid, &status, 0);
    }
    if (run.output >= 0)
        close(run.output);
    run = Run();
}

void measure(benchmark::State& state, const Launch& launch)
{
    const std::string failure = prepareClientEnvironment();
    if (!failure.empty()) {
        state.SkipWithError(failure.c_str());
        return;
    }
    // A warm GStreamer registry and file cache for both programs.
    Run warmUp;
    const bool shown = startUntilShown(launch, warmUp);
    stop(warmUp);
    if (!shown) {
        state.SkipWithError("the program never showed its window");
        return;
    }
    for (auto _ : state) {
        Run run;
        const bool ok = startUntilShown(launch, run);
        state.PauseTiming();
        stop(run);
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("the program never showed its window");
            break;
        }
    }
}

// The client with an empty device list to the first frame of its main window.
void MainWindow(benchmark::State& state)
{
    measure(state, {OCULON_PROGRAM, nullptr, mainWindowMarker});
}

void MainWindow_Baseline(benchmark::State& state)
{
    measure(state, {MINIMAL_QUICK_PROGRAM, "map", mainWindowMarker});
}

// The client to the first frame of its splash window.
void Splash(benchmark::State& state)
{
    measure(state, {OCULON_PROGRAM, nullptr, splashMarker});
}

void Splash_Baseline(benchmark::State& state)
{
    measure(state, {MINIMAL_QUICK_PROGRAM, nullptr, mainWindowMarker});
}

} // namespace

BENCHMARK(MainWindow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MainWindow_Baseline)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Splash)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Splash_Baseline)->Unit(benchmark::kMillisecond)->UseRealTime();
