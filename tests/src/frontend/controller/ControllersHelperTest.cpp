#include "frontend/controller/ControllersHelper.h"

#include <FakeController.h>
#include <FakeDevice.h>
#include <LogCapture.h>
#include <LoopbackBlocks.h>

#include <core/ControllerCommandsNames.h>
#include <core/devices/DeviceManager.h>
#include <frontend/backend/BackendClient.h>
#include <frontend/devices/DeviceHelper.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using zelttest::FakeController;
using zelttest::FakeControllerFault;
using zelttest::FakePartFault;
using zelttest::LogCapture;
using Severity = appkit::logger::SeverityLevel;
using namespace std::chrono_literals;

/// The helper's private members, for the cases that need no agent.
class ControllersHelperProbe
{
public:
    static bool check(ControllersHelper& helper, const QJsonObject& reply, QString& text)
    {
        return helper.checkForErrors(reply, text);
    }
    static void callError(ControllersHelper& helper, const QString& id, const QString& operation, int code,
                          const QString& text)
    {
        helper.handleCallError(id, operation, code, text);
    }
    static bool dataTimerActive(ControllersHelper& helper) { return helper.m_requestDataTimer.isActive(); }
    static bool versionsTimerActive(ControllersHelper& helper) { return helper.m_requestVersionsTimer.isActive(); }
    static QString currentId(ControllersHelper& helper) { return helper.m_currentId; }
    static int requestType(ControllersHelper& helper) { return helper.m_dataRequestType; }
    static QTimer& dataTimer(ControllersHelper& helper) { return helper.m_requestDataTimer; }
};

namespace {

QString base64(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

/// A successful process result whose standard output is \a output.
QJsonObject result(const QByteArray& output)
{
    return QJsonObject {{"exit_status", "NormalExit"}, {"exit_code", 0}, {"process_output", base64(output)}};
}

QJsonObject failed(const QByteArray& errorOutput)
{
    return QJsonObject {{"exit_status", "NormalExit"}, {"exit_code", 1}, {"error_output", base64(errorOutput)}};
}

/// The reads the development tab polls at each tick, besides the versions.
QStringList developmentReads()
{
    return {"get_developer_mode",
            "get_vpn_enabled",
            "get_ssh_enabled",
            "get_samba_enabled",
            "get_camera_web_interface_enabled",
            "get_video_record_enabled",
            "get_port_filtering_enabled"};
}

} // namespace

/// One success or error of the helper.
struct Outcome
{
    QString id;
    QString category;
    QString operation;
    QString message; ///< empty for a success
    bool ok = false;
};

class ControllersHelperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        zelttest::FakeControllerOptions options;
        options.address = zelttest::loopback::controllersHelper.address(0);
        agent = std::make_unique<FakeController>(options);
        ASSERT_TRUE(agent->start());
        settings.port = agent->port();
        settings.breakPort = agent->breakPort();
        settings.uploadFilePartSize = 400;
        settings.downloadFilePartSize = 400;
        client = std::make_unique<oculon::ControllerClient>(settings, nullptr);
        client->setTransferTimings(5000ms, 20ms);
        client->updateClients(id, agent->settings());
        provider.addController(id, "Radar 1");
        helper = std::make_unique<ControllersHelper>(client.get(), &provider, nullptr);
        QObject::connect(helper.get(), &ControllersHelper::success,
                         [this](const QString& id, const QString& category, const QString& operation) {
                             outcomes.push_back({id, category, operation, QString(), true});
                         });
        QObject::connect(
            helper.get(), &ControllersHelper::error,
            [this](const QString& id, const QString& category, const QString& operation, const QString& message) {
                outcomes.push_back({id, category, operation, message, false});
            });
    }

    void TearDown() override
    {
        helper.reset();
        client.reset();
        agent.reset();
    }

    /// A second agent on the next address with the same ports, for the device "dev-2".
    void startSecondAgent()
    {
        zelttest::FakeControllerOptions options;
        options.address = zelttest::loopback::controllersHelper.address(1);
        options.port = agent->port();
        options.breakPort = agent->breakPort();
        second = std::make_unique<FakeController>(options);
        ASSERT_TRUE(second->start());
        client->updateClients(id2, second->settings());
        provider.addController(id2, "Radar 2");
    }

    /// Waits for the log line that ends a read of \a command (success or failure).
    bool waitLogged(const QString& command)
    {
        const std::string name = ControllersHelper::getCommandName(command).toStdString();
        return QTest::qWaitFor(
            [&] { return capture.contains("'" + name + "' on device") || capture.contains("execute '" + name + "'"); },
            15000);
    }

    bool waitOutcomes(std::size_t count)
    {
        return QTest::qWaitFor([&] { return outcomes.size() >= count; }, 15000);
    }

    oculon::ControllerObject record(const QString& deviceId = QString()) const
    {
        return provider.controller(deviceId.isEmpty() ? id : deviceId);
    }

    std::vector<std::string> warnings() const { return capture.messages(Severity::Warning); }

    const QString id = QStringLiteral("dev-1");
    const QString id2 = QStringLiteral("dev-2");
    std::unique_ptr<FakeController> agent;
    std::unique_ptr<FakeController> second;
    oculon::ControllerSettings settings;
    std::unique_ptr<oculon::ControllerClient> client;
    oculon::ControllerObjectsProvider provider;
    std::unique_ptr<ControllersHelper> helper;
    std::vector<Outcome> outcomes;
    LogCapture capture;
};

// ---- names, check and call errors ---------------------------------------------------------------

TEST_F(ControllersHelperTest, DisplayNamesAndTheirLookup)
{
    EXPECT_EQ(ControllersHelper::getCommandName("reboot"), "Reboot");
    EXPECT_EQ(ControllersHelper::getCommandName("get_service_version"), "Get services versions");
    EXPECT_EQ(ControllersHelper::getCommandName("get_service_logs_part"), "Get service log part");
    EXPECT_EQ(ControllersHelper::getOutputTag(), "process_output");
    const std::size_t before = orvexcontroller::commandNames.size();
    EXPECT_EQ(ControllersHelper::getCommandName("no_such_command"), "");
    EXPECT_EQ(orvexcontroller::commandNames.size(), before + 1);
    EXPECT_EQ(ControllersHelper::getCommandName("no_such_command"), "");
    EXPECT_EQ(orvexcontroller::commandNames.size(), before + 1);
    orvexcontroller::commandNames.erase("no_such_command");

    EXPECT_FALSE(ControllersHelperProbe::dataTimerActive(*helper));
    EXPECT_FALSE(ControllersHelperProbe::versionsTimerActive(*helper));
    EXPECT_EQ(ControllersHelperProbe::currentId(*helper), "");
    EXPECT_EQ(ControllersHelperProbe::requestType(*helper), 0);
}

TEST_F(ControllersHelperTest, CheckForErrorsTable)
{
    const QString out = base64("out %2");
    const QString err = base64(QByteArray("bad\0tail", 8));
    struct Case
    {
        QJsonObject reply;
        bool failed;
        QString text; ///< expected text; "" when not used
    };
    const std::vector<Case> cases {
        {{{"exit_status", "NormalExit"}, {"exit_code", 0}, {"error_output", err}}, false, ""},
        {{{"exit_status", "NormalExit"}, {"exit_code", 0.9}}, false, ""},
        {{{"exit_status", "NormalExit"}, {"exit_code", -0.9}}, false, ""},
        {{{"exit_status", "NormalExit"}, {"exit_code", 1.5}, {"error_output", err}},
         true,
         "Command execution crashed: bad"},
        {{{"exit_status", "CrashExit"}, {"exit_code", 0}}, true, "Command execution crashed: "},
        {{{"exit_status", "CrashExit"}}, true, "Command execution crashed: "},
        {{{"exit_status", "CrashExit"}, {"exit_code", QJsonValue()}, {"error_output", base64("x")}},
         true,
         "Command execution crashed: x"},
        {{{"exit_status", "NormalExit"}, {"error_type", "FailedToStart"}, {"process_output", out}},
         true,
         "Error code: Unavailable\nError type: 0\nStandard output: out %2\nError output: "},
        {{{"exit_status", "NormalExit"}, {"error_type", "Timedout"}, {"error_output", err}},
         true,
         "Error code: Unavailable\nError type: 2\nStandard output: \nError output: bad"},
        {{{"exit_status", "NormalExit"}},
         true,
         "Error code: Unavailable\nError type: Unavailable\nStandard output: \nError output: "},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        QString text;
        EXPECT_EQ(ControllersHelperProbe::check(*helper, cases[i].reply, text), cases[i].failed) << i;
        if (!cases[i].text.isEmpty()) {
            EXPECT_EQ(text, cases[i].text) << i;
        }
    }
    // Replies that cannot be read throw the kit's exceptions.
    for (const QJsonObject& reply :
         {QJsonObject {{"exit_code", 0}}, QJsonObject {{"exit_status", "Fine"}},
          QJsonObject {{"exit_status", "NormalExit"}, {"exit_code", "0"}},
          QJsonObject {{"exit_status", "NormalExit"}, {"exit_code", QJsonValue()}}, QJsonObject {{"exit_status", 0}},
          QJsonObject {{"exit_status", "NormalExit"}, {"exit_code", 0}, {"error_output", 5}}}) {
        QString text;
        EXPECT_THROW(ControllersHelperProbe::check(*helper, reply, text), std::exception)
            << QJsonDocument(reply).toJson().toStdString();
    }
}

