#include "ControllerTestSupport.h"

#include <LogCapture.h>

#include <exception/ConversionError>
#include <json/JsonExceptions>

#include <QSignalSpy>

using zelttest::FakeController;
using zelttest::FakeControllerFault;
using Port = FakeController::Port;
using namespace std::chrono_literals;

struct CallError
{
    QString id;
    QString operation;
    int code = 0;
    QString message;
};

class ControllerClientTest : public zelttest::ControllerFixture
{
protected:
    void SetUp() override
    {
        startAgent(1);
        makeClient();
        QObject::connect(client.get(), &oculon::ControllerClient::callError,
                         [this](const QString& id, const QString& operation, int code, const QString& message) {
                             errors.push_back({id, operation, code, message});
                         });
    }

    /// Sends one command through \a send and waits for its answer or its failure.
    std::optional<QJsonObject> run(const std::function<void(const oculon::ControllerClient::Handler&)>& send)
    {
        std::optional<QJsonObject> answer;
        const std::size_t before = errors.size();
        send([&answer](const QJsonObject& object) { answer = object; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer || errors.size() > before; }, 15000));
        return answer;
    }

    std::vector<CallError> errors;
};

TEST_F(ControllerClientTest, EveryCommandGoesToItsRouteWithItsBody)
{
    using C = oculon::ControllerClient;
    using H = const C::Handler&;
    const QString id = deviceId;
    struct Case
    {
        QString command;
        std::function<void(C&, H)> send;
        QJsonObject body;
    };
    const QJsonObject on {{"enabled", "true"}};
    const QJsonObject off {{"enabled", "false"}};
    const std::vector<Case> cases {
        {"get_preferences", [&](C& c, H h) { c.getControllerPreferences(id, h); }, {}},
        {"set_developer_mode", [&](C& c, H h) { c.setDeveloperMode(id, "develop", h); }, {{"mode_name", "develop"}}},
        {"get_developer_mode", [&](C& c, H h) { c.getDeveloperMode(id, h); }, {}},
        {"set_vpn_enabled", [&](C& c, H h) { c.setVpnEnabled(id, true, h); }, on},
        {"get_vpn_enabled", [&](C& c, H h) { c.getVpnEnabled(id, h); }, {}},
        {"set_ssh_enabled", [&](C& c, H h) { c.setSshEnabled(id, false, h); }, off},
        {"get_ssh_enabled", [&](C& c, H h) { c.getSshEnabled(id, h); }, {}},
        {"set_samba_enabled", [&](C& c, H h) { c.setSambaEnabled(id, true, h); }, on},
        {"get_samba_enabled", [&](C& c, H h) { c.getSambaEnabled(id, h); }, {}},
        {"set_camera_web_interface_enabled", [&](C& c, H h) { c.setCameraWebInterfaceEnabled(id, false, h); }, off},
        {"get_camera_web_interface_enabled", [&](C& c, H h) { c.getCameraWebInterfaceEnabled(id, h); }, {}},
        {"set_video_record_enabled", [&](C& c, H h) { c.setVideoRecordEnabled(id, true, h); }, on},
        {"get_video_record_enabled", [&](C& c, H h) { c.getVideoRecordEnabled(id, h); }, {}},
        {"set_port_filtering_enabled", [&](C& c, H h) { c.setPortFilteringEnabled(id, false, h); }, off},
        {"get_port_filtering_enabled", [&](C& c, H h) { c.getPortFilteringEnabled(id, h); }, {}},
        {"controller_update", [&](C& c, H h) { c.upgradeController(id, h); }, {}},
        {"get_services", [&](C& c, H h) { c.getServices(id, h); }, {}},
        {"get_service_version", [&](C& c, H h) { c.getServiceVersion(id, h); }, {}},
        {"start_service", [&](C& c, H h) { c.startService(id, "radar", h); }, {{"service_name", "radar"}}},
        {"stop_service", [&](C& c, H h) { c.stopService(id, "", h); }, {{"service_name", ""}}},
        {"restart_service", [&](C& c, H h) { c.restartService(id, "radar", h); }, {{"service_name", "radar"}}},
        {"get_service_logs", [&](C& c, H h) { c.requestServiceLog(id, "radar", h); }, {{"service_name", "radar"}}},
        {"change_service_version",
         [&](C& c, H h) { c.changeServiceVersion(id, "radar", "team/radar", "", "1.2", h); },
         {{"service_name", "radar"}, {"image", "team/radar"}, {"id", ""}, {"tag", "1.2"}}},
        {"get_docker_images", [&](C& c, H h) { c.getImages(id, h); }, {}},
        {"remove_image", [&](C& c, H h) { c.removeImage(id, "team/radar", "abc", "", h); },
         {{"image", "team/radar"}, {"id", "abc"}, {"tag", ""}}},
        {"get_disk_state", [&](C& c, H h) { c.getDiskState(id, h); }, {}},
        {"get_system_state", [&](C& c, H h) { c.getSystemState(id, h); }, {}},
        {"get_memory_state", [&](C& c, H h) { c.getMemoryState(id, h); }, {}},
        {"get_cpu_load", [&](C& c, H h) { c.getCpuLoad(id, h); }, {}},
        {"info", [&](C& c, H h) { c.getInfo(id, h); }, {}},
        {"get_device_info", [&](C& c, H h) { c.requestDeviceInfo(id, h); }, {}},
        {"reboot", [&](C& c, H h) { c.reboot(id, h); }, {}},
        {"shutdown", [&](C& c, H h) { c.shutdown(id, h); }, {}},
        {"change_admin_password", [&](C& c, H h) { c.changeAdminPassword(id, "s3cret-pw", h); },
         {{"password", "s3cret-pw"}}},
        {"get_network_settings", [&](C& c, H h) { c.getNetworkSettings(id, h); }, {{"interface", "wan"}}},
        {"configure_network",
         [&](C& c, H h) {
             c.configureNetwork(id, {{"interface", "lan"}, {"use_dhcp", "false"}, {"address", "10.0.0.2"}}, h);
         },
         {{"interface", "wan"}, {"use_dhcp", "false"}, {"address", "10.0.0.2"}}},
    };
    agent->setResult("get_system_state", QJsonObject {{"exit_status", "NormalExit"}, {"process_output", "b2s="}});
    zelttest::LogCapture capture;
    for (const Case& c : cases) {
        const auto answer = run([&](const C::Handler& handler) { c.send(*client, handler); });
        ASSERT_TRUE(answer) << c.command.toStdString();
        const QList<QJsonObject> requests = agent->requests(c.command);
        ASSERT_EQ(requests.size(), 1) << c.command.toStdString();
        EXPECT_EQ(requests[0], c.body) << c.command.toStdString();
        EXPECT_EQ(agent->lastHadBody(c.command), !c.body.isEmpty()) << c.command.toStdString();
        if (c.command == "get_system_state")
            EXPECT_EQ(answer->value("process_output"), "b2s=");
    }
    EXPECT_TRUE(errors.empty());

    // The break port carries the cancellation only, without a body.
    bool ended = false;
    client->cancelCurrentOperation(deviceId, [&ended] { ended = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 10000));
    EXPECT_EQ(agent->arrivals("cancel_current_operation", Port::Break), 1);
    EXPECT_EQ(agent->arrivals("cancel_current_operation", Port::Main), 0);
    EXPECT_FALSE(agent->lastHadBody("cancel_current_operation", Port::Break));

    for (const std::string& message : capture.messages())
        EXPECT_EQ(message.find("s3cret-pw"), std::string::npos) << "the admin password in a log line: " << message;
}

