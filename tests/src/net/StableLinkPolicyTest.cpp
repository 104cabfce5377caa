#include <zeltnet/StableLinkPolicy>

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;
using zelt::net::PeriodicalLinkPolicy;
using zelt::net::StableLinkPolicy;
using zelt::net::StableLinkPolicySettings;

namespace {

StableLinkPolicySettings settings(StableLinkPolicy::Tries tries, StableLinkPolicy::Duration delay)
{
    StableLinkPolicySettings result;
    result.connectingTries = tries;
    result.connectingDelay = delay;
    return result;
}

} // namespace

TEST(PeriodicalLinkPolicy, OffersTheDelayUpToTheLimitUntilReset)
{
    PeriodicalLinkPolicy policy(settings(3, 2000ms));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(policy.offerConnectingDelay(), StableLinkPolicy::Delay(2000ms));
        EXPECT_EQ(policy.offerConnectingDelay(), std::nullopt);
        EXPECT_EQ(policy.offerConnectingDelay(), std::nullopt);
        policy.resetConnectingTries();
    }
}

TEST(PeriodicalLinkPolicy, LimitZeroRefusesAtOnceAndNoLimitNeverRefuses)
{
    PeriodicalLinkPolicy none(settings(0, 10ms));
    EXPECT_EQ(none.offerConnectingDelay(), std::nullopt);

    PeriodicalLinkPolicy unlimited(settings(std::nullopt, 10ms));
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(unlimited.offerConnectingDelay(), StableLinkPolicy::Delay(10ms)) << i;
}

TEST(PeriodicalLinkPolicy, TimeoutsAndActionAreTheSettingsAndCountNoTry)
{
    StableLinkPolicySettings withTimeouts = settings(1, -5ms);
    withTimeouts.connectingTimeout = 0ms;
    withTimeouts.respondingTimeout = 3000ms;
    withTimeouts.notRespondingAction = StableLinkPolicy::Action::Disconnect;
    PeriodicalLinkPolicy policy(withTimeouts);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(policy.offerConnectingTimeout(), StableLinkPolicy::Timeout(0ms));
        EXPECT_EQ(policy.offerRespondingTimeout(), StableLinkPolicy::Timeout(3000ms));
        EXPECT_EQ(policy.offerNotRespondingAction(), StableLinkPolicy::Action::Disconnect);
    }
    // A negative delay passes unchanged, and the single try is still there.
    EXPECT_EQ(policy.offerConnectingDelay(), StableLinkPolicy::Delay(-5ms));
    EXPECT_EQ(policy.offerConnectingDelay(), std::nullopt);

    PeriodicalLinkPolicy without(settings(std::nullopt, 1ms));
    EXPECT_EQ(without.offerConnectingTimeout(), std::nullopt);
    EXPECT_EQ(without.offerRespondingTimeout(), std::nullopt);
    EXPECT_EQ(without.offerNotRespondingAction(), StableLinkPolicy::Action::Reconnect);
}

class StableLinkPolicyYaml : public ::testing::Test
{
protected:
    /// A target whose every field differs from what the tests decode.
    static StableLinkPolicySettings sentinel()
    {
        StableLinkPolicySettings target;
        target.connectingTries = 77;
        target.connectingDelay = 77ms;
        target.connectingTimeout = 77ms;
        target.respondingTimeout = 77ms;
        target.notRespondingAction = StableLinkPolicy::Action::Disconnect;
        return target;
    }
};

TEST_F(StableLinkPolicyYaml, EncodesTheFourKeysInOrderWithNullForNoValue)
{
    StableLinkPolicySettings record;
    record.connectingDelay = 1000ms;
    record.connectingTimeout = 10000ms;
    record.notRespondingAction = StableLinkPolicy::Action::Disconnect;
    EXPECT_EQ(YAML::Dump(YAML::convert<StableLinkPolicySettings>::encode(record)),
              "connecting_tries: ~\nconnecting_delay: 1000\nconnecting_timeout: 10000\nresponding_timeout: ~");
}

TEST_F(StableLinkPolicyYaml, RoundTripKeepsTheFourFieldsAndTheTargetsAction)
{
    const StableLinkPolicySettings records[] = {
        {std::nullopt, 1000ms, 10000ms, 2000ms, StableLinkPolicy::Action::Disconnect},
        {3, 0ms, std::nullopt, std::nullopt, StableLinkPolicy::Action::Disconnect},
        {0, -20ms, -1ms, 0ms, StableLinkPolicy::Action::Disconnect},
        {18446744073709551615u, 9223372036854775807ms, 1ms, 2ms, StableLinkPolicy::Action::Disconnect},
    };
    for (const auto& record : records) {
        SCOPED_TRACE(YAML::Dump(YAML::Node(record)));
        const YAML::Node parsed = YAML::Load(YAML::Dump(YAML::Node(record)));
        StableLinkPolicySettings target = sentinel();
        target.notRespondingAction = StableLinkPolicy::Action::Reconnect;
        ASSERT_TRUE(YAML::convert<StableLinkPolicySettings>::decode(parsed, target));
        EXPECT_EQ(target.connectingTries, record.connectingTries);
        EXPECT_EQ(target.connectingDelay, record.connectingDelay);
        EXPECT_EQ(target.connectingTimeout, record.connectingTimeout);
        EXPECT_EQ(target.respondingTimeout, record.respondingTimeout);
        EXPECT_EQ(target.notRespondingAction, StableLinkPolicy::Action::Reconnect);
    }
}

