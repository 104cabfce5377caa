#include <crashdump/CrashHandler>

#include "MinidumpWriter.h"

#include <atomic>
#include <climits>
#include <cstring>

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace crashdump {

namespace {

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr std::size_t kSignalCount = sizeof kCrashSignals / sizeof kCrashSignals[0];
constexpr std::size_t kAlternateStackSize = 64 * 1024;

pid_t currentThreadId()
{
    return static_cast<pid_t>(syscall(SYS_gettid));
}

} // namespace

/// The installed hooks: the dumps directory, the handlers that were in place before, and the
/// alternate stack on which a stack overflow of the installing thread can still be dumped.
class ExceptionHandler
{
public:
    using Callback = bool (*)(const MinidumpDescriptor&, void*, bool);

    ExceptionHandler(const std::string& directory, Callback callback, void* context)
        : m_callback(callback)
        , m_context(context)
    {
        const std::size_t length = std::min(directory.size(), sizeof m_directory - 1);
        std::memcpy(m_directory, directory.data(), length);
        m_directory[length] = '\0';
        m_path[0] = '\0';
        detail::prepareMinidumpWriter();

        m_stack.ss_sp = new char[kAlternateStackSize];
        m_stack.ss_size = kAlternateStackSize;
        m_stack.ss_flags = 0;
        m_stackInstalled = sigaltstack(&m_stack, &m_previousStack) == 0;

        s_current.store(this);
        for (std::size_t i = 0; i < kSignalCount; ++i) {
            struct sigaction action{};
            sigemptyset(&action.sa_mask);
            for (int blocked : kCrashSignals)
                sigaddset(&action.sa_mask, blocked);
            action.sa_sigaction = &ExceptionHandler::signalHandler;
            action.sa_flags = SA_SIGINFO | SA_ONSTACK;
            m_hooked[i] = sigaction(kCrashSignals[i], &action, &m_previous[i]) == 0;
        }
    }

    ~ExceptionHandler()
    {
        restorePrevious();
        s_current.store(nullptr);
        if (m_stackInstalled) {
            stack_t current{};
            // Only give the stack up if it is still ours and not in use.
            if (sigaltstack(nullptr, &current) == 0 && current.ss_sp == m_stack.ss_sp && !(current.ss_flags & SS_ONSTACK)) {
                sigaltstack(&m_previousStack, nullptr);
                delete[] static_cast<char*>(m_stack.ss_sp);
            }
        } else {
            delete[] static_cast<char*>(m_stack.ss_sp);
        }
    }

    ExceptionHandler(const ExceptionHandler&) = delete;
    ExceptionHandler& operator=(const ExceptionHandler&) = delete;

    bool writeMinidump()
    {
        ucontext_t context;
        getcontext(&context);
        detail::CrashInfo info;
        info.threadId = currentThreadId();
        info.context = &context;
        return dump(info);
    }

private:
    static void signalHandler(int signal, siginfo_t* info, void* context)
    {
        // One dump per process: a thread that crashes while another one dumps waits for the end
        // that the first crash brings.
        static std::atomic<pid_t> dumpingThread{0};
        pid_t expected = 0;
        const pid_t self = currentThreadId();
        if (!dumpingThread.compare_exchange_strong(expected, self) && expected != self) {
            for (;;)
                pause();
        }

        ExceptionHandler* handler = s_current.load();
        bool handled = false;
        if (handler && expected == 0) {
            detail::CrashInfo crash;
            crash.crashed = true;
            crash.signal = signal;
            crash.code = info->si_code;
            crash.address = reinterpret_cast<std::uint64_t>(info->si_addr);
            crash.threadId = self;
            crash.context = static_cast<const ucontext_t*>(context);
            handled = handler->dump(crash);
        }
        // A handled crash goes to the system's default action; otherwise the handlers that were
        // installed before ours get it.
        if (handled || !handler) {
            for (int crashSignal : kCrashSignals) {
                struct sigaction action{};
                sigemptyset(&action.sa_mask);
                action.sa_handler = SIG_DFL;
                sigaction(crashSignal, &action, nullptr);
            }
        } else {
            handler->restorePrevious();
        }
        // A fault re-occurs when the handler returns; a signal that was sent (abort, kill) does
        // not, so it is sent again, to be delivered once this handler has returned.
        if (info->si_code <= 0 || signal == SIGABRT)
            syscall(SYS_tgkill, getpid(), self, signal);
    }

    bool dump(const detail::CrashInfo& info)
    {
        char id[40];
        detail::makeDumpId(id);
        std::size_t length = detail::appendText(m_path, 0, sizeof m_path, m_directory);
        length = detail::appendText(m_path, length, sizeof m_path, "/");
        length = detail::appendText(m_path, length, sizeof m_path, id);
        detail::appendText(m_path, length, sizeof m_path, ".dmp");
        const bool written = detail::writeMinidumpFile(m_path, info);
        const MinidumpDescriptor descriptor{m_directory, m_path};
        return m_callback ? m_callback(descriptor, m_context, written) : written;
    }

    void restorePrevious()
    {
        for (std::size_t i = 0; i < kSignalCount; ++i) {
            if (m_hooked[i]) {
                sigaction(kCrashSignals[i], &m_previous[i], nullptr);
                m_hooked[i] = false;
            }
        }
    }

    static std::atomic<ExceptionHandler*> s_current;

    Callback m_callback;
    void* m_context;
    char m_directory[PATH_MAX];
    char m_path[PATH_MAX + 64];
    struct sigaction m_previous[kSignalCount];
    bool m_hooked[kSignalCount] = {};
    stack_t m_stack{};
    stack_t m_previousStack{};
    bool m_stackInstalled = false;
};

std::atomic<ExceptionHandler*> ExceptionHandler::s_current{nullptr};

class CrashHandlerPrivate
{
public:
    std::unique_ptr<ExceptionHandler> handler;
    /// Read in signal context, so lock-free.
    std::atomic<bool> reportCrashToSystem{false};
};

bool DumpCallback(const MinidumpDescriptor& md, void* context, bool success)
{
    (void)md;
    // A crash without a dump is never reported as handled: it then reaches the handlers installed
    // before ours and the system, so it is not lost without trace. After a dump it goes on only
    // when the handler is asked to report crashes to the system as well.
    const auto* handler = static_cast<const CrashHandlerPrivate*>(context);
    return success && !(handler && handler->reportCrashToSystem.load());
}

CrashHandler::CrashHandler()
    : m_impl(std::make_unique<CrashHandlerPrivate>())
{
}

CrashHandler::~CrashHandler() = default;

CrashHandler* CrashHandler::instance()
{
    static CrashHandler handler;
    return &handler;
}

void CrashHandler::init(const std::string& reportPath)
{
    if (!m_impl->handler)
        m_impl->handler = std::make_unique<ExceptionHandler>(reportPath, &DumpCallback, m_impl.get());
}

void CrashHandler::setReportCrashesToSystem(bool report)
{
    m_impl->reportCrashToSystem = report;
}

bool CrashHandler::writeMinidump()
{
    return m_impl->handler && m_impl->handler->writeMinidump();
}

} // namespace crashdump