TEST_F(ControllersHelperTest, CallErrorsAreReportedByCategoryOrNotAtAll)
{
    QSignalSpy preferencesFailed(helper.get(), &ControllersHelper::getPreferencesFailed);
    for (const char* silent : {"get_disk_state", "info", "cancel_current_operation", "get_services",
                               "get_service_version", "cancel_image_loading", "Reboot", "unknown_command"}) {
        ControllersHelperProbe::callError(*helper, id, silent, 500, "boom");
    }
    EXPECT_TRUE(outcomes.empty());
    EXPECT_EQ(orvexcontroller::commandNames.count("unknown_command"), 0u);
    EXPECT_EQ(orvexcontroller::commandNames.count("Reboot"), 0u);

    ControllersHelperProbe::callError(*helper, id, "reboot", 500, "");
    ControllersHelperProbe::callError(*helper, id, "reboot", 4, "read %1 failed");
    ControllersHelperProbe::callError(*helper, id, "get_vpn_enabled", 2, "");
    ControllersHelperProbe::callError(*helper, id, "get_service_logs_part", 2, "");
    ControllersHelperProbe::callError(*helper, id, "get_preferences", 2, "refused");
    ASSERT_EQ(outcomes.size(), 4u);
    EXPECT_EQ(outcomes[0].category, "status");
    EXPECT_EQ(outcomes[0].operation, "Reboot");
    EXPECT_EQ(outcomes[0].message, "Request 'reboot' failed with a code: 500");
    EXPECT_EQ(outcomes[1].message, "Request 'reboot' failed with a code: 4 (read %1 failed)");
    EXPECT_EQ(outcomes[2].category, "");
    EXPECT_EQ(outcomes[2].operation, "Get vpn enabled");
    EXPECT_EQ(outcomes[3].category, "services");
    EXPECT_EQ(outcomes[3].operation, "Get service log part");
    ASSERT_EQ(preferencesFailed.size(), 1);
    EXPECT_EQ(preferencesFailed[0][1].toString(), "Request 'get_preferences' failed with a code: 2 (refused)");
    EXPECT_TRUE(capture.messages().empty()) << "call errors write no log line";

    // The real thing: an agent answering 500.
    agent->setFault("shutdown", FakeControllerFault::ErrorStatus);
    helper->shutdown(id);
    ASSERT_TRUE(waitOutcomes(5));
    EXPECT_EQ(outcomes[4].category, "status");
    EXPECT_TRUE(outcomes[4].message.startsWith("Request 'shutdown' failed with a code: 500"))
        << outcomes[4].message.toStdString();
}

// ---- action form -------------------------------------------------------------------------------

TEST_F(ControllersHelperTest, ActionsSignalTheirOutcomeAndLogIt)
{
    agent->setResult("shutdown", failed("disk busy"));
    agent->setResult("start_service", QJsonObject {{"exit_status", "NormalExit"}}); // no exit code: failed
    agent->setResult("restart_service", QJsonObject {{"exit_code", 0}}); // unreadable
    helper->reboot(id);
    ASSERT_TRUE(waitOutcomes(1));
    helper->shutdown(id);
    ASSERT_TRUE(waitOutcomes(2));
    helper->stopService(id, "radar");
    ASSERT_TRUE(waitOutcomes(3));
    helper->startService(id, "radar");
    ASSERT_TRUE(waitOutcomes(4));
    helper->restartService(id, "");
    ASSERT_TRUE(waitOutcomes(5));

    EXPECT_TRUE(outcomes[0].ok);
    EXPECT_EQ(outcomes[0].id, id);
    EXPECT_EQ(outcomes[0].category, "status");
    EXPECT_EQ(outcomes[0].operation, "Reboot");
    EXPECT_FALSE(outcomes[1].ok);
    EXPECT_EQ(outcomes[1].operation, "Shutdown");
    EXPECT_EQ(outcomes[1].message, "Command execution crashed: disk busy");
    EXPECT_TRUE(outcomes[2].ok);
    EXPECT_EQ(outcomes[2].category, "services");
    EXPECT_EQ(outcomes[2].operation, "Stop service");
    EXPECT_FALSE(outcomes[3].ok);
    EXPECT_TRUE(outcomes[3].message.startsWith("Error code: Unavailable"));
    EXPECT_FALSE(outcomes[4].ok);
    EXPECT_EQ(outcomes[4].operation, "Restart service");
    EXPECT_TRUE(outcomes[4].message.startsWith("Exception occurred: ")) << outcomes[4].message.toStdString();
    EXPECT_EQ(agent->requests("restart_service")[0], (QJsonObject {{"service_name", ""}}));

    EXPECT_TRUE(capture.contains("'Reboot' on device 'dev-1' operation completed"));
    EXPECT_TRUE(capture.contains(
        "Failed to execute 'Shutdown' on device 'dev-1' operation:\nCommand execution crashed: disk busy"));
    const auto records = capture.records();
    const auto debug = std::find_if(records.begin(), records.end(),
                                    [](const auto& r) { return r.message.find("'Reboot'") != std::string::npos; });
    ASSERT_NE(debug, records.end());
    EXPECT_EQ(debug->severity, Severity::Debug);
    EXPECT_EQ(debug->function, "logSuccess");
    EXPECT_EQ(debug->channel, "__default");
}

TEST_F(ControllersHelperTest, AdminPasswordGoesIntoTheBodyOnly)
{
    helper->changeAdminPassword(id, "S3cret%1pw");
    ASSERT_TRUE(waitOutcomes(1));
    agent->setResult("change_admin_password", failed("weak"));
    helper->changeAdminPassword(id, "S3cret%1pw");
    ASSERT_TRUE(waitOutcomes(2));
    EXPECT_TRUE(outcomes[0].ok);
    EXPECT_EQ(outcomes[0].operation, "Change admin password");
    EXPECT_FALSE(outcomes[1].ok);
    EXPECT_EQ(agent->requests("change_admin_password")[0], (QJsonObject {{"password", "S3cret%1pw"}}));
    for (const std::string& message : capture.messages())
        EXPECT_EQ(message.find("S3cret"), std::string::npos) << message;
    for (const Outcome& o : outcomes)
        EXPECT_FALSE(o.message.contains("S3cret"));
}

TEST_F(ControllersHelperTest, UpgradeAndVersionChangeAskForTheChangedControllersVersions)
{
    startSecondAgent();
    helper->setPollingInterval(60000);
    helper->startNetworkDataRequest(id2); // polls dev-2, versions pending
    ASSERT_TRUE(QTest::qWaitFor([&] { return second->arrivals("get_service_version") == 1; }, 15000));

    helper->upgradeController(id);
    ASSERT_TRUE(waitOutcomes(1));
    EXPECT_EQ(outcomes[0].operation, "Upgrade controller");
    ASSERT_TRUE(QTest::qWaitFor([&] { return agent->arrivals("get_service_version") == 1; }, 15000));

    agent->setResult("change_service_version", failed("no such image"));
    helper->changeServiceVersion(id, "radar", "team/radar:abc:1.2");
    ASSERT_TRUE(waitOutcomes(2));
    EXPECT_FALSE(outcomes[1].ok);
    QTest::qWait(300);
    EXPECT_EQ(agent->arrivals("get_service_version"), 1) << "a failed change asks for nothing";
    EXPECT_EQ(second->arrivals("get_service_version"), 1);
}

// ---- development switches ------------------------------------------------------------------------

