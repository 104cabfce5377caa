#include <boost/SignalTracker>
#include <boost/signals2>

#include <gtest/gtest.h>

#include <memory>

namespace zelttest {

class Publisher
{
    BOOSTSIGNALS_SIGNAL(Changed, void(int));

public:
    void change(int value) { m_Changed(value); }
};

} // namespace zelttest

TEST(SignalTracker, ConnectionsEndWithTheTracker)
{
    zelttest::Publisher publisher;
    int sum = 0;
    auto tracker = std::make_unique<boostsignals::SignalTracker>();
    const zelttest::Publisher& constPublisher = publisher;
    auto connection = constPublisher.onChanged([&](int v) { sum += v; }, (*tracker)());

    publisher.change(2);
    EXPECT_EQ(sum, 2);
    EXPECT_TRUE(connection.connected());

    tracker.reset();
    publisher.change(5);
    EXPECT_EQ(sum, 2);
    EXPECT_FALSE(connection.connected());
}

TEST(SignalTracker, ResetEndsEarlierConnectionsOnly)
{
    zelttest::Publisher publisher;
    int first = 0;
    int second = 0;
    boostsignals::SignalTracker tracker;
    publisher.onChanged([&](int) { ++first; }, tracker());
    tracker.reset();
    publisher.onChanged([&](int) { ++second; }, tracker());
    publisher.change(1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST(SignalTracker, HelperConnectsInOrderWithoutTracking)
{
    zelttest::Publisher publisher;
    std::string order;
    publisher.ChangedHelper().connect([&](int) { order += 'a'; });
    {
        boostsignals::SignalTracker tracker;
        publisher.onChanged([&](int) { order += 'b'; }, tracker());
        publisher.change(0);
    }
    publisher.change(0);
    EXPECT_EQ(order, "aba");
}
