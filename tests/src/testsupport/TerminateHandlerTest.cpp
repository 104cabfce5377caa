// A test program that ends in std::terminate says what ended it and where: the exception's type
// and message and the backtrace of the thread that threw, down to the function that threw. The
// program is run as a child of the test, its test alone, each case throwing on a thread of its own.
#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <new>
#include <stdexcept>
#include <thread>

#include <sys/resource.h>

namespace zelttest {

namespace {

/// What the child's frames are to show of the list the render thread appended to.
class SpyListGone : public std::runtime_error
{
public:
    SpyListGone()
        : std::runtime_error("the list went while the render thread appended to it")
    { }
};

// Not inlined, so that each throws from a frame of its own, as a slot or a helper does.
[[gnu::noinline]] void throwOutOfMemoryOnAWorker()
{
    throw std::bad_alloc();
}

[[gnu::noinline]] void throwSpyListGoneOnAQThread()
{
    throw SpyListGone();
}

/// Qt itself throws here, as the spy's list did in CI: more than a QByteArray may hold.
[[gnu::noinline]] void allocateTooMuchOnAQThread()
{
    const QByteArray tooLarge(std::numeric_limits<int>::max(), 'x');
    std::printf("allocated %d\n", int(tooLarge.size()));
}

/// A thread of Qt's, as the scene graph's render thread is one: Qt catches what leaves run() and
/// terminates from its start function, after the throwing frames are gone.
class ThrowingThread : public QThread
{
public:
    explicit ThrowingThread(void (*body)())
        : m_body(body)
    { }

protected:
    void run() override { m_body(); }

private:
    void (*m_body)();
};

/// One way to end: what the child throws, on which thread, and what its stderr must say.
struct Ending
{
    const char* name;
    const char* type;
    const char* message;
    const char* function;
};

const Ending endings[] {
    {"badAllocOnAStdThread", "std::bad_alloc", "std::bad_alloc", "throwOutOfMemoryOnAWorker"},
    {"customErrorOnAQThread", "zelttest::(anonymous namespace)::SpyListGone",
     "the list went while the render thread appended to it", "throwSpyListGoneOnAQThread"},
    {"badAllocFromQtOnAQThread", "std::bad_alloc", "std::bad_alloc", "allocateTooMuchOnAQThread"},
};

} // namespace

// Run by AnExceptionLeavingAThreadPrintsItsTypeMessageAndBacktrace in a child: throws as the case
// in ZELT_TERMINATE_CASE says.
TEST(TerminateHandler, Child)
{
    if (qEnvironmentVariableIsEmpty("ZELT_TERMINATE_CASE"))
        GTEST_SKIP() << "runs only as the child of AnExceptionLeavingAThreadPrintsItsTypeMessageAndBacktrace";
    // The abort is the case's end, not a crash to keep: no core file.
    const rlimit noCore {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    const QByteArray which = qgetenv("ZELT_TERMINATE_CASE");
    if (which == endings[0].name) {
        std::thread worker(throwOutOfMemoryOnAWorker);
        worker.join();
    } else if (which == endings[1].name || which == endings[2].name) {
        ThrowingThread thread(which == endings[1].name ? throwSpyListGoneOnAQThread : allocateTooMuchOnAQThread);
        thread.start();
        thread.wait();
    }
    FAIL() << "no case " << which.constData();
}

/// The child aborts, and its stderr holds the exception's type and message and a backtrace line
/// that names the function that threw on its own thread, not the main thread's wait for it:
/// thrown by the program or by Qt, on a thread of the standard library's or of Qt's.
TEST(TerminateHandler, AnExceptionLeavingAThreadPrintsItsTypeMessageAndBacktrace)
{
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ZELT_TERMINATE_CASE"), QString::fromLatin1(ending.name));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=TerminateHandler.Child")});
        ASSERT_TRUE(child.waitForFinished(60000));
        const QString err = QString::fromLocal8Bit(child.readAllStandardError());
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("after throwing an instance of '%1'").arg(QLatin1String(ending.type))))
            << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("what(): %1\n").arg(QLatin1String(ending.message))))
            << err.toStdString();
        const QRegularExpression frame(
            QStringLiteral("\\n\\s*#\\d+\\s+0x[0-9a-f]+ [^\\n]*\\b%1\\b").arg(QLatin1String(ending.function)));
        EXPECT_TRUE(frame.match(err).hasMatch()) << err.toStdString();
    }
}

} // namespace zelttest
