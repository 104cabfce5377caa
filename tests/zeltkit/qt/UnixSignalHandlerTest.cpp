#include <exception/InvalidValue>
#include <qt/SignalHandler>
#include <qt/UnixSignalHandler>

#include "EventLoop.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

using namespace zelttest;

namespace {

void removeSignalHandlers()
{
    qDeleteAll(QCoreApplication::instance()->findChildren<appkit::UnixSignalHandler*>());
}

} // namespace

TEST(UnixSignalHandler, TermSignalBeforeTheLoopQuitsItWithCodeZero)
{
    QCoreApplication* app = QCoreApplication::instance();
    appkit::installSignalHandler(app);

    // Two deliveries before the loop runs: both bytes wait in the pair, two quits do no harm.
    std::raise(SIGTERM);
    std::raise(SIGTERM);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, app, [] { QCoreApplication::exit(7); });
    guard.start(10000);
    EXPECT_EQ(app->exec(), 0);
    guard.stop();

    // Once the handlers are gone the signals are still caught, and dropped.
    removeSignalHandlers();
    std::raise(SIGTERM);
    std::raise(SIGINT);
    spinEventLoop(20);
    SUCCEED();
}

TEST(UnixSignalHandler, EveryDeliveryGivesOneEmission)
{
    appkit::UnixSignalHandler handler(SIGUSR1);
    QSignalSpy spy(&handler, &appkit::UnixSignalHandler::raised);
    std::raise(SIGUSR1);
    std::raise(SIGUSR1);
    EXPECT_TRUE(spinUntil([&] { return spy.count() >= 2; }));
    spinEventLoop(30);
    EXPECT_EQ(spy.count(), 2);
}

TEST(UnixSignalHandler, ANewHandlerMayFollowADestroyedOne)
{
    {
        appkit::UnixSignalHandler first(SIGUSR1);
    }
    appkit::UnixSignalHandler second(SIGUSR1);
    QSignalSpy spy(&second, &appkit::UnixSignalHandler::raised);
    std::raise(SIGUSR1);
    EXPECT_TRUE(spinUntil([&] { return spy.count() == 1; }));
}

TEST(UnixSignalHandler, SignalsArrivingWhileTheLoopIsBlockedNeverBlockTheProcess)
{
    appkit::UnixSignalHandler handler(SIGUSR2);
    QSignalSpy spy(&handler, &appkit::UnixSignalHandler::raised);
    const int deliveries = 20000; // far more than a socket pair buffers
    for (int i = 0; i < deliveries; ++i)
        std::raise(SIGUSR2);

    int lastCount = -1;
    while (spy.count() != lastCount) {
        lastCount = spy.count();
        spinEventLoop(20);
    }
    EXPECT_GT(spy.count(), 0);
    EXPECT_LE(spy.count(), deliveries);
}

TEST(UnixSignalHandler, RefusesSignalNumbersOutsideItsTable)
{
    for (int signal : {-1, appkit::UnixSignalHandler::max_signal, 64}) {
        SCOPED_TRACE(signal);
        EXPECT_TRUE(expectThrow<exception::InvalidValue>([&] { appkit::UnixSignalHandler handler(signal); }));
    }
}

TEST(UnixSignalHandlerDeathTest, BrokenPreconditionsTerminate)
{
    EXPECT_DEATH(appkit::installSignalHandler(nullptr), "");

    appkit::installSignalHandler(QCoreApplication::instance());
    EXPECT_DEATH(appkit::installSignalHandler(QCoreApplication::instance()), "");
    EXPECT_DEATH(appkit::UnixSignalHandler(SIGTERM), "");
    removeSignalHandlers();
}
