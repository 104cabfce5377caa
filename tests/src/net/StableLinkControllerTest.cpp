#include <zeltnet/StableLinkController>

#include "EventLoop.h"
#include "LogCapture.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using appkit::logger::SeverityLevel;
using zelt::net::PeriodicalLinkPolicy;
using zelt::net::StableLinkController;
using zelt::net::StableLinkPolicy;
using zelt::net::StableLinkPolicySettings;
using zelt::net::StableLinkState;

namespace {

using Events = std::vector<std::string>;

const char* stateName(StableLinkState state)
{
    switch (state) {
    case StableLinkState::OFFLINE:
        return "OFFLINE";
    case StableLinkState::DISCONNECTED:
        return "DISCONNECTED";
    case StableLinkState::CONNECTING:
        return "CONNECTING";
    case StableLinkState::CONNECTED:
        return "CONNECTED";
    }
    return "?";
}

/// Everything a controller tells its owner and listeners, in order: published states as
/// "=STATE", commands and notifications by their signal names.
class Recorder
{
public:
    explicit Recorder(StableLinkController& controller)
    {
        QObject::connect(
            controller.linkSignals().get(), &zelt::net::StableLinkSignals::linkStateChanged,
            [this](const StableLinkState& state) { m_events.push_back(std::string("=") + stateName(state)); });
        const std::pair<void (StableLinkController::*)(), const char*> outputs[] = {
            {&StableLinkController::connectLink, "connectLink"},
            {&StableLinkController::disconnectLink, "disconnectLink"},
            {&StableLinkController::abortLink, "abortLink"},
            {&StableLinkController::connecting, "connecting"},
            {&StableLinkController::connected, "connected"},
            {&StableLinkController::disconnected, "disconnected"},
        };
        for (const auto& [signal, name] : outputs) {
            const std::string text = name;
            QObject::connect(&controller, signal, [this, text] { m_events.push_back(text); });
        }
    }

    /// The events since the last call, once at least \a count arrived (or 10 s passed).
    Events take(std::size_t count)
    {
        zelttest::spinUntil([&] { return m_events.size() >= count; }, 10000);
        Events events;
        events.swap(m_events);
        return events;
    }

private:
    Events m_events;
};

std::unique_ptr<StableLinkPolicy> policy(StableLinkPolicy::Tries tries, StableLinkPolicy::Duration delay,
                                         StableLinkPolicy::Timeout connectingTimeout = std::nullopt,
                                         StableLinkPolicy::Timeout respondingTimeout = std::nullopt,
                                         StableLinkPolicy::Action action = StableLinkPolicy::Action::Reconnect)
{
    return std::make_unique<PeriodicalLinkPolicy>(
        StableLinkPolicySettings {tries, delay, connectingTimeout, respondingTimeout, action});
}

} // namespace

// Outside the anonymous namespace: the parameterised fixture derives from a template over them.
enum class Op {
    Online,
    Offline,
    Connected,
    Disconnected,
    Responded,
    Interrupted,
    /// Nothing is done: expected events come from the timer. Without any, the step waits 50 ms
    /// and expects that nothing happened.
    Wait,
    /// linkResponded every 20 ms for 1500 ms.
    KeepResponding
};

struct Step
{
    Op op;
    Events expected;
};

struct Scenario
{
    const char* name;
    std::function<std::unique_ptr<StableLinkPolicy>()> makePolicy;
    std::vector<Step> steps;
    StableLinkState finalState;
    /// The controller's own Info and Error records, "[name]: " prefix included.
    Events log;
};

void PrintTo(const Scenario& scenario, std::ostream* stream)
{
    *stream << scenario.name;
}

