#include "FakeClock.h"

#include <log/DelayTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using appkit::logger::DelayTimer;

namespace zelttest {

TEST(DelayTimerTest, PassesOncePerInterval)
{
    FakeClock::set(1000s);
    DelayTimer timer(2s, &FakeClock::now);
    EXPECT_TRUE(timer.check());
    FakeClock::advance(1s);
    EXPECT_FALSE(timer.check());
    FakeClock::advance(1s); // exactly one interval after the pass
    EXPECT_TRUE(timer.check());
    EXPECT_FALSE(timer.check());
    FakeClock::advance(1999ms);
    EXPECT_FALSE(timer.check());
    FakeClock::advance(1ms); // failed checks did not prolong the interval
    EXPECT_TRUE(timer.check());
}

TEST(DelayTimerTest, ResetOpensTheGate)
{
    FakeClock::set(1000s);
    DelayTimer timer(2s, &FakeClock::now);
    EXPECT_TRUE(timer.check());
    EXPECT_FALSE(timer.check());
    timer.reset();
    EXPECT_TRUE(timer.check());
    EXPECT_FALSE(timer.check());
}

TEST(DelayTimerTest, ZeroOrNegativeIntervalAlwaysPasses)
{
    FakeClock::set(1000s);
    for (auto delay : {DelayTimer::Duration(0), DelayTimer::Duration(-5s)}) {
        DelayTimer timer(delay, &FakeClock::now);
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(timer.check());
    }
}

TEST(DelayTimerTest, FirstCheckWaitsUntilTheClockHasRunOneInterval)
{
    FakeClock::set(30s);
    DelayTimer timer(60s, &FakeClock::now);
    EXPECT_FALSE(timer.check());
    FakeClock::set(60s);
    EXPECT_TRUE(timer.check());
}

TEST(DelayTimerTest, DefaultTimerOnTheSteadyClock)
{
    DelayTimer timer;
    if (std::chrono::steady_clock::now().time_since_epoch() < 60s)
        GTEST_SKIP() << "steady clock started less than a minute ago";
    EXPECT_TRUE(timer.check());
    EXPECT_FALSE(timer.check());
}

TEST(DelayTimerTest, ConcurrentChecksPassOnce)
{
    DelayTimer timer(1h, [] { return std::chrono::steady_clock::time_point(100h); });
    std::atomic<int> passed {0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i)
                passed += timer.check() ? 1 : 0;
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(passed.load(), 1);
}

} // namespace zelttest
