#include "EventLoop.h"

#include "core/archive/MultiCollector.h"
#include "core/archive/ThreadedCollector.h"
#include "core/archive/ThreadedPlayer.h"
#include "core/archive/segments/Collector.h"

#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace orvex::archive::core;
using zelttest::spinUntil;

namespace {

/// What the fakes were asked, by whom and on which thread; shared with the test, which outlives them.
struct CallLog
{
    void add(const std::string& call)
    {
        QMutexLocker lock(&mutex);
        calls.push_back(call);
        threads.push_back(QThread::currentThread());
    }
    std::vector<std::string> snapshot()
    {
        QMutexLocker lock(&mutex);
        return calls;
    }
    QThread* threadOf(std::size_t index)
    {
        QMutexLocker lock(&mutex);
        return index < threads.size() ? threads[index] : nullptr;
    }

    QMutex mutex;
    std::vector<std::string> calls;
    std::vector<QThread*> threads;
};

class FakeCollector : public QObjectCollector
{
public:
    FakeCollector(std::string name, std::shared_ptr<CallLog> log)
        : m_name(std::move(name))
        , m_log(std::move(log))
        , m_signals(new CollectorSignals(this))
    { }
    ~FakeCollector() override { m_log->add(m_name + ".deleted"); }

    void collect() override
    {
        m_log->add(m_name + ".collect");
        emit m_signals->collecting(start);
    }
    void stop() override
    {
        m_log->add(m_name + ".stop");
        emit m_signals->stopped(start.addSecs(1));
    }
    CollectorSignalsPin collectorSignals() const override { return m_signals; }

    QDateTime start = QDateTime::fromSecsSinceEpoch(1000, Qt::UTC);

private:
    std::string m_name;
    std::shared_ptr<CallLog> m_log;
    CollectorSignals* m_signals;
};

class FakePlayer : public QObjectPlayer
{
public:
    explicit FakePlayer(std::shared_ptr<CallLog> log)
        : m_log(std::move(log))
        , m_signals(new PlayerSignals(this))
    { }
    ~FakePlayer() override { m_log->add("deleted"); }

    void play() override
    {
        if (holdPlay) {
            entered.release();
            release.acquire();
        }
        m_log->add("play");
        emit m_signals->playing(QDateTime::fromSecsSinceEpoch(10, Qt::UTC));
    }
    void pause() override
    {
        m_log->add("pause");
        emit m_signals->paused(QDateTime::fromSecsSinceEpoch(20, Qt::UTC));
    }
    void stop() override
    {
        m_log->add("stop");
        emit m_signals->stopped(QDateTime::fromSecsSinceEpoch(30, Qt::UTC));
    }
    void seek(const QDateTime& timestamp) override
    {
        m_log->add("seek " + timestamp.toString(Qt::ISODate).toStdString());
    }
    PlayerState state() const override { return PlayerState::PAUSED; }
    PlayerSignalsPin playerSignals() const override { return m_signals; }

    std::atomic<bool> holdPlay {false};
    QSemaphore entered;
    QSemaphore release;

private:
    std::shared_ptr<CallLog> m_log;
    PlayerSignals* m_signals;
};

/// A started worker thread, quit and waited for at the end of the test.
struct Worker
{
    Worker() { thread.start(); }
    ~Worker()
    {
        thread.quit();
        thread.wait(10000);
    }
    QThread thread;
};

} // namespace

TEST(ArchiveMultiCollector, DrivesChildrenInOrderAndPassesTheirSignals)
{
    MultiCollector empty({});
    QSignalSpy emptyCollecting(empty.collectorSignals(), &CollectorSignals::collecting);
    empty.collect();
    empty.stop();
    EXPECT_TRUE(emptyCollecting.isEmpty());

    const auto log = std::make_shared<CallLog>();
    MultiCollector::Collectors children;
    auto first = std::make_unique<FakeCollector>("a", log);
    auto second = std::make_unique<FakeCollector>("b", log);
    second->start = first->start.addSecs(60);
    const QDateTime firstStart = first->start;
    const QDateTime secondStart = second->start;
    children.push_back(std::move(first));
    children.push_back(std::move(second));
    {
        MultiCollector multi(std::move(children));
        QSignalSpy collecting(multi.collectorSignals(), &CollectorSignals::collecting);
        QSignalSpy stopped(multi.collectorSignals(), &CollectorSignals::stopped);
        multi.collect();
        multi.stop();
        ASSERT_EQ(collecting.size(), 2);
        EXPECT_EQ(collecting.at(0).at(0).toDateTime(), firstStart);
        EXPECT_EQ(collecting.at(1).at(0).toDateTime(), secondStart);
        EXPECT_EQ(stopped.size(), 2);
    }
    EXPECT_EQ(log->snapshot(),
              (std::vector<std::string> {"a.collect", "b.collect", "a.stop", "b.stop", "a.deleted", "b.deleted"}));
}