TEST_F(ControllersHelperTest, SwitchSetsStoreWhatWasSentOnSuccessOnly)
{
    helper->setVpnEnabled(id, true);
    ASSERT_TRUE(waitOutcomes(1));
    EXPECT_TRUE(record().development.vpn);
    EXPECT_EQ(outcomes[0].category, "development");
    EXPECT_EQ(outcomes[0].operation, "Set vpn enabled");
    EXPECT_EQ(agent->requests("set_vpn_enabled")[0], (QJsonObject {{"enabled", "true"}}));

    agent->setResult("set_port_filtering_enabled", failed("no"));
    helper->setPortFilteringEnabled(id, false);
    ASSERT_TRUE(waitOutcomes(2));
    EXPECT_FALSE(outcomes[1].ok);
    EXPECT_TRUE(record().development.portFiltering);
    EXPECT_EQ(agent->requests("set_port_filtering_enabled")[0], (QJsonObject {{"enabled", "false"}}));

    helper->setDeveloperMode(id, "");
    ASSERT_TRUE(waitOutcomes(3));
    EXPECT_EQ(agent->requests("set_developer_mode")[0], (QJsonObject {{"mode_name", ""}}));
    EXPECT_EQ(outcomes[2].operation, "Set developer mode");

    // The record goes while the command is under way: a failure, nothing stored.
    agent->setFault("set_ssh_enabled", FakeControllerFault::Hold);
    helper->setSshEnabled(id, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return agent->arrivals("set_ssh_enabled") == 1; }, 15000));
    provider.removeController(id);
    agent->releaseHeld();
    ASSERT_TRUE(waitOutcomes(4));
    EXPECT_FALSE(outcomes[3].ok);
    EXPECT_TRUE(outcomes[3].message.startsWith("Exception occurred: "));
    EXPECT_TRUE(outcomes[3].message.contains("Controller not found, uid: \"dev-1\""));
}

TEST_F(ControllersHelperTest, SwitchAndModeQueriesReadTheOutputAlone)
{
    struct Case
    {
        QJsonObject reply;
        bool on;
    };
    const std::vector<Case> flags {
        {result("true\n"), true},
        {result("  true \r\n"), true},
        {result(QByteArray("true\0garbage", 12)), true},
        {QJsonObject(), false}, // replaced below
        {result("True"), false},
        {result("TRUE"), false},
        {result("1"), false},
        {result("yes"), false},
        {result("true\ntrue"), false},
        {QJsonObject {{"exit_status", "NormalExit"}}, false},
        {QJsonObject {{"process_output", QJsonValue()}}, false},
    };
    for (std::size_t i = 0; i < flags.size(); ++i) {
        QJsonObject reply = flags[i].reply;
        bool on = flags[i].on;
        if (i == 3) { // a failed command whose output says "true": stored, no signal
            reply = failed("x");
            reply["process_output"] = base64("true");
            on = true;
        }
        provider.setSambaEnabled(id, !on);
        agent->setResult("get_samba_enabled", reply);
        capture.clear();
        helper->getSambaEnabled(id);
        ASSERT_TRUE(waitLogged("get_samba_enabled")) << i;
        EXPECT_EQ(record().development.samba, on) << i;
        EXPECT_TRUE(capture.contains("'Get samba enabled' on device 'dev-1' operation completed")) << i;
    }

    agent->setResult("get_developer_mode", result("  unstable\r\n"));
    helper->getDeveloperMode(id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return record().developerMode == "unstable"; }, 15000));

    // Unreadable output: logged, nothing stored.
    capture.clear();
    agent->setResult("get_video_record_enabled", QJsonObject {{"process_output", 5}});
    provider.setVideoRecordEnabled(id, true);
    helper->getVideoRecordEnabled(id);
    ASSERT_TRUE(waitLogged("get_video_record_enabled"));
    EXPECT_TRUE(record().development.videoRecord);
    EXPECT_TRUE(capture.contains(
        "Failed to execute 'Get video record enabled' on device 'dev-1' operation:\nException occurred: "));
    EXPECT_TRUE(outcomes.empty());
}

// ---- preferences ---------------------------------------------------------------------------------

TEST_F(ControllersHelperTest, PreferencesSetTimeoutsAndMode)
{
    QSignalSpy received(helper.get(), &ControllersHelper::preferencesReceived);
    QSignalSpy failedSpy(helper.get(), &ControllersHelper::getPreferencesFailed);
    // Every command but reboot must answer within 300 ms; reboot may take a minute; the first of
    // two rows of a command counts.
    agent->setResult("get_preferences",
                     QJsonObject {{"default_process_timeout", 300},
                                  {"specific_process_timeouts",
                                   QJsonArray {QJsonObject {{"first", "reboot"}, {"second", 60000}},
                                               QJsonObject {{"first", "reboot"}, {"second", 1}}}},
                                  {"developer_mode", "unstable"}});
    helper->getControllerPreferences(id);
    ASSERT_TRUE(received.wait(15000));
    EXPECT_EQ(received[0][0].toString(), id);
    EXPECT_EQ(record().developerMode, "unstable");

    agent->setFault("shutdown", FakeControllerFault::Hold);
    agent->setFault("reboot", FakeControllerFault::Hold);
    helper->shutdown(id);
    ASSERT_TRUE(waitOutcomes(1));
    EXPECT_EQ(outcomes[0].operation, "Shutdown");
    EXPECT_TRUE(outcomes[0].message.startsWith("Request 'shutdown' failed with a code: "));
    agent->releaseHeld();
    helper->reboot(id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return agent->arrivals("reboot") == 1; }, 15000));
    QTest::qWait(1000);
    EXPECT_EQ(outcomes.size(), 1u) << "reboot keeps its own, longer time-out";
    agent->releaseHeld();
    ASSERT_TRUE(waitOutcomes(2));
    EXPECT_TRUE(outcomes[1].ok);
    EXPECT_EQ(outcomes[1].operation, "Reboot");

    // No mode: "stable".
    agent->setResult("get_preferences",
                     QJsonObject {{"default_process_timeout", 0},
                                  {"specific_process_timeouts", QJsonArray()},
                                  {"developer_mode", QJsonValue()}});
    helper->getControllerPreferences(id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == 2; }, 15000));
    EXPECT_EQ(record().developerMode, "stable");

    // Unusable replies and a failed call: getPreferencesFailed, never error.
    const std::size_t before = outcomes.size();
    agent->setResult("get_preferences", QJsonObject {{"specific_process_timeouts", QJsonArray()}});
    helper->getControllerPreferences(id);
    ASSERT_TRUE(failedSpy.wait(15000));
    EXPECT_TRUE(failedSpy[0][1].toString().startsWith("Exception occurred: "));
    agent->setResult("get_preferences",
                     QJsonObject {{"default_process_timeout", 0},
                                  {"specific_process_timeouts", QJsonArray {QJsonObject {{"first", 1}}}}});
    helper->getControllerPreferences(id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return failedSpy.size() == 2; }, 15000));
    agent->setFault("get_preferences", FakeControllerFault::ErrorStatus);
    helper->getControllerPreferences(id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return failedSpy.size() == 3; }, 15000));
    EXPECT_TRUE(failedSpy[2][1].toString().startsWith("Request 'get_preferences' failed with a code: 500"));
    EXPECT_EQ(outcomes.size(), before);
    EXPECT_EQ(received.size(), 2);
}

TEST_F(ControllersHelperTest, PreferencesForARemovedRecordApplyTheTimeoutsAndFail)
{
    QSignalSpy failedSpy(helper.get(), &ControllersHelper::getPreferencesFailed);
    agent->setResult("get_preferences",
                     QJsonObject {{"default_process_timeout", 300}, {"specific_process_timeouts", QJsonArray()}});
    provider.removeController(id);
    helper->getControllerPreferences(id);
    ASSERT_TRUE(failedSpy.wait(15000));
    EXPECT_TRUE(failedSpy[0][1].toString().contains("Controller not found"));
    agent->setFault("reboot", FakeControllerFault::Hold);
    helper->reboot(id);
    ASSERT_TRUE(waitOutcomes(1));
    EXPECT_FALSE(outcomes[0].ok) << "the 300 ms limit was applied";
    agent->releaseHeld();
}

// ---- services, versions and images ---------------------------------------------------------------