TEST_F(StableLinkPolicyYaml, NullTriesAndTimeoutsMeanNoLimitAndExtraKeysAreIgnored)
{
    const YAML::Node node = YAML::Load("connecting_tries: ~\n"
                                       "connecting_delay: 250\n"
                                       "connecting_timeout: null\n"
                                       "responding_timeout:\n"
                                       "not_responding_action: 1\n"
                                       "comment: anything");
    StableLinkPolicySettings target = sentinel();
    target.notRespondingAction = StableLinkPolicy::Action::Reconnect;
    YAML::convert<StableLinkPolicySettings>::decode(node, target);
    EXPECT_EQ(target.connectingTries, std::nullopt);
    EXPECT_EQ(target.connectingDelay, 250ms);
    EXPECT_EQ(target.connectingTimeout, std::nullopt);
    EXPECT_EQ(target.respondingTimeout, std::nullopt);
    EXPECT_EQ(target.notRespondingAction, StableLinkPolicy::Action::Reconnect);

    PeriodicalLinkPolicy policy(target);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(policy.offerConnectingDelay(), StableLinkPolicy::Delay(250ms));
}

TEST_F(StableLinkPolicyYaml, MissingKeyThrowsAfterTheEarlierFieldsWereStored)
{
    const YAML::Node node = YAML::Load("connecting_tries: 5\nconnecting_delay: 100\nconnecting_timeout: 200");
    StableLinkPolicySettings target = sentinel();
    EXPECT_THROW(YAML::convert<StableLinkPolicySettings>::decode(node, target), YAML::InvalidNode);
    EXPECT_EQ(target.connectingTries, StableLinkPolicy::Tries(5));
    EXPECT_EQ(target.connectingDelay, 100ms);
    EXPECT_EQ(target.connectingTimeout, StableLinkPolicy::Timeout(200ms));
    EXPECT_EQ(target.respondingTimeout, StableLinkPolicy::Timeout(77ms));
}

TEST_F(StableLinkPolicyYaml, ValuesThatDoNotConvertThrowTypedBadConversionAtTheirPosition)
{
    const struct
    {
        const char* yaml;
        int storedFields; ///< fields stored before the failing key
        int line; ///< zero-based line of the failing value
    } cases[] = {
        {"connecting_tries: many\nconnecting_delay: 1\nconnecting_timeout: 1\nresponding_timeout: 1", 0, 0},
        {"connecting_tries: -1\nconnecting_delay: 1\nconnecting_timeout: 1\nresponding_timeout: 1", 0, 0},
        {"connecting_tries: 1\nconnecting_delay: ~\nconnecting_timeout: 1\nresponding_timeout: 1", 1, 1},
        {"connecting_tries: 1\nconnecting_delay: 1.5\nconnecting_timeout: 1\nresponding_timeout: 1", 1, 1},
        {"connecting_tries: 1\nconnecting_delay: 1\nconnecting_timeout: soon\nresponding_timeout: 1", 2, 2},
        {"connecting_tries: 1\nconnecting_delay: 1\nconnecting_timeout: 1\nresponding_timeout: [1]", 3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yaml);
        StableLinkPolicySettings target = sentinel();
        try {
            YAML::convert<StableLinkPolicySettings>::decode(YAML::Load(c.yaml), target);
            ADD_FAILURE() << "nothing was thrown";
        } catch (const YAML::BadConversion& error) {
            EXPECT_EQ(error.mark.line, c.line);
        }
        EXPECT_EQ(target.connectingTries == StableLinkPolicy::Tries(1), c.storedFields >= 1);
        EXPECT_EQ(target.connectingDelay == 1ms, c.storedFields >= 2);
        EXPECT_EQ(target.connectingTimeout == StableLinkPolicy::Timeout(1ms), c.storedFields >= 3);
        EXPECT_EQ(target.respondingTimeout, StableLinkPolicy::Timeout(77ms));
    }
}

TEST_F(StableLinkPolicyYaml, ScalarInPlaceOfTheMapThrowsBadSubscript)
{
    StableLinkPolicySettings target = sentinel();
    EXPECT_THROW(YAML::convert<StableLinkPolicySettings>::decode(YAML::Load("1000"), target), YAML::BadSubscript);
    EXPECT_EQ(target.connectingDelay, 77ms);
}