TEST(ArchiveThreadedCollector, RunsTheCollectorOnTheWorkerThread)
{
    const auto log = std::make_shared<CallLog>();
    Worker worker;
    {
        ThreadedCollector threaded(std::make_unique<FakeCollector>("c", log), worker.thread);
        QSignalSpy collecting(threaded.collectorSignals(), &CollectorSignals::collecting);
        threaded.collect();
        ASSERT_TRUE(spinUntil([&] { return collecting.size() == 1; }, 10000));
        EXPECT_EQ(collecting.at(0).at(0).toDateTime(), QDateTime::fromSecsSinceEpoch(1000, Qt::UTC));
        EXPECT_EQ(log->threadOf(0), &worker.thread);
        threaded.stop();
        ASSERT_TRUE(spinUntil([&] { return log->snapshot().size() == 2; }, 10000));
    }
    // While the worker runs, the collector dies there, not on the thread that drops the wrapper.
    ASSERT_EQ(log->snapshot(), (std::vector<std::string> {"c.collect", "c.stop", "c.deleted"}));
    EXPECT_EQ(log->threadOf(2), &worker.thread);
}

TEST(ArchiveThreadedCollector, UnstartedThreadRunsNothingAndDeletesAtOnce)
{
    const auto log = std::make_shared<CallLog>();
    QThread idle;
    {
        ThreadedCollector threaded(std::make_unique<FakeCollector>("c", log), idle);
        threaded.collect();
        zelttest::spinEventLoop(50);
        EXPECT_TRUE(log->snapshot().empty());
        EXPECT_FALSE(idle.isRunning());
    }
    EXPECT_EQ(log->snapshot(), (std::vector<std::string> {"c.deleted"}));
    EXPECT_EQ(log->threadOf(0), QThread::currentThread());
}

TEST(ArchiveThreadedPlayer, StateFollowsTheInnerSignals)
{
    const auto log = std::make_shared<CallLog>();
    auto player = std::make_unique<FakePlayer>(log);
    ThreadedPlayer threaded(std::move(player));
    EXPECT_EQ(threaded.state(), PlayerState::PAUSED);

    std::vector<PlayerState> seenAtSignal;
    QObject::connect(threaded.playerSignals(), &PlayerSignals::playing, &threaded,
                     [&](const QDateTime&) { seenAtSignal.push_back(threaded.state()); });
    QSignalSpy playing(threaded.playerSignals(), &PlayerSignals::playing);
    QSignalSpy stopped(threaded.playerSignals(), &PlayerSignals::stopped);

    QDateTime at = QDateTime::fromSecsSinceEpoch(5, Qt::UTC);
    threaded.seek(at);
    at = at.addSecs(100);
    threaded.play();
    EXPECT_EQ(threaded.state(), PlayerState::PAUSED);
    ASSERT_TRUE(spinUntil([&] { return playing.size() == 1; }, 10000));
    EXPECT_EQ(threaded.state(), PlayerState::PLAYING);
    EXPECT_EQ(seenAtSignal, std::vector<PlayerState> {PlayerState::PLAYING});
    EXPECT_EQ(playing.at(0).at(0).toDateTime(), QDateTime::fromSecsSinceEpoch(10, Qt::UTC));

    threaded.stop();
    ASSERT_TRUE(spinUntil([&] { return stopped.size() == 1; }, 10000));
    EXPECT_EQ(threaded.state(), PlayerState::STOPPED);
    const auto calls = log->snapshot();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0], "seek 1970-01-01T00:00:05Z");
    EXPECT_EQ(calls[1], "play");
    EXPECT_NE(log->threadOf(0), QThread::currentThread());
}

TEST(ArchiveThreadedPlayer, DestructionWaitsForTheRunningOperation)
{
    const auto log = std::make_shared<CallLog>();
    auto player = std::make_unique<FakePlayer>(log);
    FakePlayer* inner = player.get();
    inner->holdPlay = true;
    auto threaded = std::make_unique<ThreadedPlayer>(std::move(player));
    threaded->play();
    threaded->pause();
    ASSERT_TRUE(inner->entered.tryAcquire(1, 10000));

    std::thread releaser([inner] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        inner->release.release();
    });
    threaded.reset();
    releaser.join();
    // The running play finished before the player was deleted; the queued pause went with it or ran.
    const auto calls = log->snapshot();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls.front(), "play");
    EXPECT_EQ(calls.back(), "deleted");
}

TEST(ArchiveCollectorAdapters, CastByInterfaceName)
{
    const auto log = std::make_shared<CallLog>();
    FakeCollector collector("c", log);
    EXPECT_EQ(collector.qt_metacast("Collector"), static_cast<Collector*>(&collector));
    FakePlayer player(log);
    EXPECT_EQ(player.qt_metacast("Player"), static_cast<Player*>(&player));

    struct SegmentCollector : segments::QObjectCollector
    {
        void collect() override { }
        void stop() override { }
    } segmentCollector;
    EXPECT_EQ(segmentCollector.qt_metacast("Collector"), static_cast<segments::Collector*>(&segmentCollector));
}