TEST_F(ControllersHelperTest, ServiceListParser)
{
    using S = QList<oculon::ControllerObject::ServiceInfo>;
    const S previous {{"old", "", "", ""}};
    struct Case
    {
        QByteArray output;
        std::optional<S> stored; ///< nullopt: dropped, the previous list stays
        QString badLine;
    };
    const std::vector<Case> cases {
        {"a:1:up:ok\nb:2:down:failed\n", S {{"a", "1", "up", "ok"}, {"b", "2", "down", "failed"}}, ""},
        {"a:1:up:ok:extra", S {{"a", "1", "up", "ok"}}, ""},
        {"name:::", S {{"name", "", "", ""}}, ""},
        {"a:1:up:ok\r\n", S {{"a", "1", "up", "ok\r"}}, ""},
        {"\n\na:1:up:ok\n\n", S {{"a", "1", "up", "ok"}}, ""},
        {"", S {}, ""},
        {QByteArray("a:1:up:ok\0b:2", 13), S {{"a", "1", "up", "ok"}}, ""},
        {"a:1:up:ok\nb:2:down\nc:3:up:ok", std::nullopt, "b:2:down"},
        {"a:1:up:ok\n   \nc:3:up:ok", std::nullopt, "   "},
        {"a:1:up:ok\r\n\r\nc:3:up:ok", std::nullopt, "\r"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        provider.setServices(id, previous);
        agent->setResult("get_services", result(cases[i].output));
        capture.clear();
        helper->getServices(id);
        ASSERT_TRUE(waitLogged("get_services")) << i;
        const S stored = record().services;
        const S expected = cases[i].stored.value_or(previous);
        ASSERT_EQ(stored.size(), expected.size()) << i;
        for (int k = 0; k < stored.size(); ++k) {
            EXPECT_EQ(stored[k].name, expected[k].name) << i;
            EXPECT_EQ(stored[k].id, expected[k].id) << i;
            EXPECT_EQ(stored[k].state, expected[k].state) << i;
            EXPECT_EQ(stored[k].status, expected[k].status) << i;
        }
        if (!cases[i].stored) {
            EXPECT_TRUE(capture.contains(
                ("Failed to execute 'Get services' on device 'dev-1' operation:\n Incorrect response format: "
                 + cases[i].badLine)
                    .toStdString()))
                << i;
            EXPECT_FALSE(capture.contains("'Get services' on device 'dev-1' operation completed")) << i;
        }
    }

    // No output at all, a failed check, an output of the wrong type: logged, the list stays.
    for (const QJsonObject& reply :
         {QJsonObject {{"exit_status", "NormalExit"}, {"exit_code", 0}}, failed("x"),
          QJsonObject {{"exit_status", "NormalExit"}, {"exit_code", 0}, {"process_output", 1}},
          QJsonObject {{"exit_code", 0}}}) {
        provider.setServices(id, previous);
        agent->setResult("get_services", reply);
        capture.clear();
        helper->getServices(id);
        ASSERT_TRUE(waitLogged("get_services"));
        EXPECT_EQ(record().services.size(), 1);
        EXPECT_EQ(warnings().size(), 1u);
    }
    EXPECT_TRUE(outcomes.empty());
}

TEST_F(ControllersHelperTest, VersionsParserAndTheVersionsTimer)
{
    helper->setPollingInterval(60000);
    agent->setResult("get_service_version", failed("x"));
    helper->startNetworkDataRequest(id);
    ASSERT_TRUE(waitLogged("get_service_version"));
    EXPECT_TRUE(ControllersHelperProbe::versionsTimerActive(*helper)) << "a failed reply keeps asking";

    struct Case
    {
        QByteArray output;
        QVariantMap stored;
    };
    const std::vector<Case> cases {
        {"radar:1.2\ntracker:2.0\n", {{"radar", "1.2"}, {"tracker", "2.0"}}},
        {"radar:1.2:extra", {{"radar", "1.2"}}},
        {"radar:1.2\r\n", {{"radar", "1.2\r"}}},
        {"radar:1\nradar:2", {{"radar", "2"}}},
        {"", {}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        agent->setResult("get_service_version", result(cases[i].output));
        capture.clear();
        helper->getServiceVersion(id);
        ASSERT_TRUE(waitLogged("get_service_version")) << i;
        EXPECT_EQ(record().serviceVersions, cases[i].stored) << i;
        EXPECT_FALSE(ControllersHelperProbe::versionsTimerActive(*helper)) << i;
    }
    provider.setServiceVersions(id, {{"keep", "1"}});
    agent->setResult("get_service_version", result("radar:1\ntracker\n"));
    capture.clear();
    helper->getServiceVersion(id);
    ASSERT_TRUE(waitLogged("get_service_version"));
    EXPECT_TRUE(capture.contains(" Incorrect response format: tracker"));
    EXPECT_EQ(record().serviceVersions, (QVariantMap {{"keep", "1"}}));
}

TEST_F(ControllersHelperTest, ImageListParser)
{
    using I = QList<oculon::ControllerObject::ImageInfo>;
    const I previous {{"old", "", "", ""}};
    struct Case
    {
        QByteArray output;
        std::optional<I> stored;
    };
    const std::vector<Case> cases {
        {"team/radar|abc|1.2|2023-04-05 10:11:12 +0000 UTC\n", I {{"team/radar", "abc", "1.2", "230405"}}},
        {"r|i|t|2023-04-05 10:11:12 +0000 UTC|more", I {{"r", "i", "t", "230405"}}},
        {"||t|2023-04-05 10:11:12 +0000 UTC", I {{"", "", "t", "230405"}}},
        {"r|i|t| 2023-04-05 10:11:12 +0000", I {{"r", "i", "t", ""}}},
        {"r|i|t|2023-04-05 10:11:12", I {{"r", "i", "t", ""}}},
        {"r|i|t|2023-04-05  10:11:12 +0000 UTC", I {{"r", "i", "t", ""}}},
        {"r|i|t|2023-13-05 10:11:12 +0000 UTC", I {{"r", "i", "t", ""}}},
        {"r|i|t|05-04-2023 10:11:12 +0000 UTC", I {{"r", "i", "t", ""}}},
        {"\n\n", I {}},
        {"", I {}},
        {"a|b|c|2023-04-05 1 2 3\nr|i|t\n", std::nullopt},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        provider.setImages(id, previous);
        agent->setResult("get_docker_images", result(cases[i].output));
        capture.clear();
        helper->getImages(id);
        ASSERT_TRUE(waitLogged("get_docker_images")) << i;
        const I stored = record().images;
        const I expected = cases[i].stored.value_or(previous);
        ASSERT_EQ(stored.size(), expected.size()) << i;
        for (int k = 0; k < stored.size(); ++k) {
            EXPECT_EQ(stored[k].repository, expected[k].repository) << i;
            EXPECT_EQ(stored[k].id, expected[k].id) << i;
            EXPECT_EQ(stored[k].tag, expected[k].tag) << i;
            EXPECT_EQ(stored[k].timestamp, expected[k].timestamp) << i;
        }
        if (!cases[i].stored) {
            EXPECT_TRUE(capture.contains("operation:\nIncorrect response format: r|i|t")) << i;
        }
    }
}

TEST_F(ControllersHelperTest, ImageDescriptionsResolveAgainstTheRecord)
{
    provider.setImages(id, {{"registry:5000/team/radar", "abc", "1.2", ""}});
    helper->removeImage(id, "registry:5000/team/radar:abc:1.2");
    ASSERT_TRUE(waitOutcomes(1));
    EXPECT_TRUE(outcomes[0].ok);
    EXPECT_EQ(outcomes[0].operation, "Remove image");
    EXPECT_EQ(agent->requests("remove_image")[0],
              (QJsonObject {{"image", "registry:5000/team/radar"}, {"id", "abc"}, {"tag", "1.2"}}));
    EXPECT_TRUE(capture.contains("'Remove image: registry:5000/team/radar:1.2"));

    // Not in the record: split at ":", the first three parts sent.
    helper->changeServiceVersion(id, "radar", "team/radar:def:2.0:x");
    ASSERT_TRUE(waitOutcomes(2));
    EXPECT_EQ(agent->requests("change_service_version")[0],
              (QJsonObject {{"service_name", "radar"}, {"image", "team/radar"}, {"id", "def"}, {"tag", "2.0"}}));
    EXPECT_EQ(outcomes[1].operation, "Change service version");
    // Asked for the changed controller's versions.
    ASSERT_TRUE(QTest::qWaitFor([&] { return agent->arrivals("get_service_version") == 1; }, 15000));

    // Too few parts: refused without sending.
    helper->removeImage(id, "team/radar:abc");
    helper->changeServiceVersion(id, "radar", "");
    ASSERT_EQ(outcomes.size(), 4u);
    EXPECT_EQ(outcomes[2].message, "Incorrect image description: team/radar:abc");
    EXPECT_EQ(outcomes[2].category, "services");
    EXPECT_EQ(outcomes[3].message, "Incorrect image description: ");
    EXPECT_EQ(outcomes[3].operation, "Change service version");
    QTest::qWait(200);
    EXPECT_EQ(agent->arrivals("remove_image"), 1);
    EXPECT_EQ(agent->arrivals("change_service_version"), 1);
}

// ---- system state --------------------------------------------------------------------------------

TEST_F(ControllersHelperTest, DiskAndMemoryLayouts)
{
    using D = oculon::ControllerObject::DiskInfo;
    struct DiskCase
    {
        QByteArray output;
        std::optional<D> stored;
    };
    const D previous {"p", "p", "p", "p"};
    const std::vector<DiskCase> disks {
        {"Size Used Avail Use%\n50G 20G 30G 40%\n", D {"50G", "20G", "30G", "40%"}},
        {"h\n   50G    20G 30G 40% /dev/sda1 extra\n", D {"50G", "20G", "30G", "40%"}},
        {"\n\nh\n\n50G 20G 30G 40%", D {"50G", "20G", "30G", "40%"}},
        {"h\r\n50G 20G 30G 40%\r\n", D {"50G", "20G", "30G", "40%\r"}},
        {"h\n \n50G 20G 30G 40%", std::nullopt}, // a line of blanks counts as a line
        {"h\n50G\t20G 30G 40%", std::nullopt},
        {"h\n50G 20G 30G", std::nullopt},
        {"only a header", std::nullopt},
        {"", std::nullopt},
    };
    for (std::size_t i = 0; i < disks.size(); ++i) {
        provider.setDiskState(id, previous);
        agent->setResult("get_disk_state", result(disks[i].output));
        capture.clear();
        helper->getDiskState(id);
        ASSERT_TRUE(waitLogged("get_disk_state")) << i;
        const D stored = record().diskState;
        const D expected = disks[i].stored.value_or(previous);
        EXPECT_EQ(QStringList({stored.size, stored.used, stored.available, stored.percent}),
                  QStringList({expected.size, expected.used, expected.available, expected.percent}))
            << i;
        if (!disks[i].stored) {
            EXPECT_TRUE(capture.contains("operation:\nIncorrect response format: " + disks[i].output.toStdString()))
                << i;
        }
    }

    const QByteArray memory = "        total used free shared buff/cache available\n"
                              "Mem:    16G   8G   2G   1G     6G         7G\n"
                              "Swap:   4G    1G   3G\n";
    agent->setResult("get_memory_state", result(memory));
    helper->getMemoryState(id);
    ASSERT_TRUE(waitLogged("get_memory_state"));
    const auto m = record().memoryState;
    EXPECT_EQ(
        QStringList({m.total, m.used, m.free, m.shared, m.cache, m.available, m.swapTotal, m.swapUsed, m.swapFree}),
        QStringList({"16G", "8G", "2G", "1G", "6G", "7G", "4G", "1G", "3G"}));
    for (const QByteArray& shortOutput :
         {QByteArray("h\nMem: 1 2 3 4 5 6\n"), QByteArray("h\nMem: 1 2 3 4 5\nSwap: 1 2 3"),
          QByteArray("h\nMem: 1 2 3 4 5 6\nSwap: 1 2"), QByteArray()}) {
        capture.clear();
        agent->setResult("get_memory_state", result(shortOutput));
        helper->getMemoryState(id);
        ASSERT_TRUE(waitLogged("get_memory_state"));
        EXPECT_TRUE(capture.contains("Incorrect response format: "));
        EXPECT_EQ(record().memoryState.total, "16G");
    }
}

TEST_F(ControllersHelperTest, SystemStateCpuLoadAndInfo)
{
    agent->setResult("get_system_state", result("  up 3 days\nload ok\n"));
    agent->setResult("get_cpu_load", result(QByteArray("12%\n\0 junk", 10)));
    agent->setResult("info", QJsonObject {{"exit_status", "CrashExit"}, {"version", "2.1"}, {"revision", "r7"}});
    helper->getSystemState(id);
    helper->getCpuLoad(id);
    helper->getInfo(id);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto r = record();
            return !r.systemState.isEmpty() && !r.cpuLoad.isEmpty() && !r.version.isEmpty();
        },
        15000));
    EXPECT_EQ(record().systemState, "up 3 days\nload ok");
    EXPECT_EQ(record().cpuLoad, "12%");
    EXPECT_EQ(record().version, "2.1");
    EXPECT_EQ(record().revision, "r7");

    agent->setResult("get_system_state", result(""));
    capture.clear();
    helper->getSystemState(id);
    ASSERT_TRUE(waitLogged("get_system_state"));
    EXPECT_EQ(record().systemState, "");
    EXPECT_TRUE(capture.contains("'Get system state' on device 'dev-1' operation completed"));

    agent->setResult("info", QJsonObject {{"version", "3.0"}});
    capture.clear();
    helper->getInfo(id);
    ASSERT_TRUE(waitLogged("info"));
    EXPECT_EQ(record().version, "2.1");
    EXPECT_TRUE(capture.contains("Failed to execute 'Get info' on device 'dev-1' operation:\nException occurred: "));
    EXPECT_TRUE(outcomes.empty());
}

