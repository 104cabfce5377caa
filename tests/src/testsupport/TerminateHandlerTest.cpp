// A test program that ends in std::terminate says what ended it and where: the exception's type
// and message and the backtrace of the thread that threw, down to the function that threw. The
// program is run as a child of the test, its test alone, each case throwing on a thread of its own.
// Where it was thrown is the throw of that very exception: one that reached the thread without a
// throw there (a future's, a kept exception_ptr's, a bare throw; after another exception of its
// type was thrown and caught there) is never taken for the last throw of its type.
#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <exception>
#include <future>
#include <limits>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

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

/// Thrown on the thread that ends, and caught there, before the exception that ends it: the
/// exception of the same type that a record of the last throw of a type would name.
[[gnu::noinline]] void throwAndCatchADecoy()
{
    try {
        throw SpyListGone();
    } catch (const SpyListGone&) { }
}

[[gnu::noinline]] void throwTheFatalOne()
{
    throw SpyListGone();
}

[[gnu::noinline]] std::exception_ptr thrownAndKept()
{
    try {
        throwTheFatalOne();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

/// The shapes in which the exception that ends a thread reaches it.
void plainThrow()
{
    throwAndCatchADecoy();
    throwTheFatalOne();
}

void futureGet()
{
    // Thrown on the future's own thread, which is gone when the result is asked for.
    std::future<void> result = std::async(std::launch::async, throwTheFatalOne);
    result.wait();
    throwAndCatchADecoy();
    result.get();
}

void rethrowKept()
{
    const std::exception_ptr kept = thrownAndKept();
    throwAndCatchADecoy();
    std::rethrow_exception(kept);
}

void bareRethrow()
{
    try {
        throwTheFatalOne();
    } catch (...) {
        throwAndCatchADecoy();
        throw;
    }
}

void madeNotThrown()
{
    throwAndCatchADecoy();
    std::rethrow_exception(std::make_exception_ptr(SpyListGone()));
}

/// More exceptions kept alive at once than the handler keeps records of.
std::vector<std::exception_ptr> manyKept()
{
    std::vector<std::exception_ptr> kept;
    for (int i = 0; i < 300; ++i)
        kept.push_back(thrownAndKept());
    return kept;
}

void thrownWhileManyAreKept()
{
    const std::vector<std::exception_ptr> kept = manyKept();
    throwAndCatchADecoy();
    throwTheFatalOne();
}

void thrownAfterManyWereKept()
{
    manyKept();
    throwAndCatchADecoy();
    throwTheFatalOne();
}

/// A shape: how the fatal exception comes, what the handler is to say of where it was thrown, and
/// the function there (none where no throw made it).
struct Shape
{
    const char* name;
    void (*body)();
    const char* where;
    const char* thrower;
};

const Shape shapes[] {
    {"plainThrow", plainThrow, "where it was thrown, on this thread:", "throwTheFatalOne"},
    {"futureGet", futureGet, "not thrown on this thread: it came here as a std::exception_ptr", "throwTheFatalOne"},
    {"rethrowException", rethrowKept, "where it was thrown, on this thread:", "throwTheFatalOne"},
    {"bareRethrow", bareRethrow, "where it was thrown, on this thread:", "throwTheFatalOne"},
    {"makeExceptionPtr", madeNotThrown, "where it was thrown is not known: no throw of this very exception", nullptr},
    // Past the records' limit: said to be unknown, never another's; the records come back as the
    // kept exceptions go.
    {"whileManyAreKept", thrownWhileManyAreKept, "where it was thrown is not known: no throw of this very exception",
     nullptr},
    {"afterManyWereKept", thrownAfterManyWereKept, "where it was thrown, on this thread:", "throwTheFatalOne"},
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
    for (const Shape& shape : shapes) {
        if (which == shape.name) {
            std::thread ending(shape.body);
            ending.join();
        }
    }
    FAIL() << "no case " << which.constData();
}

/// The child aborts, and its stderr holds the exception's type and message and a backtrace line
/// that names the function that threw on its own thread, not the main thread's wait for it:
/// thrown by the program or by Qt, on a thread of the standard library's or of Qt's.
namespace {

/// The child's stderr once it ended in \a endingCase, and whether it crashed.
QString endIn(const char* endingCase, bool* crashed)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ZELT_TERMINATE_CASE"), QString::fromLatin1(endingCase));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=TerminateHandler.Child")});
    *crashed = child.waitForFinished(60000) && child.exitStatus() == QProcess::CrashExit;
    return QString::fromLocal8Bit(child.readAllStandardError());
}

/// A backtrace line naming \a function.
QRegularExpression frameOf(const char* function)
{
    return QRegularExpression(
        QStringLiteral("\\n\\s*#\\d+\\s+0x[0-9a-f]+ [^\\n]*\\b%1\\b").arg(QLatin1String(function)));
}

} // namespace

TEST(TerminateHandler, AnExceptionLeavingAThreadPrintsItsTypeMessageAndBacktrace)
{
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        bool crashed = false;
        const QString err = endIn(ending.name, &crashed);
        EXPECT_TRUE(crashed) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("after throwing an instance of '%1'").arg(QLatin1String(ending.type))))
            << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("what(): %1\n").arg(QLatin1String(ending.message))))
            << err.toStdString();
        EXPECT_TRUE(frameOf(ending.function).match(err).hasMatch()) << err.toStdString();
    }
}

/// Where it was thrown is the throw of the very exception that ended the thread, on whichever
/// thread that was, or said to be unknown; never the later throw of another exception of its
/// type on the ending thread, caught there before the end.
TEST(TerminateHandler, WhereItWasThrownIsTheThrowOfThatVeryException)
{
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        bool crashed = false;
        const QString err = endIn(shape.name, &crashed);
        EXPECT_TRUE(crashed) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("after throwing an instance of 'zelttest::(anonymous "
                                                "namespace)::SpyListGone'")))
            << err.toStdString();
        // What the handler says of the throw: from its heading to the backtrace of the thread
        // that called terminate.
        const int from = err.indexOf(QLatin1String(shape.where));
        const int to = err.indexOf(QLatin1String("backtrace of the thread that called it:"));
        if (from < 0 || to < from) {
            ADD_FAILURE() << "no \"" << shape.where << "\": " << err.toStdString();
            continue;
        }
        const QString where = QLatin1Char('\n') + err.mid(from, to - from);
        EXPECT_FALSE(frameOf("throwAndCatchADecoy").match(where).hasMatch()) << err.toStdString();
        if (shape.thrower)
            EXPECT_TRUE(frameOf(shape.thrower).match(where).hasMatch()) << err.toStdString();
        else
            EXPECT_EQ(where.count(QLatin1Char('\n')), 2) << "no frames: " << err.toStdString();
    }
}

} // namespace zelttest