TEST_F(ControllerClientTest, FailuresAreReportedByCallErrorOnly)
{
    struct Case
    {
        FakeControllerFault fault;
        int code;
    };
    for (const Case& c : {Case {FakeControllerFault::ErrorStatus, 500}, Case {FakeControllerFault::NonJsonBody, 500},
                          Case {FakeControllerFault::DropConnection, -1}}) {
        agent->setFault("get_services", c.fault);
        errors.clear();
        EXPECT_FALSE(run([&](const auto& handler) { client->getServices(deviceId, handler); }));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].id, deviceId);
        EXPECT_EQ(errors[0].operation, "get_services");
        if (c.code > 0)
            EXPECT_EQ(errors[0].code, c.code);
        EXPECT_FALSE(errors[0].message.isEmpty());
    }
    EXPECT_EQ(errors[0].code, 4) << "a connection dropped mid-answer is a read error";

    // An agent that is not there: refused.
    client->updateClients("gone", {zelttest::loopback::controllers.address(2), 0});
    errors.clear();
    EXPECT_FALSE(run([&](const auto& handler) { client->getInfo("gone", handler); }));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, 2);

    // A device without clients: logged, neither answered nor reported.
    zelttest::LogCapture capture;
    errors.clear();
    client->getInfo("unknown", [](const QJsonObject&) { ADD_FAILURE(); });
    EXPECT_TRUE(capture.contains("Failed to post controller message: "));
    bool handlerRan = false;
    client->cancelCurrentOperation("unknown", [&handlerRan] { handlerRan = true; });
    EXPECT_TRUE(capture.contains("Failed to post cancel operation message: "));
    QTest::qWait(100);
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(handlerRan);
}