// ---- network -------------------------------------------------------------------------------------

TEST_F(ControllersHelperTest, NetworkSettingsParser)
{
    struct Case
    {
        QByteArray output;
        QVariantMap stored;
    };
    const std::vector<Case> cases {
        {"use_dhcp: false\naddress: 10.0.0.2\nnetmask: 255.0.0.0\n",
         {{"use_dhcp", "false"}, {"address", "10.0.0.2"}, {"netmask", "255.0.0.0"}}},
        {"use_dhcp: true\r\naddress: 10.0.0.2\r\n", {{"use_dhcp", "true"}, {"address", "10.0.0.2"}}},
        {"dns_nameservers: 8.8.8.8 1.1.1.1", {{"dns_nameservers", "8.8.8.8 1.1.1.1"}}},
        {"gateway: 10.0.0.1:extra", {{"gateway", "10.0.0.1"}}},
        {": lonely", {{"", "lonely"}}},
        {"address: a\naddress: b", {{"address", "b"}}},
        {"\n\n address: a \n\n", {{"address", "a"}}},
        {"address: a\n\nno colon here\nnetmask: m", {{"address", "a"}, {"netmask", "m"}}},
        {"", {}},
        {"name: caf\xe9", {{"name", QString::fromLatin1("caf\xe9")}}},
        {QByteArray("address: a\0netmask: m", 21), {{"address", "a"}}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        provider.setNetworkSettings(id, {{"previous", "x"}});
        agent->setResult("get_network_settings", result(cases[i].output));
        capture.clear();
        helper->getNetworkSettings(id);
        ASSERT_TRUE(waitLogged("get_network_settings")) << i;
        EXPECT_EQ(record().network, cases[i].stored) << i;
    }
    EXPECT_EQ(agent->requests("get_network_settings")[0], (QJsonObject {{"interface", "wan"}}));

    agent->setResult("get_network_settings", QJsonObject {{"exit_status", "NormalExit"}, {"exit_code", 0}});
    provider.setNetworkSettings(id, {{"previous", "x"}});
    capture.clear();
    helper->getNetworkSettings(id);
    ASSERT_TRUE(waitLogged("get_network_settings"));
    EXPECT_TRUE(capture.contains("Exception occurred: "));
    EXPECT_EQ(record().network, (QVariantMap {{"previous", "x"}}));
}

TEST_F(ControllersHelperTest, ConfigureNetworkReportsAChangedAddress)
{
    QSignalSpy changed(helper.get(), &ControllersHelper::networkAddressChanged);
    const QVariantMap params {{"use_dhcp", "false"}, {"address", "10.0.0.2"}, {"netmask", "255.0.0.0"}};
    // Before any settings were stored: a change.
    helper->configureNetwork(id, params);
    ASSERT_TRUE(waitOutcomes(1));
    EXPECT_TRUE(outcomes[0].ok);
    EXPECT_EQ(outcomes[0].category, "network");
    EXPECT_EQ(outcomes[0].operation, "Configure network");
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toString(), id);
    EXPECT_EQ(
        agent->requests("configure_network")[0],
        (QJsonObject {{"use_dhcp", "false"}, {"address", "10.0.0.2"}, {"netmask", "255.0.0.0"}, {"interface", "wan"}}));

    struct Case
    {
        QVariantMap stored;
        bool changes;
    };
    const std::vector<Case> cases {
        {{{"use_dhcp", "false"}, {"address", "10.0.0.2"}, {"netmask", "0.0.0.0"}}, false},
        {{{"use_dhcp", "true"}, {"address", "10.0.0.2"}}, true},
        {{{"use_dhcp", "false"}, {"address", "10.0.0.3"}}, true},
        {{{"use_dhcp", "False"}, {"address", "10.0.0.2"}}, true},
        {{{"address", "10.0.0.2"}}, true},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        provider.setNetworkSettings(id, cases[i].stored);
        changed.clear();
        const std::size_t before = outcomes.size();
        helper->configureNetwork(id, params);
        ASSERT_TRUE(waitOutcomes(before + 1)) << i;
        EXPECT_EQ(changed.size(), cases[i].changes ? 1 : 0) << i;
    }

    // A failure never reports a change.
    provider.setNetworkSettings(id, {});
    agent->setResult("configure_network", failed("invalid"));
    changed.clear();
    helper->configureNetwork(id, params);
    ASSERT_TRUE(waitOutcomes(outcomes.size() + 1));
    EXPECT_FALSE(outcomes.back().ok);
    EXPECT_EQ(changed.size(), 0);
}

