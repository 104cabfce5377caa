#include <crashdump/CrashHandler>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

/// Reads the parts of a minidump that our writer promises, checking every offset against the file
/// size, so that a dump which other tools would reject fails here too.
class MinidumpReader
{
public:
    struct Location
    {
        std::uint32_t size = 0;
        std::uint32_t rva = 0;
    };
    struct Thread
    {
        std::uint32_t id = 0;
        std::uint64_t stackStart = 0;
        Location stack;
        Location context;
    };
    struct Module
    {
        std::uint64_t base = 0;
        std::uint32_t size = 0;
        std::string name;
        Location codeView;
    };

    explicit MinidumpReader(QByteArray data)
        : m_data(std::move(data))
    {
    }

    bool inside(std::uint64_t offset, std::uint64_t size) const
    {
        return offset + size <= static_cast<std::uint64_t>(m_data.size());
    }
    std::uint16_t u16(std::uint64_t at) const { return read<std::uint16_t>(at); }
    std::uint32_t u32(std::uint64_t at) const { return read<std::uint32_t>(at); }
    std::uint64_t u64(std::uint64_t at) const { return read<std::uint64_t>(at); }

    /// The stream directory, by stream type; empty when the header is broken.
    std::map<std::uint32_t, Location> streams() const
    {
        std::map<std::uint32_t, Location> result;
        if (!inside(0, 32) || u32(0) != 0x504d444d || (u32(4) & 0xffff) != 0xa793)
            return result;
        const std::uint32_t count = u32(8);
        const std::uint32_t directory = u32(12);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint64_t entry = directory + 12ull * i;
            if (!inside(entry, 12))
                return {};
            const Location location{u32(entry + 4), u32(entry + 8)};
            if (!inside(location.rva, location.size))
                return {};
            result[u32(entry)] = location;
        }
        return result;
    }

    std::string string(std::uint32_t rva) const
    {
        if (!inside(rva, 4))
            return "<bad string>";
        const std::uint32_t bytes = u32(rva);
        if (!inside(rva + 4ull, bytes) || bytes % 2)
            return "<bad string>";
        std::string text;
        for (std::uint32_t i = 0; i < bytes; i += 2)
            text.push_back(static_cast<char>(u16(rva + 4 + i) & 0xff));
        return text;
    }

    std::vector<Thread> threads(const Location& stream) const
    {
        std::vector<Thread> result;
        const std::uint32_t count = u32(stream.rva);
        EXPECT_EQ(stream.size, 4 + 48 * count);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint64_t at = stream.rva + 4 + 48ull * i;
            Thread thread{u32(at), u64(at + 24), {u32(at + 32), u32(at + 36)}, {u32(at + 40), u32(at + 44)}};
            EXPECT_TRUE(inside(thread.stack.rva, thread.stack.size));
            EXPECT_TRUE(inside(thread.context.rva, thread.context.size));
            result.push_back(thread);
        }
        return result;
    }

    std::vector<Module> modules(const Location& stream) const
    {
        std::vector<Module> result;
        const std::uint32_t count = u32(stream.rva);
        EXPECT_EQ(stream.size, 4 + 108 * count);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint64_t at = stream.rva + 4 + 108ull * i;
            result.push_back(Module {u64(at), u32(at + 8), string(u32(at + 20)), {u32(at + 76), u32(at + 80)}});
            EXPECT_TRUE(inside(result.back().codeView.rva, result.back().codeView.size));
        }
        return result;
    }

    QByteArray bytes(const Location& location) const { return m_data.mid(location.rva, location.size); }

private:
    template<typename T>
    T read(std::uint64_t at) const
    {
        T value{};
        if (inside(at, sizeof value))
            std::memcpy(&value, m_data.constData() + at, sizeof value);
        else
            ADD_FAILURE() << "read beyond the end of the dump at " << at;
        return value;
    }

    QByteArray m_data;
};

