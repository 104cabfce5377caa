#pragma once

#include "frontend/controller/ControllerClient.h"

#include <FakeController.h>
#include <LoopbackBlocks.h>

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace zelttest {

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