// ---- a record removed meanwhile -----------------------------------------------------------------

TEST_F(ControllersHelperTest, RepliesForARemovedRecordStoreNothing)
{
    QSignalSpy changed(helper.get(), &ControllersHelper::networkAddressChanged);
    agent->setResult("get_services", result("a:1:up:ok"));
    // The replies are handled on this thread: none can come before the record goes.
    helper->getServices(id);
    helper->getVpnEnabled(id);
    helper->configureNetwork(id, {{"use_dhcp", "true"}, {"address", "1.2.3.4"}});
    provider.removeController(id);
    ASSERT_TRUE(waitOutcomes(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return warnings().size() >= 3; }, 15000));
    EXPECT_TRUE(outcomes[0].ok) << "the configuration itself succeeded";
    EXPECT_EQ(changed.size(), 0);
    for (const char* name : {"Get services", "Get vpn enabled", "Configure network"})
        EXPECT_TRUE(capture.contains(std::string("Failed to execute '") + name
                                     + "' on device 'dev-1' operation:\nException occurred: "))
            << name;
    EXPECT_TRUE(capture.contains("Controller not found, uid: \"dev-1\""));
}

// ---- polling -------------------------------------------------------------------------------------

TEST_F(ControllersHelperTest, PollingSendsTheTabsCommandsAndVersionsUntilStored)
{
    helper->setPollingInterval(300);
    const QStringList status {"get_disk_state", "get_system_state", "get_memory_state", "get_cpu_load", "info"};
    agent->setResult("get_service_version", failed("not yet"));
    helper->startStatusDataRequest(id);
    for (const QString& command : status + QStringList {"get_service_version"})
        ASSERT_TRUE(QTest::qWaitFor([&] { return agent->arrivals(command) >= 1; }, 15000)) << command.toStdString();
    EXPECT_TRUE(ControllersHelperProbe::dataTimerActive(*helper));
    // Versions until one reply is stored.
    ASSERT_TRUE(QTest::qWaitFor([&] { return agent->arrivals("get_service_version") >= 2; }, 15000));
    agent->setResult("get_service_version", result("radar:1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ControllersHelperProbe::versionsTimerActive(*helper); }, 15000));
    // Asks posted at the ticks before the answer came may still be on their way, on a busy machine
    // for longer than a tick; once they are in, two more ticks bring no further one.
    const auto twoMoreTicks = [&] {
        const int disks = agent->arrivals("get_disk_state");
        return QTest::qWaitFor([&] { return agent->arrivals("get_disk_state") >= disks + 2; }, 15000);
    };
    ASSERT_TRUE(twoMoreTicks());
    const int versions = agent->arrivals("get_service_version");
    ASSERT_TRUE(twoMoreTicks());
    EXPECT_EQ(agent->arrivals("get_service_version"), versions);

    // The services tab on the same controller: its commands from the next tick on.
    helper->startServicesDataRequest(id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return agent->arrivals("get_docker_images") >= 2; }, 15000));
    EXPECT_GE(agent->arrivals("get_services"), 2);

    // Stopped: nothing more; id and type kept.
    helper->stopDataRequest();
    helper->stopDataRequest();
    QTest::qWait(400); // answers under way may still arrive
    const int images = agent->arrivals("get_docker_images");
    QTest::qWait(900);
    EXPECT_EQ(agent->arrivals("get_docker_images"), images);
    EXPECT_EQ(ControllersHelperProbe::currentId(*helper), id);
    EXPECT_EQ(ControllersHelperProbe::requestType(*helper), 3);

    // Development: seven commands each tick.
    helper->startDevelopmentDataRequest(id);
    const QStringList development = developmentReads();
    for (const QString& command : development)
        ASSERT_TRUE(QTest::qWaitFor([&] { return agent->arrivals(command) >= 2; }, 15000)) << command.toStdString();
    // Each start that found the versions timer stopped asked for them once more (and again at
    // each tick that came before the answer, which a loaded machine may hold past a tick), until
    // an answer was stored.
    EXPECT_GE(agent->arrivals("get_service_version"), versions + 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ControllersHelperProbe::versionsTimerActive(*helper); }, 15000));
    helper->stopDataRequest();
}

TEST_F(ControllersHelperTest, PollingMovesToAnotherControllerAndSkipsAnEmptyId)
{
    startSecondAgent();
    helper->setPollingInterval(300);
    helper->startNetworkDataRequest("");
    QTest::qWait(1000);
    EXPECT_EQ(agent->arrivals("get_network_settings"), 0);
    EXPECT_EQ(agent->arrivals("get_service_version"), 0);
    EXPECT_TRUE(ControllersHelperProbe::dataTimerActive(*helper));

    helper->startNetworkDataRequest(id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return agent->arrivals("get_network_settings") >= 1; }, 15000));
    helper->startNetworkDataRequest(id2);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return second->arrivals("get_network_settings") >= 2 && second->arrivals("get_service_version") >= 1; },
        15000));
    const int first = agent->arrivals("get_network_settings");
    QTest::qWait(900);
    EXPECT_LE(agent->arrivals("get_network_settings"), first + 1);
    helper->stopDataRequest();
}

TEST_F(ControllersHelperTest, ACommandWhoseAnswerNeverComesIsPolledAgainAtTheNextInterval)
{
    // The agent takes the network read and does not answer it: the next ticks send it all the
    // same. The client sends one request at a time to an agent, so they wait behind the held one
    // and are seen leaving the helper, then reach the agent once it answers.
    auto sent = [this] {
        int count = 0;
        for (const std::string& message : capture.messages())
            count += message.find("/api/v1/get_network_settings body") != std::string::npos ? 1 : 0;
        return count;
    };
    helper->setPollingInterval(300);
    agent->setFault("get_network_settings", FakeControllerFault::Hold);
    helper->startNetworkDataRequest(id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return agent->arrivals("get_network_settings") == 1; }, 15000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return sent() >= 3; }, 15000))
        << "the unanswered command was not polled again: sent " << sent() << " times";
    helper->stopDataRequest();
    agent->setFault("get_network_settings", FakeControllerFault::None);
    agent->releaseHeld();
    EXPECT_TRUE(QTest::qWaitFor([&] { return agent->arrivals("get_network_settings") >= 3; }, 15000));

    // A failed call is polled again as well.
    agent->setFault("get_system_state", FakeControllerFault::ErrorStatus);
    helper->startStatusDataRequest(id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return agent->arrivals("get_system_state") >= 3; }, 15000));
    helper->stopDataRequest();
    EXPECT_TRUE(outcomes.empty());
}

/// Watches the polling of one tab against an agent that may stop answering: the calls of the
/// polled commands handed to the client's transport, those that reached the agent, and the ticks.
struct PollWatch
{
    PollWatch(LogCapture& capture, FakeController& agent, ControllersHelper& helper, QStringList polled)
        : capture(capture)
        , agent(agent)
        , polled(std::move(polled))
    {
        QObject::connect(&ControllersHelperProbe::dataTimer(helper), &QTimer::timeout, [this] { ++ticks; });
    }

    int handed() const
    {
        int count = 0;
        for (const std::string& message : capture.messages()) {
            for (const QString& command : polled)
                count += message.find("/api/v1/" + command.toStdString() + " body") != std::string::npos ? 1 : 0;
        }
        return count;
    }

    int reached() const
    {
        int count = 0;
        for (const QString& command : polled)
            count += agent.arrivals(command);
        return count;
    }

    /// Handed to the transport and not yet at the agent: queued, or waiting for the request ahead.
    int waiting() const { return handed() - reached(); }

    LogCapture& capture;
    FakeController& agent;
    const QStringList polled;
    int ticks = 0;
};

