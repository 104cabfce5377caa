#include "FakeClock.h"

#include <log/BurstControl>
#include <log/ChannelFilterFactory>

#include <boost/log/attributes/attribute_set.hpp>
#include <boost/log/attributes/attribute_value_set.hpp>
#include <boost/log/attributes/constant.hpp>
#include <boost/log/utility/setup/filter_parser.hpp>
#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <thread>

using namespace std::chrono_literals;
using appkit::logger::BurstControl;

namespace zelttest {

class ChannelFilterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Delays run on the hand-moved clock: a real one lets a busy machine stretch the moment
        // between two records past the interval.
        FakeClock::set(1000s);
        boost::log::register_filter_factory(
            "Channel", boost::make_shared<appkit::logger::ChannelFilterFactory>("__default", &FakeClock::now));
    }

    static boost::log::filter parse(const std::string& text) { return boost::log::parse_filter(text); }

    static bool passes(const boost::log::filter& filter, const std::optional<std::string>& channel)
    {
        boost::log::attribute_set attributes;
        if (channel)
            attributes["Channel"] = boost::log::attributes::make_constant(*channel);
        boost::log::attribute_value_set values(attributes, {}, {});
        return filter(values);
    }

    static bool passesWithNumericChannel(const boost::log::filter& filter)
    {
        boost::log::attribute_set attributes;
        attributes["Channel"] = boost::log::attributes::make_constant(42);
        boost::log::attribute_value_set values(attributes, {}, {});
        return filter(values);
    }
};

TEST_F(ChannelFilterTest, EqualityInequalityAndPresence)
{
    struct Case
    {
        const char* filter;
        std::optional<std::string> channel;
        bool passes;
    };
    const Case cases[] = {
        {"%Channel% = video", std::string("video"), true},
        {"%Channel% = video", std::string("Video"), false},
        {"%Channel% = video", std::string("video2"), false},
        {"%Channel% = video", std::nullopt, true},
        {"%Channel% != video", std::string("audio"), true},
        {"%Channel% != video", std::string("video"), false},
        {"%Channel% != video", std::nullopt, true},
        {"%Channel%", std::string("video"), true},
        {"%Channel%", std::nullopt, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(passes(parse(c.filter), c.channel), c.passes) << c.filter << " / " << c.channel.value_or("none");

    EXPECT_FALSE(passesWithNumericChannel(parse("%Channel%")));
    EXPECT_TRUE(passesWithNumericChannel(parse("%Channel% = video")));
    EXPECT_TRUE(passesWithNumericChannel(parse("%Channel% delay_s 60")));
}

TEST_F(ChannelFilterTest, DelayLetsOneRecordPerChannelAndInterval)
{
    const auto filter = parse("%Channel% delay_ms 300");
    const auto copy = filter; // the core and the sinks copy filters; copies share one clock
    EXPECT_TRUE(passes(filter, std::string("a")));
    EXPECT_FALSE(passes(filter, std::string("a")));
    EXPECT_FALSE(passes(copy, std::string("a")));
    EXPECT_TRUE(passes(copy, std::string("b")));
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(passes(filter, std::string("__default")));
    EXPECT_TRUE(passes(filter, std::nullopt));
    FakeClock::advance(299ms);
    EXPECT_FALSE(passes(filter, std::string("a")));
    FakeClock::advance(1ms);
    EXPECT_TRUE(passes(filter, std::string("a")));
    EXPECT_FALSE(passes(copy, std::string("a")));
}

TEST_F(ChannelFilterTest, DistinctDelayFiltersKeepTheirOwnState)
{
    const auto longDelay = parse("%Channel% delay_s 60");
    const auto shortDelay = parse("%Channel% delay_ms 1");
    EXPECT_TRUE(passes(longDelay, std::string("a")));
    EXPECT_TRUE(passes(shortDelay, std::string("a")));
    FakeClock::advance(1ms);
    EXPECT_TRUE(passes(shortDelay, std::string("a")));
    EXPECT_FALSE(passes(longDelay, std::string("a")));
}

TEST_F(ChannelFilterTest, DelayOperandIsReadLikeStol)
{
    for (const char* text : {"%Channel% delay_s 0", "%Channel% delay_ms -5"}) {
        const auto filter = parse(text);
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(passes(filter, std::string("a"))) << text;
    }
    const auto trailing = parse("%Channel% delay_ms 30s");
    EXPECT_TRUE(passes(trailing, std::string("a")));
    EXPECT_FALSE(passes(trailing, std::string("a")));
    FakeClock::advance(29ms);
    EXPECT_FALSE(passes(trailing, std::string("a")));
    FakeClock::advance(1ms);
    EXPECT_TRUE(passes(trailing, std::string("a")));
}

TEST_F(ChannelFilterTest, BadRelationsAndOperandsFailWhileParsing)
{
    try {
        parse("%Channel% delay_s abc");
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "stol");
    }
    try {
        parse("%Channel% delay_s 1234567890123456789012345");
        ADD_FAILURE() << "no exception";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "stol");
    }
    // Fits a long but not the nanosecond count: rejected, not wrapped around.
    EXPECT_THROW(parse("%Channel% delay_s 9223372037"), std::out_of_range);
    EXPECT_THROW(parse("%Channel% delay_ms -9223372036855"), std::out_of_range);
    EXPECT_NO_THROW(parse("%Channel% delay_s 9223372036"));
    for (const char* relation : {"starts", "begins_with", "contains"}) {
        try {
            parse(std::string("%Channel% ") + relation + " 5");
            ADD_FAILURE() << "no exception for " << relation;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), std::string("Unsupported filter relation: ") + relation);
        }
    }
}

TEST(BurstControlTest, IntervalCountsFromTheLastPass)
{
    FakeClock::set(1000s);
    BurstControl control(2s, &FakeClock::now);
    EXPECT_TRUE(control.verify("a"));
    FakeClock::advance(1s);
    EXPECT_FALSE(control.verify("a"));
    EXPECT_TRUE(control.verify("b"));
    FakeClock::advance(1s); // exactly the interval after the first pass
    EXPECT_TRUE(control.verify("a"));
    FakeClock::advance(1999ms);
    EXPECT_FALSE(control.verify("a")); // a dropped record does not prolong the interval
    FakeClock::advance(1ms);
    EXPECT_TRUE(control.verify("a"));
    EXPECT_EQ(control.channelCount(), 2u);
}

TEST(BurstControlTest, ConcurrentCallersPassOncePerInterval)
{
    BurstControl control(1h);
    std::atomic<int> passed {0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i)
                passed += control.verify("video") ? 1 : 0;
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(passed.load(), 1);
}

} // namespace zelttest