namespace {

void perform(StableLinkController& controller, Op op)
{
    switch (op) {
    case Op::Online:
        controller.switchToOnline();
        break;
    case Op::Offline:
        controller.switchToOffline();
        break;
    case Op::Connected:
        emit controller.linkConnected();
        break;
    case Op::Disconnected:
        emit controller.linkDisconnected();
        break;
    case Op::Responded:
        emit controller.linkResponded();
        break;
    case Op::Interrupted:
        emit controller.linkInterrupted();
        break;
    case Op::Wait:
        break;
    case Op::KeepResponding: {
        QElapsedTimer elapsed;
        elapsed.start();
        while (elapsed.elapsed() < 1500) {
            emit controller.linkResponded();
            zelttest::spinEventLoop(20);
        }
        break;
    }
    }
}

const Events attempt {"=CONNECTING", "connecting", "connectLink"};
const Events becameConnected {"=CONNECTED", "connected"};
const Events lost {"=DISCONNECTED", "disconnected"};

Events operator+(Events left, const Events& right)
{
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

const std::string failed = "Connection failed";
const std::string silent = "Connection not responding";
const std::string ended = "Tries to reconnect ended";

std::string retry(long long ms)
{
    return "Trying to reconnect after " + std::to_string(ms) + "ms";
}

/// A long delay or time-out that never expires within a test.
constexpr auto never = 600000ms;

} // namespace

class StableLinkControllerScenario : public ::testing::TestWithParam<Scenario>
{
};

TEST_P(StableLinkControllerScenario, EventsStatesAndLog)
{
    const Scenario& scenario = GetParam();
    zelttest::LogCapture log(SeverityLevel::Info);
    StableLinkController controller(scenario.makePolicy(), nullptr);
    controller.setObjectName(QString::fromLatin1(scenario.name));
    EXPECT_EQ(controller.linkState(), StableLinkState::OFFLINE);
    Recorder recorder(controller);

    for (std::size_t i = 0; i < scenario.steps.size(); ++i) {
        const Step& step = scenario.steps[i];
        SCOPED_TRACE("step " + std::to_string(i));
        perform(controller, step.op);
        if (step.expected.empty())
            zelttest::spinEventLoop(step.op == Op::Wait ? 50 : 0);
        EXPECT_EQ(recorder.take(step.expected.size()), step.expected);
    }
    EXPECT_EQ(controller.linkState(), scenario.finalState);

    Events expectedLog;
    for (const std::string& message : scenario.log)
        expectedLog.push_back("[" + std::string(scenario.name) + "]: " + message);
    EXPECT_EQ(log.messages(), expectedLog);
}

INSTANTIATE_TEST_SUITE_P(
    TransitionTable, StableLinkControllerScenario,
    ::testing::Values(
        Scenario {"ReportsWhileOfflineAreIgnored",
                  [] { return policy(std::nullopt, 10ms); },
                  {{Op::Offline, {}},
                   {Op::Connected, {}},
                   {Op::Interrupted, {}},
                   {Op::Responded, {}},
                   {Op::Disconnected, {}},
                   {Op::Wait, {}}},
                  StableLinkState::OFFLINE,
                  {}},
        Scenario {
            "OnlineTwiceConnectsOnce",
            [] { return policy(std::nullopt, 10ms); },
            {{Op::Online, attempt}, {Op::Online, {}}, {Op::Disconnected, {}}, {Op::Responded, {}}, {Op::Wait, {}}},
            StableLinkState::CONNECTING,
            {}},
        Scenario {"OfflineDuringAnAttemptAborts",
                  [] { return policy(std::nullopt, 10ms, never); },
                  {{Op::Online, attempt}, {Op::Offline, {"abortLink", "=OFFLINE"}}, {Op::Wait, {}}},
                  StableLinkState::OFFLINE,
                  {}},
        Scenario {"OfflineWhileConnectedDisconnectsInOrder",
                  [] { return policy(std::nullopt, 10ms, never, never); },
                  {{Op::Online, attempt},
                   {Op::Connected, becameConnected},
                   {Op::Connected, {}},
                   {Op::Disconnected, {}},
                   {Op::Offline, lost + Events {"disconnectLink"}},
                   {Op::Online, {}},
                   {Op::Offline, {}},
                   {Op::Connected, {}},
                   {Op::Responded, {}},
                   {Op::Interrupted, {}},
                   {Op::Wait, {}},
                   {Op::Disconnected, {"=OFFLINE"}},
                   {Op::Wait, {}}},
                  StableLinkState::OFFLINE,
                  {}},
        Scenario {"FailedAttemptsUseTheTriesThenGiveUp",
                  [] { return policy(2, 10ms); },
                  {{Op::Online, attempt},
                   {Op::Interrupted, attempt},
                   {Op::Interrupted, attempt},
                   {Op::Interrupted, {"=OFFLINE"}},
                   {Op::Wait, {}}},
                  StableLinkState::OFFLINE,
                  {failed, retry(10), failed, retry(10), failed, ended}},
        Scenario {"NoTriesGiveUpAfterTheFirstFailure",
                  [] { return policy(0, 10ms); },
                  {{Op::Online, attempt}, {Op::Interrupted, {"=OFFLINE"}}, {Op::Online, attempt}},
                  StableLinkState::CONNECTING,
                  {failed, ended}},
        Scenario {"OfflineDuringTheDelayCancelsItWithoutCommand",
                  [] { return policy(std::nullopt, never); },
                  {{Op::Online, attempt},
                   {Op::Interrupted, {}},
                   {Op::Connected, {}},
                   {Op::Interrupted, {}},
                   {Op::Responded, {}},
                   {Op::Disconnected, {}},
                   {Op::Online, {}},
                   {Op::Offline, {"=OFFLINE"}},
                   {Op::Wait, {}}},
                  StableLinkState::OFFLINE,
                  {failed, retry(600000)}},
        Scenario {
            "ConnectingTimeoutAbortsAndRetries",
            [] { return policy(1, 10ms, 30ms); },
            {{Op::Online, attempt}, {Op::Wait, Events {"abortLink"} + attempt}, {Op::Wait, {"abortLink", "=OFFLINE"}}},
            StableLinkState::OFFLINE,
            {retry(10), ended}},
        Scenario {"SuccessResetsTheTries",
                  [] { return policy(1, 10ms); },
                  {{Op::Online, attempt},
                   {Op::Interrupted, attempt},
                   {Op::Connected, becameConnected},
                   {Op::Interrupted, lost + attempt},
                   {Op::Interrupted, {"=OFFLINE"}}},
                  StableLinkState::OFFLINE,
                  {failed, retry(10), failed, retry(10), failed, ended}},
        Scenario {"BrokenLinkIsRetried",
                  [] { return policy(std::nullopt, 10ms, never, never); },
                  {{Op::Online, attempt},
                   {Op::Connected, becameConnected},
                   {Op::Interrupted, lost + attempt},
                   {Op::Connected, becameConnected}},
                  StableLinkState::CONNECTED,
                  {failed, retry(10)}},
        Scenario {"SilentLinkIsReconnected",
                  [] { return policy(std::nullopt, 10ms, never, 1000ms); },
                  {{Op::Online, attempt},
                   {Op::Connected, becameConnected},
                   {Op::KeepResponding, {}},
                   {Op::Wait, lost + Events {"abortLink"} + attempt}},
                  StableLinkState::CONNECTING,
                  {silent, retry(10)}},
        Scenario {"SilentLinkIsDisconnected",
                  [] { return policy(std::nullopt, 10ms, never, 30ms, StableLinkPolicy::Action::Disconnect); },
                  {{Op::Online, attempt},
                   {Op::Connected, becameConnected},
                   {Op::Wait, lost + Events {"disconnectLink"}},
                   {Op::Wait, {}},
                   {Op::Disconnected, {"=OFFLINE"}},
                   {Op::Wait, {}}},
                  StableLinkState::OFFLINE,
                  {silent}},
        Scenario {"SilentLinkGoingOfflineDisconnectsOnce",
                  [] { return policy(std::nullopt, 10ms, never, 30ms, StableLinkPolicy::Action::Disconnect); },
                  {{Op::Online, attempt},
                   {Op::Connected, becameConnected},
                   {Op::Wait, lost + Events {"disconnectLink"}},
                   {Op::Offline, {}},
                   {Op::Disconnected, {"=OFFLINE"}}},
                  StableLinkState::OFFLINE,
                  {silent}},
        Scenario {"",
                  [] { return policy(0, 10ms); },
                  {{Op::Online, attempt}, {Op::Interrupted, {"=OFFLINE"}}},
                  StableLinkState::OFFLINE,
                  {failed, ended}},
        // Durations reach the timer clamped: a negative delay retries at once instead of never.
        Scenario {"NegativeDelayRetriesAtOnce",
                  [] { return policy(std::nullopt, -5ms); },
                  {{Op::Online, attempt}, {Op::Interrupted, attempt}, {Op::Offline, {"abortLink", "=OFFLINE"}}},
                  StableLinkState::OFFLINE,
                  {failed, retry(-5)}},
        // 2^32 + 5 ms would wrap to 5 ms in an int.
        Scenario {"HugeDelayDoesNotWrap",
                  [] { return policy(std::nullopt, 4294967301ms); },
                  {{Op::Online, attempt}, {Op::Interrupted, {}}, {Op::Wait, {}}, {Op::Offline, {"=OFFLINE"}}},
                  StableLinkState::OFFLINE,
                  {failed, retry(4294967301)}}),
    [](const ::testing::TestParamInfo<Scenario>& info) {
        return info.param.name[0] ? std::string(info.param.name) : std::string("Unnamed");
    });

TEST(StableLinkController, NewControllerHasPublishedOfflineOnce)
{
    StableLinkController controller(policy(std::nullopt, 10ms), nullptr);
    EXPECT_EQ(controller.linkState(), StableLinkState::OFFLINE);
    // The machine entered "offline" inside the constructor: nothing is left to arrive.
    Recorder recorder(controller);
    zelttest::spinEventLoop(20);
    EXPECT_EQ(recorder.take(0), Events {});
}

TEST(StableLinkController, RespondingWatchdogFiresAboutItsTimeoutAfterTheLastResponse)
{
    zelttest::LogCapture log(SeverityLevel::Error);
    StableLinkController controller(policy(std::nullopt, never, never, 800ms), nullptr);
    controller.switchToOnline();
    emit controller.linkConnected();
    for (int i = 0; i < 5; ++i) {
        zelttest::spinEventLoop(100);
        emit controller.linkResponded();
    }
    EXPECT_EQ(controller.linkState(), StableLinkState::CONNECTED);
    QElapsedTimer sinceLast;
    sinceLast.start();
    ASSERT_TRUE(zelttest::spinUntil([&] { return controller.linkState() != StableLinkState::CONNECTED; }, 10000));
    EXPECT_GE(sinceLast.elapsed(), 700);
    EXPECT_EQ(log.messages(), Events {"[]: Connection not responding"});
}

TEST(StableLinkController, DestructionEmitsNothing)
{
    auto controller = std::make_unique<StableLinkController>(policy(std::nullopt, 10ms, never, never), nullptr);
    controller->switchToOnline();
    emit controller->linkConnected();
    Recorder recorder(*controller);
    controller.reset();
    EXPECT_EQ(recorder.take(0), Events {});
}

TEST(StableLinkController, QueuedReportsFromAnotherThreadAreTaken)
{
    StableLinkController controller(policy(std::nullopt, 10ms), nullptr);
    Recorder recorder(controller);
    QThread owner;
    QObject reporter;
    reporter.moveToThread(&owner);
    QObject::connect(&controller, &StableLinkController::connectLink, &reporter,
                     [&controller] { QMetaObject::invokeMethod(&controller, "linkConnected", Qt::QueuedConnection); });
    owner.start();
    controller.switchToOnline();
    EXPECT_EQ(recorder.take(5), attempt + becameConnected);
    owner.quit();
    owner.wait();
}

TEST(StableLinkController, NewPolicyIsAskedFromTheNextQuestionOn)
{
    zelttest::LogCapture log(SeverityLevel::Info);
    StableLinkController controller(policy(std::nullopt, never), nullptr);
    controller.setPolicy(policy(0, never));
    controller.switchToOnline();
    emit controller.linkInterrupted();
    EXPECT_EQ(controller.linkState(), StableLinkState::OFFLINE);
    EXPECT_EQ(log.messages(), (Events {"[]: " + failed, "[]: " + ended}));
}
