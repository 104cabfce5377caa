#include <zeltnet/StableLinkStateMachine>

#include "EventLoop.h"
#include "LogCapture.h"

#include <QFinalState>
#include <QState>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using appkit::logger::SeverityLevel;
using zelt::net::StableLinkStateMachine;

namespace {

using Lines = std::vector<std::string>;

std::string entered(const char* name)
{
    return std::string("StableLinkStateMachine entered ") + name;
}

std::string exited(const char* name)
{
    return std::string("StableLinkStateMachine exited  ") + name;
}

} // namespace

class StableLinkStateMachineTest : public ::testing::Test
{
protected:
    void start()
    {
        m_machine.start();
        ASSERT_TRUE(zelttest::spinUntil([this] { return m_machine.configuration().contains(m_machine.offline()); }));
    }

    /// Trace records since the last call; the machine's steps are synchronous, so nothing waits.
    Lines takeTrace()
    {
        const Lines lines = m_log.messages(SeverityLevel::Trace);
        m_log.clear();
        return lines;
    }

    zelttest::LogCapture m_log;
    StableLinkStateMachine m_machine {nullptr};
};

TEST_F(StableLinkStateMachineTest, TreeAndInitialStates)
{
    EXPECT_EQ(m_machine.initialState(), m_machine.offline());
    EXPECT_EQ(m_machine.online()->initialState(), m_machine.connecting());
    EXPECT_EQ(m_machine.connected()->initialState(), m_machine.responding());
    EXPECT_EQ(m_machine.onlineFinal()->parentState(), m_machine.online());
    for (QState* state :
         {m_machine.connecting(), m_machine.connected(), m_machine.disconnecting(), m_machine.delayConnecting(),
          m_machine.reconnecting(), m_machine.aborting(), m_machine.connectionFailed()})
        EXPECT_EQ(state->parentState(), m_machine.online());
    EXPECT_EQ(m_machine.responding()->parentState(), m_machine.connected());
    EXPECT_EQ(m_machine.notResponding()->parentState(), m_machine.connected());
    EXPECT_FALSE(m_machine.isRunning());
}

TEST_F(StableLinkStateMachineTest, StartedMachineRestsInOfflineAndSwitchesItselfOnlyToOnline)
{
    start();
    EXPECT_EQ(takeTrace(), Lines {entered("offline")});

    m_machine.switchToOffline();
    m_machine.switchToReconnecting();
    zelttest::spinEventLoop(20);
    EXPECT_EQ(takeTrace(), Lines {});

    m_machine.switchToOnline();
    EXPECT_EQ(takeTrace(), (Lines {exited("offline"), entered("online"), entered("connecting")}));
    EXPECT_TRUE(m_machine.configuration().contains(m_machine.connecting()));

    // Nothing inside "online" reacts to a switch that no transition was added for.
    m_machine.switchToOnline();
    m_machine.switchToOffline();
    m_machine.switchToReconnecting();
    zelttest::spinEventLoop(20);
    EXPECT_EQ(takeTrace(), Lines {});
}

TEST_F(StableLinkStateMachineTest, EnteringOnlineFinalLeadsBackToOffline)
{
    m_machine.addSwitchToOfflineTransition(m_machine.connecting(), m_machine.onlineFinal());
    start();
    m_machine.switchToOnline();
    takeTrace();

    m_machine.switchToOffline();
    EXPECT_EQ(takeTrace(),
              (Lines {exited("connecting"), entered("onlineFinal"), exited("onlineFinal"), exited("online"),
                      entered("offline")}));
    EXPECT_TRUE(m_machine.configuration().contains(m_machine.offline()));
}

TEST_F(StableLinkStateMachineTest, RespondingIsNotTraced)
{
    m_machine.addSwitchToReconnectingTransition(m_machine.connecting(), m_machine.connected());
    m_machine.addSwitchToReconnectingTransition(m_machine.responding(), m_machine.notResponding());
    m_machine.addSwitchToOfflineTransition(m_machine.notResponding(), m_machine.responding());
    start();
    m_machine.switchToOnline();
    takeTrace();

    m_machine.switchToReconnecting();
    EXPECT_EQ(takeTrace(), (Lines {exited("connecting"), entered("connected")}));
    EXPECT_TRUE(m_machine.configuration().contains(m_machine.responding()));

    m_machine.switchToReconnecting();
    EXPECT_EQ(takeTrace(), Lines {entered("notResponding")});
    m_machine.switchToOffline();
    EXPECT_EQ(takeTrace(), Lines {exited("notResponding")});
}

TEST_F(StableLinkStateMachineTest, TraceComesBeforeTheOwnersHandlers)
{
    std::vector<std::string> seen;
    QObject::connect(m_machine.connecting(), &QState::entered, [&] {
        const Lines trace = m_log.messages(SeverityLevel::Trace);
        seen.push_back(trace.empty() ? std::string() : trace.back());
    });
    start();
    m_machine.switchToOnline();
    EXPECT_EQ(seen, Lines {entered("connecting")});
}

TEST_F(StableLinkStateMachineTest, SwitchDuringAStepActsAfterIt)
{
    m_machine.addSwitchToOfflineTransition(m_machine.connecting(), m_machine.onlineFinal());
    // The owner's action on entering "connecting" asks to leave it again at once.
    QObject::connect(m_machine.connecting(), &QState::entered, &m_machine, &StableLinkStateMachine::switchToOffline);
    start();
    takeTrace();
    m_machine.switchToOnline();
    EXPECT_EQ(takeTrace(),
              (Lines {exited("offline"), entered("online"), entered("connecting"), exited("connecting"),
                      entered("onlineFinal"), exited("onlineFinal"), exited("online"), entered("offline")}));
}