TEST_F(ControllersHelperTest, PollingAnAgentThatStopsAnsweringBuildsNoBacklog)
{
    // The development tab polls seven reads and the versions; the agent takes every request and
    // answers none, so the first read never ends. Each read then waits at most twice behind it.
    const QStringList development = developmentReads();
    PollWatch watch(capture, *agent, *helper, development + QStringList {"get_service_version"});
    // Two waiting copies of each read, and the one that the client's second thread holds while
    // the first thread's request goes unanswered.
    const int bound = 2 * watch.polled.size() + 2;
    agent->setSilent(true);
    helper->setPollingInterval(50);
    helper->startDevelopmentDataRequest(id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.ticks >= 20 && watch.reached() >= 1; }, 15000))
        << watch.ticks << " ticks, " << watch.reached() << " requests at the agent";
    EXPECT_EQ(watch.reached(), 1);
    RecordProperty("calls_waiting", watch.waiting());
    EXPECT_LE(watch.waiting(), bound) << "calls waiting after " << watch.ticks << " ticks";
    EXPECT_GE(watch.handed(), watch.polled.size()) << "every read was sent at least once";

    // The operator's command goes out behind the waiting reads only, not behind a backlog. The
    // client's two threads take the requests in turn but may send them in another order, so a
    // read that a later tick queues behind the command could still overtake it: the polling stops
    // with the command, and what reaches the agent before it is what waited ahead of it.
    helper->setSshEnabled(id, true);
    helper->stopDataRequest();
    agent->setSilent(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return agent->arrivals("set_ssh_enabled") == 1; }, 15000));
    const int ahead = agent->arrivalOrder().indexOf("set_ssh_enabled");
    RecordProperty("requests_ahead_of_the_operators", ahead);
    EXPECT_LE(ahead, bound) << "requests that reached the agent before the operator's";
    ASSERT_TRUE(waitOutcomes(1));
    EXPECT_TRUE(outcomes[0].ok) << outcomes[0].message.toStdString();
    EXPECT_EQ(outcomes[0].operation, "Set ssh enabled");

    // The agent answers again: every read is polled again at the next ticks.
    std::map<QString, int> before;
    for (const QString& command : development)
        before[command] = agent->arrivals(command);
    helper->startDevelopmentDataRequest(id);
    for (const QString& command : development)
        EXPECT_TRUE(QTest::qWaitFor([&] { return agent->arrivals(command) >= before[command] + 3; }, 15000))
            << command.toStdString();
    helper->stopDataRequest();
}

TEST_F(ControllersHelperTest, APolledReadGivenUpAfterItsTimeOutIsQueuedAgain)
{
    // The agent answers nothing; each request is given up after the agent's time-out, and the
    // next one goes out: the read reaches the agent again and again while nothing piles up.
    PollWatch watch(capture, *agent, *helper, {"get_network_settings", "get_service_version"});
    agent->setSilent(true);
    client->setTimeouts(200, {});
    helper->setPollingInterval(50);
    helper->startNetworkDataRequest(id);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return agent->arrivals("get_network_settings") >= 3 && watch.ticks >= 20; }, 15000))
        << "reached the agent " << agent->arrivals("get_network_settings") << " times";
    RecordProperty("calls_waiting", watch.waiting());
    EXPECT_LE(watch.waiting(), 2 * watch.polled.size() + 2) << "calls waiting after " << watch.ticks << " ticks";
    EXPECT_TRUE(capture.contains("Request /api/v1/get_network_settings is failed with a code = "));
    helper->stopDataRequest();
    agent->setSilent(false);
    EXPECT_TRUE(outcomes.empty()) << "failed reads of the network tab are not reported";
}

TEST_F(ControllersHelperTest, PollingADeviceWithoutAClientStartsOnceItHasOne)
{
    // Commands to a device without a client are dropped unanswered: they must not count as under way.
    helper->setPollingInterval(100);
    helper->startNetworkDataRequest("dev-late");
    ASSERT_TRUE(QTest::qWaitFor([&] { return capture.contains("Failed to post controller message: "); }, 15000));
    QTest::qWait(300);
    client->updateClients("dev-late", agent->settings());
    ASSERT_TRUE(QTest::qWaitFor([&] { return agent->arrivals("get_network_settings") >= 2; }, 15000));
    helper->stopDataRequest();
}

// ---- transfers -----------------------------------------------------------------------------------

