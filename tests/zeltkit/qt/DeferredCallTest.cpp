#include <exception/InvalidValue>
#include <qt/DeferredCall>

#include "EventLoop.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace zelttest;

TEST(DeferredCall, BurstOfRequestsGivesOneCallAfterTheLast)
{
    int calls = 0;
    QElapsedTimer sinceLast;
    qint64 delay = -1;
    qt::DeferredCall call([&] { ++calls; delay = sinceLast.elapsed(); }, 100);
    for (int i = 0; i < 3; ++i) {
        call.startTimer();
        sinceLast.start();
        spinEventLoop(10);
    }
    ASSERT_TRUE(spinUntil([&] { return calls == 1; }));
    EXPECT_GE(delay, 90);
    spinEventLoop(250);
    EXPECT_EQ(calls, 1);

    // Armed again after the call.
    call.startTimer();
    EXPECT_TRUE(spinUntil([&] { return calls == 2; }));
}

TEST(DeferredCall, ZeroIntervalCallsOnTheNextPass)
{
    int calls = 0;
    qt::DeferredCall call([&] { ++calls; }, 0);
    call.startTimer();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(spinUntil([&] { return calls == 1; }));
    spinEventLoop(30);
    EXPECT_EQ(calls, 1);
}

TEST(DeferredCall, RequestFromInsideTheCallIsCancelled)
{
    int calls = 0;
    std::unique_ptr<qt::DeferredCall> call;
    call = std::make_unique<qt::DeferredCall>(
        [&] {
            ++calls;
            call->startTimer();
        },
        20);
    call->startTimer();
    ASSERT_TRUE(spinUntil([&] { return calls == 1; }));
    spinEventLoop(120);
    EXPECT_EQ(calls, 1);
}

TEST(DeferredCall, DestroyedWhilePendingNeverCalls)
{
    int calls = 0;
    auto call = std::make_unique<qt::DeferredCall>([&] { ++calls; }, 20);
    call->startTimer();
    call.reset();
    spinEventLoop(80);
    EXPECT_EQ(calls, 0);
}

TEST(DeferredCall, EmptyFunctionIsRefusedAndThrowingOneIsContained)
{
    EXPECT_TRUE(expectThrow<exception::InvalidValue>([] { qt::DeferredCall call(std::function<void()>(), 10); }));

    int calls = 0;
    qt::DeferredCall call(
        [&] {
            ++calls;
            throw std::runtime_error("boom");
        },
        0);
    call.startTimer();
    EXPECT_TRUE(spinUntil([&] { return calls == 1; }));
    spinEventLoop(30);
    EXPECT_EQ(calls, 1); // the timer stopped despite the exception
}

TEST(DeferredCall, RequestFromAnotherThreadThroughAQueuedCall)
{
    int calls = 0;
    qt::DeferredCall call([&] { ++calls; }, 10);
    QThread* worker = QThread::create([&] { QMetaObject::invokeMethod(&call, "startTimer", Qt::QueuedConnection); });
    worker->start();
    worker->wait();
    delete worker;
    EXPECT_TRUE(spinUntil([&] { return calls == 1; }));
}