constexpr std::uint32_t kThreadList = 3;
constexpr std::uint32_t kModuleList = 4;
constexpr std::uint32_t kMemoryList = 5;
constexpr std::uint32_t kException = 6;
constexpr std::uint32_t kSystemInfo = 7;
constexpr std::uint32_t kMiscInfo = 15;
constexpr std::uint32_t kLinuxStatus = 0x47670004;
constexpr std::uint32_t kLinuxCmdLine = 0x47670006;
constexpr std::uint32_t kLinuxAuxv = 0x47670008;
constexpr std::uint32_t kLinuxMaps = 0x47670009;

/// How a child process ended: its exit status, or the signal that ended it.
struct ChildEnd
{
    pid_t pid = 0;
    int exitStatus = -1;
    int signal = 0;
};

/// Runs \a body in a forked child, so that the process-wide handler and the crash stay there.
ChildEnd runChild(const std::function<int()>& body)
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    ChildEnd end;
    end.pid = pid;
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status))
        end.exitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        end.signal = WTERMSIG(status);
    return end;
}

volatile std::uintptr_t g_faultAddressOffset = 0x10;

[[gnu::noinline]] void crashByNullWrite()
{
    volatile int* bad = reinterpret_cast<int*>(g_faultAddressOffset);
    *bad = 1;
}

/// What the threads of a crashing child report before the crash: their ids and stack bounds.
struct ThreadsReport
{
    struct Entry
    {
        pid_t id;
        std::uint64_t stackLow;
        std::uint64_t stackHigh;
    };
    std::atomic<int> ready;
    Entry threads[4];
};

ThreadsReport::Entry describeThisThread()
{
    ThreadsReport::Entry entry {static_cast<pid_t>(syscall(SYS_gettid)), 0, 0};
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        void* low = nullptr;
        std::size_t size = 0;
        pthread_attr_getstack(&attributes, &low, &size);
        entry.stackLow = reinterpret_cast<std::uint64_t>(low);
        entry.stackHigh = entry.stackLow + size;
        pthread_attr_destroy(&attributes);
    }
    return entry;
}