TEST_F(ControllersHelperTest, ServiceLogAndDeviceInfoDownloadIntoAFolder)
{
    QTemporaryDir source, target;
    ASSERT_TRUE(source.isValid() && target.isValid());
    const QByteArray log = QByteArray("log line\n").repeated(200);
    const QByteArray info = QByteArray("info\n").repeated(333);
    for (const auto& [name, bytes] : {std::pair {"radar.log.gz", log}, std::pair {"device.tar", info}}) {
        QFile file(source.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    agent->prepareFile("get_service_logs_part", source.filePath("radar.log.gz"));
    agent->prepareFile("get_device_info_part", source.filePath("device.tar"));

    QSignalSpy logReady(helper.get(), &ControllersHelper::readyForServiceLogDownload);
    QSignalSpy infoReady(helper.get(), &ControllersHelper::readyForDeviceInfoDownload);
    QSignalSpy logProgress(helper.get(), &ControllersHelper::serviceLogDownloadPercentUpdated);
    helper->requestServiceLog(id, "");
    ASSERT_TRUE(logReady.wait(15000));
    EXPECT_EQ(agent->requests("get_service_logs")[0], (QJsonObject {{"service_name", ""}}));
    EXPECT_EQ(logReady[0][1].toString(), "radar.log.gz");
    EXPECT_EQ(logReady[0][2].value<uint64_t>(), uint64_t(log.size()));
    helper->downloadServiceLog(id, QUrl::fromLocalFile(target.path()), logReady[0][1].toString(),
                               logReady[0][2].value<uint64_t>());
    ASSERT_TRUE(waitOutcomes(1));
    EXPECT_TRUE(outcomes[0].ok) << outcomes[0].message.toStdString();
    EXPECT_EQ(outcomes[0].category, "services");
    EXPECT_EQ(outcomes[0].operation, "Get service logs");
    QFile logFile(target.filePath("radar.log.gz"));
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(logFile.readAll(), log);
    ASSERT_FALSE(logProgress.isEmpty());
    EXPECT_EQ(logProgress.first()[1].toDouble(), 0.0);
    EXPECT_EQ(logProgress.last()[1].toDouble(), 1.0);

    helper->requestDeviceInfo(id);
    ASSERT_TRUE(infoReady.wait(15000));
    helper->downloadDeviceInfo(id, QUrl::fromLocalFile(target.path()), infoReady[0][1].toString(),
                               infoReady[0][2].value<uint64_t>());
    ASSERT_TRUE(waitOutcomes(2));
    EXPECT_TRUE(outcomes[1].ok);
    EXPECT_EQ(outcomes[1].category, "status");
    EXPECT_EQ(outcomes[1].operation, "Get device info");
    QFile infoFile(target.filePath("device.tar"));
    ASSERT_TRUE(infoFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(infoFile.readAll(), info);

    // A bad part: reported under the part's name.
    agent->setPartFault("get_service_logs_part", 1600, FakePartFault::WrongChecksum); // the last part
    QFile::remove(target.filePath("radar.log.gz"));
    helper->downloadServiceLog(id, QUrl::fromLocalFile(target.path()), "radar.log.gz", uint64_t(log.size()));
    ASSERT_TRUE(waitOutcomes(3));
    EXPECT_FALSE(outcomes[2].ok);
    EXPECT_EQ(outcomes[2].operation, "Get service log part");
    EXPECT_EQ(outcomes[2].message, "Command execution crashed: Service log file checksum is incorrect");
}

TEST_F(ControllersHelperTest, PreparedFileRepliesAreCheckedBeforeTheyNameAFile)
{
    QSignalSpy ready(helper.get(), &ControllersHelper::readyForServiceLogDownload);
    auto prepared = [](const QJsonValue& size, const QByteArray& path) {
        return QJsonObject {
            {"exit_status", "NormalExit"}, {"exit_code", 0}, {"file_size", size}, {"error_output", base64(path)}};
    };
    // Above 2^32 bytes: unchanged.
    agent->setResult("get_service_logs", prepared(5000000000.0, " /var/log/big.gz\n"));
    helper->requestServiceLog(id, "radar");
    ASSERT_TRUE(ready.wait(15000));
    EXPECT_EQ(ready[0][1].toString(), "big.gz");
    EXPECT_EQ(ready[0][2].value<uint64_t>(), 5000000000ULL);
    agent->setResult("get_service_logs", prepared(7, "plain.txt"));
    helper->requestServiceLog(id, "radar");
    ASSERT_TRUE(ready.wait(15000));
    EXPECT_EQ(ready[1][1].toString(), "plain.txt");

    struct Case
    {
        QJsonObject reply;
        QString message; ///< the error's text; empty: logged only
    };
    QJsonObject crashed = prepared(7, "/tmp/x.gz");
    crashed["exit_code"] = 2;
    crashed["error_output"] = base64("no space");
    const std::vector<Case> cases {
        {crashed, "Command execution crashed: no space"},
        {prepared(7, "/var/log/"), "Invalid file name from controller: "},
        {prepared(7, "/var/log/.."), "Invalid file name from controller: .."},
        {prepared(7, "."), "Invalid file name from controller: ."},
        {prepared(7, "/var/a\x01z"), "Invalid file name from controller: a\x01z"},
        {QJsonObject {{"exit_code", 0}}, "Exception occurred: "},
        {prepared("7", "/tmp/x.gz"), ""},
        {QJsonObject {{"exit_status", "NormalExit"}, {"exit_code", 0}, {"error_output", base64("/x")}}, ""},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        agent->setResult("get_service_logs", cases[i].reply);
        capture.clear();
        const std::size_t before = outcomes.size();
        helper->requestServiceLog(id, "radar");
        ASSERT_TRUE(waitLogged("get_service_logs")) << i;
        QTest::qWait(20);
        if (cases[i].message.isEmpty()) {
            EXPECT_EQ(outcomes.size(), before) << i;
            EXPECT_TRUE(capture.contains("Exception occurred: ")) << i;
        } else {
            ASSERT_EQ(outcomes.size(), before + 1) << i;
            EXPECT_TRUE(outcomes.back().message.startsWith(cases[i].message))
                << i << outcomes.back().message.toStdString();
            EXPECT_EQ(outcomes.back().operation, "Get service logs") << i;
            EXPECT_EQ(outcomes.back().category, "services") << i;
        }
    }
    EXPECT_EQ(ready.size(), 2) << "no ready signal after a rejected reply";

    // A name that comes back changed from QML names no file outside the folder.
    helper->downloadServiceLog(id, QUrl::fromLocalFile(QDir::tempPath()), "../escape", 7);
    EXPECT_EQ(outcomes.back().message, "Invalid file name from controller: ../escape");
    QTest::qWait(100);
    EXPECT_EQ(agent->arrivals("get_service_logs_part"), 0);
}

TEST_F(ControllersHelperTest, ImageUploadReportsProgressAndOutcome)
{
    QTemporaryDir dir;
    const QByteArray image = QByteArray("layer").repeated(300);
    QFile file(dir.filePath("radar.tar"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(image);
    file.close();
    QFile empty(dir.filePath("empty.tar"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();

    QSignalSpy progress(helper.get(), &ControllersHelper::imageUploadPercentUpdated);
    helper->loadImage(id, QUrl::fromLocalFile(file.fileName()));
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress[0][1].toDouble(), 0.0);
    ASSERT_TRUE(waitOutcomes(1));
    EXPECT_TRUE(outcomes[0].ok);
    EXPECT_EQ(outcomes[0].category, "services");
    EXPECT_EQ(outcomes[0].operation, "Load image");
    EXPECT_EQ(agent->uploadedImage(), image);
    EXPECT_EQ(progress.last()[1].toDouble(), 1.0);

    progress.clear();
    helper->loadImage(id, QUrl::fromLocalFile(empty.fileName()));
    ASSERT_TRUE(waitOutcomes(2));
    EXPECT_EQ(progress[0][1].toDouble(), 0.0);
    EXPECT_FALSE(outcomes[1].ok);
    EXPECT_EQ(outcomes[1].message, "Command execution crashed: Selected file is empty");

    // An error signal is an error whatever its object says; a progress value passes unchanged.
    emit client->deviceInfoDownloadError(id, result(""));
    emit client->serviceLogDownloadPercentUpdated(id, 0.5);
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_FALSE(outcomes[2].ok);
    EXPECT_EQ(outcomes[2].operation, "Get device info part");
    EXPECT_EQ(outcomes[2].category, "status");
}

TEST_F(ControllersHelperTest, CancellationGoesToTheBreakPortSilently)
{
    helper->cancelCurrentOperation(id);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return agent->arrivals("cancel_current_operation", FakeController::Port::Break) == 1; }, 15000));
    agent->setFault("cancel_current_operation", FakeControllerFault::ErrorStatus);
    helper->cancelCurrentOperation(id);
    QTest::qWait(300);
    EXPECT_TRUE(outcomes.empty());
    EXPECT_FALSE(capture.contains("Failed to execute"));
}

TEST_F(ControllersHelperTest, AFileSizeAbove32BitsTravelsThroughScriptAndBack)
{
    QTemporaryDir source, target;
    const QByteArray log = QByteArray("0123456789").repeated(120);
    QFile file(source.filePath("big.log"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(log);
    file.close();
    agent->prepareFile("get_service_logs_part", file.fileName());
    // The agent announces more than 2^32 bytes: the download's progress shows the size it got.
    QJsonObject prepared {{"exit_status", "NormalExit"},
                          {"exit_code", 0},
                          {"file_size", 5000000000.0},
                          {"error_output", base64(file.fileName().toUtf8())}};
    agent->setResult("get_service_logs", prepared);

    QQmlEngine engine;
    QQmlEngine::setObjectOwnership(helper.get(), QQmlEngine::CppOwnership);
    engine.globalObject().setProperty("controllersHelper", engine.newQObject(helper.get()));
    engine.globalObject().setProperty("targetFolder", engine.toScriptValue(QUrl::fromLocalFile(target.path())));
    const QJSValue connected = engine.evaluate(R"(
        var seen = [];
        controllersHelper.readyForServiceLogDownload.connect(function(id, name, size) {
            seen.push(size);
            controllersHelper.downloadServiceLog(id, targetFolder, name, size);
        });
        controllersHelper.requestServiceLog("dev-1", "radar");
    )");
    ASSERT_FALSE(connected.isError()) << connected.toString().toStdString();
    QSignalSpy progress(helper.get(), &ControllersHelper::serviceLogDownloadPercentUpdated);
    ASSERT_TRUE(QTest::qWaitFor([&] { return progress.size() >= 2; }, 15000));
    EXPECT_EQ(engine.evaluate("seen[0]").toNumber(), 5000000000.0);
    EXPECT_DOUBLE_EQ(progress[1][1].toDouble(), 400.0 / 5000000000.0);
    helper->cancelCurrentOperation(id);
}

// ---- the devices' side of a changed address ------------------------------------------------------

TEST_F(ControllersHelperTest, ConfigureNetworkMakesTheDeviceHelperDisableTheConnection)
{
    // The device of the controller, on a fake device service, joined to the helper as start-up joins them.
    zelttest::FakeDeviceOptions deviceOptions;
    deviceOptions.address = zelttest::loopback::controllersHelper.address(2);
    zelttest::FakeDevice service(deviceOptions);
    service.acceptCredentials("admin", "");
    service.start();
    QTemporaryDir dir;
    orvexcore::DeviceManagerImpl registry(dir.filePath("devices.json"));
    oculon::BackendClient backend(&registry);
    DeviceHelper devices(&backend, &registry, QVariantMap(), nullptr);
    QObject::connect(helper.get(), &ControllersHelper::networkAddressChanged, &devices,
                     &DeviceHelper::disableDeviceConnection);
    orvexcore::Device device("Radar 1", Model::TQ_210, service.httpSettings());
    device.setId(id);
    registry.insert(std::move(device));
    devices.setConnectionEnabled(id, true);
    ASSERT_TRUE(devices.connectionEnabled(id));
    const int port = service.httpSettings().port;
    ASSERT_EQ(devices.address(id).value("host").toString(), deviceOptions.address);
    QSignalSpy disabled(&devices, &DeviceHelper::deviceConnectionDisabled);

    // The same address again leaves the device alone.
    provider.setNetworkSettings(id, {{"use_dhcp", "false"}, {"address", "10.0.0.2"}});
    helper->configureNetwork(id, {{"use_dhcp", "false"}, {"address", "10.0.0.2"}, {"netmask", "255.0.0.0"}});
    ASSERT_TRUE(waitOutcomes(1));
    EXPECT_TRUE(disabled.isEmpty());
    EXPECT_TRUE(devices.connectionEnabled(id));

    helper->configureNetwork(id, {{"use_dhcp", "false"}, {"address", "10.0.0.3"}, {"netmask", "255.0.0.0"}});
    ASSERT_TRUE(waitOutcomes(2));
    ASSERT_EQ(disabled.size(), 1);
    EXPECT_EQ(disabled[0][0].toString(), id);
    EXPECT_FALSE(devices.connectionEnabled(id));
    EXPECT_EQ(devices.address(id), (QVariantMap {{"host", ""}, {"port", port}}));
}
