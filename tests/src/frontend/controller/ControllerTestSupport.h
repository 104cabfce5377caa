#pragma once

#include "frontend/controller/ControllerClient.h"

#include <FakeController.h>
#include <LoopbackBlocks.h>

#include <QDeadlineTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace zelttest {

/// Whether the commands to \a id reach \a agent within ten seconds. After a change of host the
/// clients move only once the client has the answer to the cancellation at the old one, which
/// comes as late as a loaded machine lets it; its arrival at the old agent says nothing of it.
/// Probes with "get_cpu_load", which no check counts, one at a time: each ends with its answer
/// or its error (a probe still queued when the clients move is cancelled).
inline bool reachesAgent(oculon::ControllerClient& client, const QString& id, FakeController& agent)
{
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        const int before = agent.arrivals("get_cpu_load");
        auto ended = std::make_shared<bool>(false);
        QObject probe;
        QObject::connect(&client, &oculon::ControllerClient::callError, &probe,
                         [ended, id](const QString& failed, const QString& operation) {
                             if (failed == id && operation == "get_cpu_load")
                                 *ended = true;
                         });
        client.getCpuLoad(id, [ended](const QJsonObject&) { *ended = true; });
        if (!QTest::qWaitFor([&] { return *ended; }, int(deadline.remainingTime())))
            return false;
        if (agent.arrivals("get_cpu_load") > before)
            return true;
    }
    return false;
}

/// One fake agent on the \a index-th address of the controllers block and a client whose ports
/// are the agent's.
class ControllerFixture : public ::testing::Test
{
protected:
    void startAgent(int index, FakeControllerOptions options = FakeControllerOptions())
    {
        options.address = loopback::controllers.address(index);
        agent = std::make_unique<FakeController>(options);
        ASSERT_TRUE(agent->start());
        settings.port = agent->port();
        settings.breakPort = agent->breakPort();
    }

    void makeClient()
    {
        client = std::make_unique<oculon::ControllerClient>(settings, nullptr);
        client->updateClients(deviceId, agent->settings());
    }

    std::unique_ptr<FakeController> agent;
    oculon::ControllerSettings settings;
    std::unique_ptr<oculon::ControllerClient> client;
    const QString deviceId = QStringLiteral("dev-1");
};

} // namespace zelttest