/// The program's build-id as readelf prints it, "" when readelf gives none.
std::string readelfBuildId(const QString& file)
{
    QProcess readelf;
    readelf.start("readelf", {"-n", file});
    if (!readelf.waitForFinished(60000))
        return {};
    const auto match
        = QRegularExpression("Build ID: ([0-9a-f]+)").match(QString::fromUtf8(readelf.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toStdString() : std::string();
}

void exitFromPreviousHandler(int)
{
    _exit(42);
}

} // namespace

class CrashHandlerTest : public ::testing::Test
{
protected:
    QStringList dumps() const { return QDir(m_dir.path()).entryList({"*.dmp"}, QDir::Files); }

    QByteArray onlyDump() const
    {
        const QStringList files = dumps();
        EXPECT_EQ(files.size(), 1) << files.join(", ").toStdString();
        if (files.size() != 1)
            return {};
        EXPECT_TRUE(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\.dmp$").match(files.first()).hasMatch())
            << files.first().toStdString();
        QFile file(m_dir.filePath(files.first()));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    std::string dir() const { return m_dir.path().toStdString(); }

    /// Crashes a child whose main thread and three others run: one spinning, one sleeping and
    /// one blocked on a pipe. Fills \a report with what the threads said of themselves.
    ChildEnd crashWithFourThreads(ThreadsReport& report)
    {
        void* shared = mmap(nullptr, sizeof(ThreadsReport), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (shared == MAP_FAILED) {
            ADD_FAILURE() << "no shared memory";
            return {};
        }
        auto* live = new (shared) ThreadsReport {};
        const std::string directory = dir();
        const ChildEnd end = runChild([&] {
            crashdump::CrashHandler::instance()->init(directory);
            int blocker[2];
            if (pipe(blocker) != 0)
                return 20;
            std::vector<std::thread> threads;
            for (int i = 1; i <= 3; ++i) {
                threads.emplace_back([live, i, &blocker] {
                    live->threads[i] = describeThisThread();
                    live->ready.fetch_add(1);
                    if (i == 1) {
                        for (volatile unsigned spin = 0;; spin = spin + 1) { }
                    } else if (i == 2) {
                        for (;;)
                            std::this_thread::sleep_for(std::chrono::seconds(1));
                    } else {
                        char byte;
                        while (read(blocker[0], &byte, 1) != 0) { }
                    }
                });
            }
            live->threads[0] = describeThisThread();
            for (int wait = 0; wait < 1000 && live->ready.load() < 3; ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (live->ready.load() < 3)
                return 21;
            crashByNullWrite();
            return 0;
        });
        std::memcpy(static_cast<void*>(&report), live, sizeof report);
        munmap(shared, sizeof(ThreadsReport));
        return end;
    }

    QTemporaryDir m_dir;
};

TEST_F(CrashHandlerTest, SegmentationFaultLeavesACompleteMinidump)
{
    const std::string directory = dir();
    const ChildEnd end = runChild([&] {
        crashdump::CrashHandler::instance()->init(directory);
        crashByNullWrite();
        return 0;
    });
    // The dump counts as handling the crash: the system's default action ends the child.
    EXPECT_EQ(end.signal, SIGSEGV);

    const MinidumpReader dump(onlyDump());
    const auto streams = dump.streams();
    ASSERT_FALSE(streams.empty()) << "header or directory broken";
    for (std::uint32_t type : {kThreadList, kModuleList, kMemoryList, kException, kSystemInfo, kLinuxMaps})
        EXPECT_TRUE(streams.count(type)) << "stream " << type;

    const auto system = streams.at(kSystemInfo);
    ASSERT_EQ(system.size, 56u);
    EXPECT_EQ(dump.u16(system.rva), 9u); // AMD64
    EXPECT_EQ(dump.u32(system.rva + 20), 0x8201u); // Linux
    EXPECT_EQ(dump.string(dump.u32(system.rva + 24)).rfind("Linux ", 0), 0u);

    const auto exception = streams.at(kException);
    ASSERT_EQ(exception.size, 168u);
    EXPECT_EQ(dump.u32(exception.rva), static_cast<std::uint32_t>(end.pid)); // the main thread
    EXPECT_EQ(dump.u32(exception.rva + 8), static_cast<std::uint32_t>(SIGSEGV));
    EXPECT_EQ(dump.u64(exception.rva + 24), static_cast<std::uint64_t>(g_faultAddressOffset + 0));

    const auto threads = dump.threads(streams.at(kThreadList));
    ASSERT_EQ(threads.size(), 1u);
    const auto& thread = threads.front();
    EXPECT_EQ(thread.id, static_cast<std::uint32_t>(end.pid));
    ASSERT_EQ(thread.context.size, 1232u);
    EXPECT_EQ(dump.u32(exception.rva + 160), thread.context.size);
    EXPECT_EQ(dump.u32(exception.rva + 164), thread.context.rva);
    EXPECT_EQ(dump.u32(thread.context.rva + 48), 0x0010000bu);
    const std::uint64_t sp = dump.u64(thread.context.rva + 152);
    const std::uint64_t ip = dump.u64(thread.context.rva + 248);
    ASSERT_GT(thread.stack.size, 0u);
    EXPECT_LE(thread.stackStart, sp);
    EXPECT_GT(thread.stackStart + thread.stack.size, sp);

    const auto memory = streams.at(kMemoryList);
    ASSERT_EQ(dump.u32(memory.rva), 1u);
    EXPECT_EQ(dump.u64(memory.rva + 4), thread.stackStart);
    EXPECT_EQ(dump.u32(memory.rva + 12), thread.stack.size);
    EXPECT_EQ(dump.u32(memory.rva + 16), thread.stack.rva);

    // The instruction pointer lies in the test program, which the module list names.
    const QString exe = QFile::symLinkTarget("/proc/self/exe");
    const auto modules = dump.modules(streams.at(kModuleList));
    bool exeFound = false, libcFound = false;
    for (const auto& module : modules) {
        if (module.name == exe.toStdString()) {
            exeFound = true;
            EXPECT_GE(ip, module.base);
            EXPECT_LT(ip, module.base + module.size);
        }
        libcFound = libcFound || module.name.find("libc.so") != std::string::npos;
    }
    EXPECT_TRUE(exeFound);
    EXPECT_TRUE(libcFound);

    EXPECT_TRUE(dump.bytes(streams.at(kLinuxMaps)).contains("[stack]"));
}

TEST_F(CrashHandlerTest, EveryThreadIsRecordedWithItsStackAndModulesCarryTheirBuildId)
{
    ThreadsReport report {};
    const ChildEnd end = crashWithFourThreads(report);
    ASSERT_EQ(end.signal, SIGSEGV) << "exit status " << end.exitStatus;

    const MinidumpReader dump(onlyDump());
    const auto streams = dump.streams();
    ASSERT_FALSE(streams.empty()) << "header or directory broken";
    for (std::uint32_t type : {kThreadList, kModuleList, kMemoryList, kException, kSystemInfo, kMiscInfo, kLinuxStatus,
                               kLinuxCmdLine, kLinuxAuxv, kLinuxMaps})
        EXPECT_TRUE(streams.count(type)) << "stream " << type;

    // All four threads, the crashing one first, each stack pointer inside that thread's stack and
    // inside the stack memory recorded for it.
    const auto threads = dump.threads(streams.at(kThreadList));
    ASSERT_EQ(threads.size(), 4u);
    EXPECT_EQ(threads.front().id, static_cast<std::uint32_t>(end.pid));
    std::map<std::uint32_t, ThreadsReport::Entry> expected;
    for (const auto& entry : report.threads)
        expected[static_cast<std::uint32_t>(entry.id)] = entry;
    std::size_t stackBytes = 0;
    for (const auto& thread : threads) {
        SCOPED_TRACE(thread.id);
        ASSERT_TRUE(expected.count(thread.id));
        const auto& bounds = expected.at(thread.id);
        expected.erase(thread.id);
        ASSERT_EQ(thread.context.size, 1232u);
        EXPECT_EQ(dump.u32(thread.context.rva + 48), 0x0010000bu);
        const std::uint64_t sp = dump.u64(thread.context.rva + 152);
        EXPECT_GE(sp, bounds.stackLow);
        EXPECT_LT(sp, bounds.stackHigh);
        EXPECT_LE(thread.stackStart, sp);
        EXPECT_GT(thread.stackStart + thread.stack.size, sp);
        EXPECT_NE(dump.u64(thread.context.rva + 248), 0u) << "instruction pointer";
        stackBytes += thread.stack.size;
    }
    EXPECT_TRUE(expected.empty());
    const auto memory = streams.at(kMemoryList);
    EXPECT_EQ(dump.u32(memory.rva), 4u);
    EXPECT_EQ(memory.size, 4u + 16u * 4u);

    const auto exception = streams.at(kException);
    EXPECT_EQ(dump.u32(exception.rva), static_cast<std::uint32_t>(end.pid));
    EXPECT_EQ(dump.u32(exception.rva + 164), threads.front().context.rva);

    // The process id, for debuggers, in the misc information and the process status.
    EXPECT_EQ(dump.u32(streams.at(kMiscInfo).rva + 4) & 1u, 1u);
    EXPECT_EQ(dump.u32(streams.at(kMiscInfo).rva + 8), static_cast<std::uint32_t>(end.pid));
    EXPECT_TRUE(dump.bytes(streams.at(kLinuxStatus)).contains(QStringLiteral("\nPid:\t%1\n").arg(end.pid).toUtf8()));
    EXPECT_TRUE(dump.bytes(streams.at(kLinuxCmdLine)).contains("test_crashdump"));
    EXPECT_GT(streams.at(kLinuxAuxv).size, 0u);

    // The program's CodeView record is "BpEL" and the build-id that readelf prints.
    const QString exe = QFile::symLinkTarget("/proc/self/exe");
    const std::string buildId = readelfBuildId(exe);
    ASSERT_FALSE(buildId.empty()) << "the test program has no build-id note";
    bool exeFound = false;
    std::size_t identified = 0;
    for (const auto& module : dump.modules(streams.at(kModuleList))) {
        if (module.codeView.size > 4 && dump.u32(module.codeView.rva) == 0x4270454cu)
            ++identified;
        if (module.name != exe.toStdString())
            continue;
        exeFound = true;
        ASSERT_GT(module.codeView.size, 4u);
        EXPECT_EQ(dump.bytes(module.codeView).left(4), QByteArray("LEpB"));
        EXPECT_EQ(dump.bytes(module.codeView).mid(4).toHex().toStdString(), buildId);
    }
    EXPECT_TRUE(exeFound);
    EXPECT_GE(identified, 2u) << "the shared libraries have build-ids too";
}

TEST_F(CrashHandlerTest, DebuggerListsEveryThreadAndTheProcessOfADump)
{
    const QString lldb = QStandardPaths::findExecutable("lldb");
    if (lldb.isEmpty())
        GTEST_SKIP() << "lldb is not installed (Debian package lldb)";
    ThreadsReport report {};
    const ChildEnd end = crashWithFourThreads(report);
    ASSERT_EQ(end.signal, SIGSEGV);
    const QStringList files = dumps();
    ASSERT_EQ(files.size(), 1);

    QProcess debugger;
    debugger.setProcessChannelMode(QProcess::MergedChannels);
    debugger.start(lldb, {"--batch", "-c", m_dir.filePath(files.first()), "-o", "thread list"});
    ASSERT_TRUE(debugger.waitForFinished(240000)) << "lldb did not finish";
    const QString out = QString::fromUtf8(debugger.readAll());
    EXPECT_TRUE(out.contains(QStringLiteral("Process %1 stopped").arg(end.pid))) << out.toStdString();
    EXPECT_FALSE(out.contains("Unable to retrieve process ID")) << out.toStdString();
    for (const auto& thread : report.threads)
        EXPECT_TRUE(out.contains(QStringLiteral("tid = %1").arg(thread.id))) << out.toStdString();
    EXPECT_EQ(out.count(QRegularExpression("thread #\\d+:")), 4) << out.toStdString();
    EXPECT_TRUE(out.contains("SIGSEGV")) << out.toStdString();
}

TEST_F(CrashHandlerTest, AbortIsDumpedAndStillEndsTheProcess)
{
    const std::string directory = dir();
    const ChildEnd end = runChild([&] {
        crashdump::CrashHandler::instance()->init(directory);
        abort();
        return 0;
    });
    EXPECT_EQ(end.signal, SIGABRT);
    const MinidumpReader dump(onlyDump());
    const auto streams = dump.streams();
    ASSERT_TRUE(streams.count(kException));
    EXPECT_EQ(dump.u32(streams.at(kException).rva + 8), static_cast<std::uint32_t>(SIGABRT));
}

TEST_F(CrashHandlerTest, FailedDumpPassesTheCrashToThePreviousHandler)
{
    const std::string missing = dir() + "/missing";
    for (bool reportToSystem : {false, true}) {
        const ChildEnd end = runChild([&] {
            signal(SIGSEGV, &exitFromPreviousHandler);
            crashdump::CrashHandler::instance()->setReportCrashesToSystem(reportToSystem);
            crashdump::CrashHandler::instance()->init(missing);
            crashByNullWrite();
            return 0;
        });
        EXPECT_EQ(end.exitStatus, 42) << "report to system: " << reportToSystem;
    }
    EXPECT_TRUE(dumps().isEmpty());
}

TEST_F(CrashHandlerTest, ReportingToTheSystemPassesTheCrashOnAfterTheDump)
{
    const std::string directory = dir();
    const ChildEnd end = runChild([&] {
        signal(SIGSEGV, &exitFromPreviousHandler);
        crashdump::CrashHandler::instance()->setReportCrashesToSystem(true);
        crashdump::CrashHandler::instance()->init(directory);
        crashByNullWrite();
        return 0;
    });
    EXPECT_EQ(end.exitStatus, 42);
    EXPECT_EQ(dumps().size(), 1);
}

TEST_F(CrashHandlerTest, DumpCallbackReportsWhetherTheFileWasWritten)
{
    const crashdump::MinidumpDescriptor descriptor{"/tmp", "/tmp/x.dmp"};
    EXPECT_TRUE(crashdump::DumpCallback(descriptor, nullptr, true));
    EXPECT_FALSE(crashdump::DumpCallback(descriptor, nullptr, false));
}

TEST_F(CrashHandlerTest, RequestedDumpNeedsTheHandlerAndKeepsTheFirstDirectory)
{
    QTemporaryDir other;
    const std::string directory = dir();
    const std::string second = other.path().toStdString();
    const ChildEnd end = runChild([&] {
        auto* handler = crashdump::CrashHandler::instance();
        if (handler != crashdump::CrashHandler::instance())
            return 10;
        if (handler->writeMinidump())
            return 11; // nothing installed yet
        handler->init(directory);
        handler->init(second);
        return handler->writeMinidump() ? 0 : 12;
    });
    EXPECT_EQ(end.exitStatus, 0);
    EXPECT_TRUE(QDir(other.path()).entryList({"*.dmp"}, QDir::Files).isEmpty());
    const MinidumpReader dump(onlyDump());
    const auto streams = dump.streams();
    EXPECT_FALSE(streams.count(kException)); // no crash, no exception
    ASSERT_TRUE(streams.count(kThreadList));
    const auto threads = dump.threads(streams.at(kThreadList));
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_EQ(threads.front().id, static_cast<std::uint32_t>(end.pid));
    EXPECT_GT(threads.front().stack.size, 0u);
}

TEST_F(CrashHandlerTest, RequestedDumpRecordsEveryThreadAndLetsThemRunOn)
{
    const std::string directory = dir();
    const ChildEnd end = runChild([&] {
        crashdump::CrashHandler::instance()->init(directory);
        std::atomic<unsigned> counters[2] = {};
        std::atomic<bool> stop {false};
        std::vector<std::thread> threads;
        for (auto& counter : counters) {
            threads.emplace_back([&counter, &stop] {
                while (!stop.load()) {
                    counter.fetch_add(1);
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            });
        }
        while (counters[0].load() == 0 || counters[1].load() == 0)
            std::this_thread::yield();
        if (!crashdump::CrashHandler::instance()->writeMinidump())
            return 10;
        // Both threads go on after the dump: neither is left stopped.
        const unsigned after[2] = {counters[0].load(), counters[1].load()};
        int result = 11;
        for (int wait = 0; wait < 3000 && result != 0; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (counters[0].load() > after[0] + 5 && counters[1].load() > after[1] + 5)
                result = 0;
        }
        stop = true;
        for (auto& thread : threads)
            thread.join();
        return result;
    });
    EXPECT_EQ(end.exitStatus, 0);
    const MinidumpReader dump(onlyDump());
    const auto streams = dump.streams();
    EXPECT_FALSE(streams.count(kException));
    ASSERT_TRUE(streams.count(kThreadList));
    const auto threads = dump.threads(streams.at(kThreadList));
    ASSERT_EQ(threads.size(), 3u);
    EXPECT_EQ(threads.front().id, static_cast<std::uint32_t>(end.pid));
    for (const auto& thread : threads) {
        EXPECT_EQ(thread.context.size, 1232u);
        EXPECT_GT(thread.stack.size, 0u);
    }
}

TEST_F(CrashHandlerTest, RequestedDumpIntoAMissingDirectoryFails)
{
    const std::string missing = dir() + "/missing";
    const ChildEnd end = runChild([&] {
        crashdump::CrashHandler::instance()->init(missing);
        return crashdump::CrashHandler::instance()->writeMinidump() ? 1 : 0;
    });
    EXPECT_EQ(end.exitStatus, 0);
}