TEST_F(ControllerClientTest, EachCommandRunsWithTheTimeoutItWasPostedWith)
{
    // get_services may take as long as it likes (0: no limit); info must answer within 300 ms.
    client->setTimeouts(5000, {{"get_services", 0}, {"info", 300}});
    agent->setFault("get_services", FakeControllerFault::Hold);
    agent->setFault("info", FakeControllerFault::Delay, 1000ms);
    agent->setFault("get_cpu_load", FakeControllerFault::Delay, 1000ms);

    std::optional<QJsonObject> held, info, cpu;
    client->getServices(deviceId, [&held](const QJsonObject& o) { held = o; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return agent->arrivals("get_services") == 1; }, 10000));
    // Behind the held command: each keeps its own limit, whatever was set after it.
    client->getInfo(deviceId, [&info](const QJsonObject& o) { info = o; });
    client->getCpuLoad(deviceId, [&cpu](const QJsonObject& o) { cpu = o; });
    client->setTimeouts(1, {});
    QTest::qWait(1500);
    agent->releaseHeld();
    ASSERT_TRUE(QTest::qWaitFor([&] { return held && cpu && errors.size() == 1; }, 15000));
    EXPECT_EQ(errors[0].operation, "info");
    EXPECT_EQ(errors[0].code, 4);
    EXPECT_FALSE(info);
}

TEST_F(ControllerClientTest, ReaddressingAndRemovalWaitForTheCancellation)
{
    zelttest::FakeControllerOptions options;
    options.address = zelttest::loopback::controllers.address(3);
    options.port = settings.port;
    options.breakPort = settings.breakPort;
    FakeController second(options);
    ASSERT_TRUE(second.start());

    // Ports come from the settings, not from the address given.
    client->updateClients("moved", {agent->address(), 1});
    ASSERT_TRUE(run([&](const auto& handler) { client->getInfo("moved", handler); }));
    client->updateClients("moved", {agent->address(), 2});
    QTest::qWait(100);
    EXPECT_EQ(agent->arrivals("cancel_current_operation", Port::Break), 0) << "same host: nothing";

    client->updateClients("moved", second.settings());
    ASSERT_TRUE(QTest::qWaitFor([&] { return agent->arrivals("cancel_current_operation", Port::Break) == 1; }, 10000));
    ASSERT_TRUE(zelttest::reachesAgent(*client, "moved", second));
    ASSERT_TRUE(run([&](const auto& handler) { client->getInfo("moved", handler); }));
    EXPECT_EQ(second.arrivals("info"), 1);
    EXPECT_EQ(agent->arrivals("info"), 1);

    client->updateDeviceId("moved", "renamed");
    ASSERT_TRUE(run([&](const auto& handler) { client->getInfo("renamed", handler); }));
    EXPECT_EQ(second.arrivals("info"), 2);

    // An unreachable agent is removed after its cancellation failed.
    client->updateClients("lost", {zelttest::loopback::controllers.address(4), 0});
    errors.clear();
    client->removeClients("lost");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.empty(); }, 10000));
    EXPECT_EQ(errors[0].operation, "cancel_current_operation");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !client->hasClients("lost"); }, 10000));
    zelttest::LogCapture capture;
    client->getInfo("lost", [](const QJsonObject&) {});
    EXPECT_TRUE(capture.contains("Failed to post controller message: "));
}

TEST(ControllerClientReaders, CommonAnswerFields)
{
    using C = oculon::ControllerClient;
    EXPECT_EQ(C::getExitCode(QJsonObject {{"exit_code", 3.9}}), 3);
    EXPECT_EQ(C::getExitCode(QJsonObject {{"exit_code", -2.5}}), -2);
    EXPECT_EQ(C::getExitCode(QJsonObject {}), 0);
    EXPECT_EQ(C::getExitCode(QJsonObject {{"exit_code", QJsonValue()}}), 0);
    EXPECT_THROW(C::getExitCode(QJsonObject {{"exit_code", "1"}}), exception::json::UnexpectedType);
    EXPECT_EQ(C::getExitStatus(QJsonObject {{"exit_status", "CrashExit"}}), QProcess::CrashExit);
    EXPECT_THROW(C::getExitStatus(QJsonObject {{"exit_status", 1}}), exception::json::UnexpectedType);
    EXPECT_THROW(C::getExitStatus(QJsonObject {{"exit_status", "crashexit"}}), exception::ConversionError);
    EXPECT_THROW(C::getExitStatus(QJsonObject {}), exception::json::MissingNode);
    EXPECT_EQ(C::getFileContent(QJsonObject {{"file_content", "aGVsbG8="}}), "hello");
    EXPECT_EQ(C::getChecksum(QJsonObject {{"checksum", "AAE="}}), QByteArray("\0\1", 2));
    EXPECT_THROW(C::getChecksum(QJsonObject {}), exception::json::MissingNode);
}
