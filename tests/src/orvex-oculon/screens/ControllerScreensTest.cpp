#include "DeviceWiring.h"
#include "MarkupProbe.h"
#include "PointerRest.h"
#include "ScreenGrab.h"
#include "SecondReturn.h"
#include "ShellScreens.h"
#include "WindowLayout.h"

#include <FakeController.h>
#include <FakeDevice.h>
#include <LoopbackBlocks.h>
#include <TestSupport.h>

#include <core/devices/DeviceManager.h>
#include <core/devices/FixedUnitInfoManager.h>
#include <frontend/backend/BackendClient.h>
#include <frontend/controller/ControllerClient.h>
#include <frontend/controller/ControllerObjectsProvider.h>
#include <frontend/controller/ControllersHelper.h>
#include <frontend/controller/ControllersModel.h>
#include <frontend/devices/DeviceHelper.h>
#include <frontend/devices/DeviceModel.h>
#include <frontend/devices/DeviceUnitInfoModel.h>
#include <gui/controls/Validators.h>

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QQmlContext>
#include <QQuickItem>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <qpa/qwindowsysteminterface.h>

#include <algorithm>
#include <iostream>
#include <random>
#include <utility>

namespace zelttest {

namespace {

QJsonObject output(const QByteArray& text)
{
    return QJsonObject {
        {"exit_status", "NormalExit"}, {"exit_code", 0}, {"process_output", QString::fromLatin1(text.toBase64())}};
}

QJsonObject failure(const QByteArray& errorText)
{
    return QJsonObject {
        {"exit_status", "NormalExit"}, {"exit_code", 1}, {"error_output", QString::fromLatin1(errorText.toBase64())}};
}

/// Return held down: the press, \a repeats presses the keyboard repeats, 30 ms apart, and the
/// release, each through the window system's way in, where the shortcuts are tried.
void holdReturn(QWindow* window, int repeats)
{
    for (int i = 0; i <= repeats; ++i) {
        QWindowSystemInterface::handleExtendedKeyEvent(window, QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, 36,
                                                       0xff0d, 0, QStringLiteral("\r"), i > 0);
        QTest::qWait(30);
    }
    QWindowSystemInterface::handleExtendedKeyEvent(window, QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, 36,
                                                   0xff0d, 0, QStringLiteral("\r"));
    QCoreApplication::processEvents();
}

const QString unitsRoute = QStringLiteral("device/get_unit_info_list");
const QString switchOnRoute = QStringLiteral("device/switch_on");
const QString switchOffRoute = QStringLiteral("device/switch_off");

const QByteArray settingsPage = "import QtQuick 2.15\nimport QtQuick.Controls 2.15\nimport \"settings\"\n"
                                "ApplicationWindow { width: 420; height: 780; visible: true\n"
                                "  ControllerContent { objectName: 'page'; anchors.fill: parent; deviceIndex: 0 } }";
const QByteArray archivePage = "import QtQuick 2.15\nimport QtQuick.Controls 2.15\n"
                               "import \"archive/settings\" as Archive\n"
                               "ApplicationWindow { width: 420; height: 780; visible: true\n"
                               "  Archive.ControllerContent { objectName: 'page'; anchors.fill: parent } }";

} // namespace

/// The controller page over a fake agent and a fake device service, with start-up's context
/// properties made of real objects.
class ControllerScreensTest : public ShellScreensTest
{
protected:
    void SetUp() override
    {
        registerValidators();
        FakeControllerOptions agentOptions;
        agentOptions.address = loopback::controllersHelper.address(0);
        agent = std::make_unique<FakeController>(agentOptions);
        ASSERT_TRUE(agent->start());
        agent->setResult("get_preferences",
                         QJsonObject {{"default_process_timeout", 30000},
                                      {"specific_process_timeouts", QJsonArray()},
                                      {"developer_mode", "stable"}});
        FakeDeviceOptions deviceOptions;
        deviceOptions.address = loopback::controllersHelper.address(2);
        service = std::make_unique<FakeDevice>(deviceOptions);
        service->acceptCredentials("admin", "");
        // Start-up's wiring asks the service who it is and which units it has on every login.
        service->addRoute(http::HttpMethod::GET, "device/get_device_id", QJsonObject {{"id", id}});
        service->addRoute(http::HttpMethod::GET, unitsRoute, QJsonObject {{"info", QJsonArray()}});
        for (const QString& route : {switchOnRoute, switchOffRoute})
            service->addRoute(http::HttpMethod::POST, route);
        service->start();

        oculon::ControllerSettings settings;
        settings.port = agent->port();
        settings.breakPort = agent->breakPort();
        client = std::make_unique<oculon::ControllerClient>(settings, nullptr);
        client->updateClients(id, agent->settings());
        client->updateClients(archiveId, agent->settings());
        provider = std::make_shared<oculon::ControllerObjectsProvider>(nullptr);
        provider->addController(id, "Radar 1");
        provider->addController(archiveId, "Archive");
        controllers = std::make_unique<ControllersModel>(provider, nullptr);
        helper = std::make_unique<ControllersHelper>(client.get(), provider.get(), nullptr);
        helper->setPollingInterval(300);

        registry = std::make_unique<orvexcore::DeviceManagerImpl>(dir.filePath("devices.json"));
        orvexcore::Device device("Radar 1", Model::TQ_210, service->httpSettings());
        device.setId(id);
        registry->insert(std::move(device));
        backend = std::make_shared<oculon::BackendClient>(registry.get());
        oculon::connectDevices(*registry, backend, units);
        devices = std::make_unique<DeviceHelper>(backend.get(), registry.get(), QVariantMap(), nullptr);
        devices->setConnectionEnabled(id, true);
        deviceModel = std::make_unique<DeviceModel>(registry.get(), nullptr);
        unitInfoModel = std::make_unique<DeviceUnitInfoModel>(&units, nullptr);

        QQmlContext* context = engine.rootContext();
        context->setContextProperty("controllersHelper", helper.get());
        context->setContextProperty("controllersModel", controllers.get());
        context->setContextProperty("deviceHelper", devices.get());
        context->setContextProperty("deviceModel", deviceModel.get());
        context->setContextProperty("deviceUnitInfoModel", unitInfoModel.get());
        context->setContextProperty("serviceMode", "enabled");
    }

    void TearDown() override
    {
        window.reset();
        EXPECT_TRUE(warnings(messages).isEmpty()) << warnings(messages).toStdString();
    }

    void open(const QByteArray& qml, const char* mode = "enabled")
    {
        engine.rootContext()->setContextProperty("serviceMode", mode);
        window = loadWindow(qml);
        ASSERT_TRUE(window);
        tabs = window->findChild<QQuickItem*>("controllerTabs");
        ASSERT_TRUE(tabs);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    int tabCount() const { return tabs->property("itemCount").toInt(); }

    QQuickItem* tab(int index) const
    {
        QQuickItem* wrapper = nullptr;
        QVariant result;
        QMetaObject::invokeMethod(tabs, "itemAt", Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, index));
        wrapper = result.value<QQuickItem*>();
        return wrapper ? wrapper->property("page").value<QQuickItem*>() : nullptr;
    }

    QObject* bar() const { return tab(0)->property("bar").value<QObject*>(); }

    QQuickItem* tabButton(int index) const
    {
        QQuickItem* button = nullptr;
        QMetaObject::invokeMethod(bar(), "itemAt", Q_RETURN_ARG(QQuickItem*, button), Q_ARG(int, index));
        return button;
    }

    QStringList titles() const
    {
        QStringList texts;
        for (int i = 0; i < tabCount(); ++i)
            texts << tabButton(i)->property("text").toString();
        return texts;
    }

    void select(int index)
    {
        QMetaObject::invokeMethod(tabs, "setCurrentIndex", Q_ARG(QVariant, index));
        EXPECT_TRUE(waitForLayout(*window)) << "tab " << index << " lays out";
    }

    QObject* dialogOf(QQuickItem* page) const { return page->property("commandStatusDialog").value<QObject*>(); }

    void click(const char* name, QQuickItem* page)
    {
        auto* item = page->findChild<QQuickItem*>(name);
        ASSERT_TRUE(item) << name;
        ASSERT_TRUE(item->isEnabled()) << name;
        QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier,
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }

    bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 15000); }

    void grabTabs(const QString& prefix)
    {
        for (int i = 0; i < tabCount(); ++i) {
            select(i);
            QTest::qWait(300);
            grabWindowScreen(*window, "controller-screens", prefix + "_" + tab(i)->property("name").toString());
        }
    }

    const QString id = QStringLiteral("dev-1");
    const QString archiveId = QStringLiteral("orvex-archive");
    QTemporaryDir dir;
    std::unique_ptr<FakeController> agent;
    std::unique_ptr<FakeDevice> service;
    std::unique_ptr<oculon::ControllerClient> client;
    std::shared_ptr<oculon::ControllerObjectsProvider> provider;
    std::unique_ptr<ControllersModel> controllers;
    std::unique_ptr<ControllersHelper> helper;
    // Before the registry: the wiring of its devices hands unit lists to it.
    orvexcore::FixedUnitInfoManager units;
    std::unique_ptr<orvexcore::DeviceManagerImpl> registry;
    std::shared_ptr<oculon::BackendClient> backend;
    std::unique_ptr<DeviceHelper> devices;
    std::unique_ptr<DeviceModel> deviceModel;
    std::unique_ptr<DeviceUnitInfoModel> unitInfoModel;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem* tabs = nullptr;
};

TEST_F(ControllerScreensTest, SettingsPageTabsFollowServiceModeAndTheConnection)
{
    open(settingsPage, "disabled");
    EXPECT_EQ(titles(), QStringList({"Connection", "Equipment", "Status", "Services", "Network"}));
    window.reset();

    agent->setResult("get_services", output("zydo-detector:1:running:healthy\nrecorder:2:exited:stopped"));
    open(settingsPage);
    EXPECT_EQ(titles(), QStringList({"Connection", "Equipment", "Status", "Services", "Development", "Network"}));
    for (int i = 0; i < tabCount(); ++i)
        EXPECT_TRUE(tabButton(i)->isEnabled()) << i;
    grabTabs("settings");

    // Without a connection only the Connection tab can be chosen; enabling it needs no rebuild.
    select(3);
    devices->setConnectionEnabled(id, false);
    EXPECT_TRUE(tabButton(0)->isEnabled());
    for (int i = 1; i < tabCount(); ++i)
        EXPECT_FALSE(tabButton(i)->isEnabled()) << i;
    EXPECT_EQ(bar()->property("currentIndex").toInt(), 3) << "switching the connection off moves nothing";
    devices->setConnectionEnabled(id, true);
    for (int i = 1; i < tabCount(); ++i)
        EXPECT_TRUE(tabButton(i)->isEnabled()) << i;

    // Another device's disabled connection leaves the page alone; its own goes to the Connection tab.
    devices->disableDeviceConnection("other");
    EXPECT_EQ(bar()->property("currentIndex").toInt(), 3);
    devices->disableDeviceConnection(id);
    EXPECT_EQ(bar()->property("currentIndex").toInt(), 0);
    EXPECT_FALSE(tab(0)->findChild<QQuickItem*>("connectionSwitch")->property("checked").toBool());
    EXPECT_TRUE(tab(0)->findChild<QQuickItem*>("addressWarning")->isVisible());
    grabWindowScreen(*window, "controller-screens", "settings_connection_disabled");
}

TEST_F(ControllerScreensTest, ArchivePageTabs)
{
    open(archivePage, "disabled");
    EXPECT_EQ(titles(), QStringList({"Status", "Services"}));
    window.reset();
    open(archivePage);
    EXPECT_EQ(titles(), QStringList({"Status", "Services", "Development"}));
    grabTabs("archive");
    // The archive's development tab has no video section.
    select(2);
    EXPECT_FALSE(tab(2)->findChild<QQuickItem*>("videoRecordSwitch")->isVisible());
    EXPECT_FALSE(tab(2)->findChild<QQuickItem*>("cameraWebSwitch")->isVisible());
    EXPECT_TRUE(tab(2)->findChild<QQuickItem*>("portAccessSwitch")->isVisible());
}

TEST_F(ControllerScreensTest, StatusTabAsksForPreferencesOnceThenPollsAndShowsOutcomes)
{
    open(settingsPage);
    QQuickItem* status = tab(2);
    select(2);
    ASSERT_TRUE(waitFor([&] { return agent->arrivals("get_disk_state") >= 2; }));
    EXPECT_EQ(agent->arrivals("get_preferences"), 1);
    EXPECT_TRUE(status->findChild<QQuickItem*>("rebootButton")->isEnabled());
    // Nothing of the state arrived: every value reads "Unavailable".
    EXPECT_EQ(status->findChild<QQuickItem*>("versionValue")->property("text").toString(), "Unavailable");
    EXPECT_TRUE(status->findChild<QQuickItem*>("diskValue")
                    ->property("text")
                    .toString()
                    .startsWith("size: Unavailable\nused: Unavailable\n"));

    // A failure stays in the dialog with its reason and an OK button.
    agent->setResult("reboot", failure("permission denied"));
    click("rebootButton", status);
    QObject* dialog = dialogOf(status);
    ASSERT_TRUE(waitFor([&] { return dialog->property("mode").toString() == "failed"; }));
    EXPECT_EQ(dialog->property("statusText").toString(), "'Reboot' operation failed");
    EXPECT_TRUE(dialog->property("errorText").toString().contains("permission denied"));
    EXPECT_TRUE(dialog->property("visible").toBool());
    grabWindowScreen(*window, "controller-screens", "status_failed");
    QMetaObject::invokeMethod(dialog, "accept");
    EXPECT_EQ(agent->arrivals("cancel_current_operation", FakeController::Port::Break), 0);

    // A success closes the dialog by itself.
    dialog->setProperty("closeDelay", 200);
    agent->setResult("reboot", output(""));
    click("rebootButton", status);
    ASSERT_TRUE(waitFor([&] { return dialog->property("mode").toString() == "success"; }));
    EXPECT_EQ(dialog->property("statusText").toString(), "'Reboot' operation successfully finished");
    ASSERT_TRUE(waitFor([&] { return !dialog->property("visible").toBool(); }));
    EXPECT_EQ(agent->arrivals("cancel_current_operation", FakeController::Port::Break), 0);

    // Rejecting (as Cancel and Escape do) a running command cancels it on the break port.
    agent->setFault("controller_update", FakeControllerFault::Hold);
    click("upgradeButton", status);
    ASSERT_TRUE(waitFor([&] { return dialog->property("opened").toBool(); }));
    EXPECT_EQ(dialog->property("mode").toString(), "running");
    grabWindowScreen(*window, "controller-screens", "status_running");
    QMetaObject::invokeMethod(dialog, "reject");
    ASSERT_TRUE(waitFor([&] { return agent->arrivals("cancel_current_operation", FakeController::Port::Break) == 1; }));
    agent->releaseHeld();
}

TEST_F(ControllerScreensTest, PercentTextOfTheStatusDialog)
{
    open(settingsPage);
    QObject* dialog = dialogOf(tab(2));
    QMetaObject::invokeMethod(dialog, "setPercent", Q_ARG(QVariant, "Uploading image file: "), Q_ARG(QVariant, 0.4567));
    EXPECT_EQ(dialog->property("percentText").toString(), "45.67%");
    EXPECT_DOUBLE_EQ(dialog->property("progress").toDouble(), 0.4567);
}

TEST_F(ControllerScreensTest, ServicesFollowTheRecordAndImagesTheSearch)
{
    agent->setResult("get_services", output("b:2:up:ok\na:1:up:ok\na:0:down:failed"));
    agent->setResult("get_docker_images",
                     output("reg:5000/alpha|i1|v1|2023-04-05 10:11:12 +0000 UTC\n"
                            "reg:5000/beta|i2|v2|2023-04-06 10:11:12 +0000 UTC\n"
                            "reg:5000/gamma|i3|v3|2023-04-07 10:11:12 +0000 UTC"));
    open(settingsPage);
    QQuickItem* services = tab(3);
    select(3);
    QObject* box = services->findChild<QObject*>("serviceBox");
    QObject* images = services->findChild<QObject*>("imagesList");
    ASSERT_TRUE(waitFor([&] { return box->property("count").toInt() == 4 && images->property("count").toInt() == 3; }));
    EXPECT_EQ(box->property("currentText").toString(), "All");
    const int hash = box->property("modelDataHash").toInt();
    EXPECT_NE(hash, 0);
    grabWindowScreen(*window, "controller-screens", "services_all");

    // The operator's choice survives refreshes that bring the same services in another order.
    box->setProperty("currentIndex", 2);
    agent->setResult("get_services", output("a:0:down:failed\na:1:up:ok\nb:2:up:ok"));
    const int before = agent->arrivals("get_services");
    ASSERT_TRUE(waitFor([&] { return agent->arrivals("get_services") > before + 1; }));
    EXPECT_EQ(box->property("currentIndex").toInt(), 2);
    EXPECT_EQ(box->property("modelDataHash").toInt(), hash);

    // "*" stands for any run of characters; a broken expression leaves the list empty.
    QObject* search = services->findChild<QObject*>("searchField");
    const std::vector<std::pair<QString, int>> searches {{"", 3},     {"a*a", 2}, {"g*m", 1},
                                                         {"beta", 1}, {"(", 0},   {"zeta", 0}};
    QStringList names;
    for (const auto& image : provider->controller(id).images)
        names << image.repository + "|" + image.timestamp;
    ASSERT_EQ(names.size(), 3) << names.join('|').toStdString();
    for (const auto& [text, rows] : searches) {
        search->setProperty("text", text);
        EXPECT_EQ(images->property("count").toInt(), rows) << text.toStdString();
    }
    search->setProperty("text", "");
}

/// "Logs" asks the agent for the log; the folder chooser opens over the page with the name the
/// agent gave, and the log arrives whole in the folder chosen there.
TEST_F(ControllerScreensTest, ServiceLogArrivesInTheFolderChosenOverThePage)
{
    QByteArray log(5000, Qt::Uninitialized);
    for (int i = 0; i < log.size(); ++i)
        log[i] = char(i * 31 + 7);
    ASSERT_TRUE(QDir().mkpath(dir.filePath("agent")) && QDir().mkpath(dir.filePath("logs")));
    writeFile(dir.filePath("agent/radar-1.log.gz"), log);
    agent->prepareFile("get_service_logs_part", dir.filePath("agent/radar-1.log.gz"));
    open(settingsPage);
    QQuickItem* services = tab(3);
    select(3);
    ASSERT_TRUE(waitFor([&] { return services->findChild<QQuickItem*>("logsButton")->isEnabled(); }));
    click("logsButton", services);

    QObject* chooser = nullptr;
    ASSERT_TRUE(waitFor([&] {
        chooser = services->findChild<QObject*>("serviceLogFolderDialog");
        return chooser && chooser->property("opened").toBool();
    }));
    EXPECT_EQ(chooser->property("title").toString(), "Select folder to save radar-1.log.gz");
    grabWindowScreen(*window, "controller-screens", "service_log_folder");
    chooser->property("pathField").value<QObject*>()->setProperty("text", dir.filePath("logs"));
    QMetaObject::invokeMethod(chooser, "choose");
    ASSERT_TRUE(waitFor([&] { return readFile(dir.filePath("logs/radar-1.log.gz")) == log; }));
    EXPECT_TRUE(waitFor([&] { return dialogOf(services)->property("mode").toString() == "success"; }));
}

TEST_F(ControllerScreensTest, DevelopmentSwitchesAndTheirConfirmations)
{
    open(settingsPage);
    QQuickItem* development = tab(4);
    select(4);
    ASSERT_TRUE(waitFor([&] { return agent->arrivals("get_port_filtering_enabled") >= 1; }));
    QTest::qWait(300);

    // Port access on means filtering off, sent at once.
    auto* port = development->findChild<QQuickItem*>("portAccessSwitch");
    const bool accessWas = port->property("checked").toBool();
    click("portAccessSwitch", development);
    ASSERT_TRUE(waitFor([&] { return agent->arrivals("set_port_filtering_enabled") == 1; }));
    EXPECT_EQ(agent->requests("set_port_filtering_enabled")[0],
              (QJsonObject {{"enabled", accessWas ? "true" : "false"}}));

    // The video record asks first; No puts the switch back and sends nothing.
    auto* video = development->findChild<QQuickItem*>("videoRecordSwitch");
    const bool recordWas = video->property("checked").toBool();
    click("videoRecordSwitch", development);
    QObject* question = development->property("confirmation").value<QObject*>();
    ASSERT_TRUE(question);
    EXPECT_TRUE(
        question->property("question").toString().endsWith("video record?\n\nzydo-detector will be restarted."));
    grabWindowScreen(*window, "controller-screens", "development_video_question");
    QMetaObject::invokeMethod(question, "reject");
    EXPECT_EQ(video->property("checked").toBool(), recordWas);
    QTest::qWait(300);
    EXPECT_EQ(agent->arrivals("set_video_record_enabled"), 0);

    // Yes sends it with the dialog running.
    click("videoRecordSwitch", development);
    question = development->property("confirmation").value<QObject*>();
    QMetaObject::invokeMethod(question, "accept");
    ASSERT_TRUE(waitFor([&] { return agent->arrivals("set_video_record_enabled") == 1; }));
    EXPECT_EQ(agent->requests("set_video_record_enabled")[0],
              (QJsonObject {{"enabled", recordWas ? "false" : "true"}}));
}

/// The Equipment tab's power switch goes to the device service: a switch that the service refuses
/// for a missing right or a failed login opens the page's result dialog, named after the device,
/// with the refusal's message; a switch the service takes opens nothing.
TEST_F(ControllerScreensTest, ARefusedPowerSwitchIsShownOnThePage)
{
    struct Case
    {
        const char* name;
        FakeFault fault;
        const char* message;
    };
    const Case cases[] {{"equipment_switch_taken", FakeFault::None, ""},
                        {"equipment_switch_refused_no_permission", FakeFault::Forbidden,
                         "No permission to perform the operation."},
                        {"equipment_switch_refused_authentication", FakeFault::Unauthorized,
                         "Authentication failed during operation."}};
    open(settingsPage);
    QQuickItem* equipment = tab(1);
    select(1);
    auto* power = equipment->findChild<QQuickItem*>("powerSwitch");
    ASSERT_TRUE(power);
    auto* dialog = findNamed<QObject>(window.get(), QStringLiteral("operationResultDialog"));
    ASSERT_TRUE(dialog) << "the page has no result dialog";
    QSignalSpy results(devices.get(), &DeviceHelper::operationResultReceived);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The switch is enabled once the device is logged in; a switch sent before its connection is
        // up is dropped.
        ASSERT_TRUE(waitFor([&] {
            return power->isEnabled() && power->isVisible()
                && registry->find(id)->connection().state() == orvexcore::DeviceConnectionState::CONNECTED;
        })) << "the device is logged in and connected";
        const QString route = power->property("checked").toBool() ? switchOffRoute : switchOnRoute;
        if (c.fault != FakeFault::None)
            service->setNextFault(route, c.fault);
        const int asked = service->arrivals(route);
        const int from = results.size();
        click("powerSwitch", equipment);
        ASSERT_TRUE(waitFor([&] {
            for (int i = from; i < results.size(); ++i)
                if (results.at(i).at(1).toString() == route)
                    return true;
            return false;
        })) << "no result for " << route.toStdString();
        EXPECT_EQ(service->arrivals(route), asked + 1);
        EXPECT_EQ(dialog->property("visible").toBool(), c.fault != FakeFault::None);
        if (c.fault != FakeFault::None) {
            EXPECT_EQ(dialog->property("title").toString(), "Radar 1");
            auto* message = findNamed<QQuickItem>(dialog, QStringLiteral("resultMessage"));
            ASSERT_TRUE(message);
            EXPECT_EQ(message->property("text").toString(), c.message);
        }
        grabWindowScreen(*window, "controller-screens", c.name);
        if (dialog->property("visible").toBool()) {
            // The operator presses the dialog's OK.
            QQuickItem* ok = footerButton(dialog, QStringLiteral("OK"));
            ASSERT_TRUE(ok);
            QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier,
                              ok->mapToScene(QPointF(ok->width() / 2, ok->height() / 2)).toPoint());
            EXPECT_TRUE(waitFor([&] { return !dialog->property("visible").toBool(); })) << "OK left the dialog open";
        }
    }
}

/// A Return held in the password field logs in as one Return does: each login tears the
/// device's connection down and builds it anew, and a service counts failed logins.
TEST_F(ControllerScreensTest, AReturnHeldInThePasswordFieldLogsInOnce)
{
    open(settingsPage);
    select(0);
    auto* password = tab(0)->findChild<QQuickItem*>("passwordField");
    ASSERT_TRUE(password);
    const auto loggedIn = [&] {
        return devices->connectionState(id) == orvexcore::DeviceConnectionState::CONNECTED
            && devices->authenticationState(id) == orvexcore::DeviceAuthenticationState::SUCCESS;
    };
    ASSERT_TRUE(waitFor(loggedIn));
    const auto logInBy = [&](const std::function<int()>& press) {
        const int before = service->arrivals("login");
        password->forceActiveFocus();
        EXPECT_TRUE(waitFor([&] { return password->hasActiveFocus(); }));
        const int repeats = press();
        EXPECT_TRUE(waitFor([&] { return service->arrivals("login") > before && loggedIn(); })) << repeats;
        return service->arrivals("login") - before;
    };
    expectHeldReturnActsOnce(window.get(), logInBy);
}

/// Each item of the Connection tab that takes a key, found on the tab: Space, Return and Enter held
/// down as X repeats them do to the device what one press of them does. A switch toggled at each
/// repeat disabled and enabled the device's connection by chance, and a login at each repeat tore
/// the connection down each time.
TEST_F(ControllerScreensTest, AKeyHeldOnTheConnectionTabActsAsOnePress)
{
    open(settingsPage);
    select(0);
    const auto loggedIn = [&] {
        return devices->connectionState(id) == orvexcore::DeviceConnectionState::CONNECTED
            && devices->authenticationState(id) == orvexcore::DeviceAuthenticationState::SUCCESS;
    };
    ASSERT_TRUE(waitFor(loggedIn));
    EXPECT_FALSE(grabWindowScreen(*window, "controller-screens", "connection_tab_keys").isEmpty());
    QStringList names;
    for (QQuickItem* item : tab(0)->findChildren<QQuickItem*>()) {
        const bool takes = item->inherits("QQuickAbstractButton") || item->inherits("QQuickTextInput");
        if (takes && item->isVisible() && item->isEnabled() && !item->objectName().isEmpty())
            names << item->objectName();
    }
    std::cout << "items that take a key: " << names.join(", ").toStdString() << std::endl;
    for (const char* name : {"connectionSwitch", "logInButton", "passwordField"})
        EXPECT_TRUE(names.contains(QLatin1String(name))) << name;

    /// What a press did: the logins that reached the service and whether the connection stayed on.
    struct Done
    {
        int logins = 0;
        bool enabled = true;
        std::string describe() const
        {
            return std::to_string(logins) + " logins, connection " + (enabled ? "enabled" : "disabled");
        }
    };
    int failing = 0;
    for (const QString& name : names) {
        QPointer<QQuickItem> item = tab(0)->findChild<QQuickItem*>(name);
        ASSERT_TRUE(item);
        const bool text = item->inherits("QQuickTextInput");
        for (const int key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
            // Space typed into a field is a character; the kinds' test sees that it repeats.
            if (text && key == Qt::Key_Space)
                continue;
            const auto by = [&](const std::function<void()>& press) {
                Done done;
                const QString shown = item->property("text").toString();
                const int before = service->arrivals("login");
                item->forceActiveFocus();
                EXPECT_TRUE(waitFor([&] { return item->hasActiveFocus(); }));
                press();
                done.enabled = devices->connectionEnabled(id);
                // Every login sent before the last is answered before the last one is.
                if (done.enabled)
                    EXPECT_TRUE(waitFor(loggedIn));
                done.logins = service->arrivals("login") - before;
                // Back as it was for the next press.
                if (text)
                    item->setProperty("text", shown);
                // The connection switched on again as the operator does, with a click on its
                // switch, which shows what it last set.
                if (!devices->connectionEnabled(id)) {
                    click("connectionSwitch", tab(0));
                    EXPECT_TRUE(waitFor([&] { return devices->connectionEnabled(id); }));
                    EXPECT_TRUE(waitFor(loggedIn));
                }
                return done;
            };
            const Done once = by([&] { QTest::keyClick(window.get(), Qt::Key(key)); });
            const Done held = by([&] { holdKey(window.get(), Qt::Key(key), [] { return true; }); });
            const std::string what = name.toStdString() + ", " + QKeySequence(key).toString().toStdString();
            std::cout << what << ": one press " << once.describe() << "; held " << held.describe() << std::endl;
            EXPECT_EQ(held.logins, once.logins) << what;
            EXPECT_EQ(held.enabled, once.enabled) << what;
            failing += held.logins != once.logins || held.enabled != once.enabled;
        }
    }
    std::cout << failing << " holds did otherwise than one press" << std::endl;
    EXPECT_TRUE(loggedIn());
}

/// The Equipment tab over the units the device service reports, as start-up wires the service's
/// unit list to the unit model. Each block shows the unit type's display text, the model and the
/// id, with "Unavailable" for an empty value.
class EquipmentTabTest : public ControllerScreensTest
{
protected:
    void SetUp() override
    {
        ControllerScreensTest::SetUp();
        // Each list the service answers resets the unit model: from the first login on.
        resets = std::make_unique<QSignalSpy>(unitInfoModel.get(), &QAbstractItemModel::modelReset);
    }

    /// Every unit list asked for so far has been answered and taken in.
    bool listsTakenIn() const
    {
        const int asked = service->arrivals(unitsRoute);
        return asked >= 1 && resets->count() >= asked;
    }

    /// One unit as the service sends it: a member left out when its value is undefined.
    struct Unit
    {
        QJsonValue type;
        QJsonValue model;
        QJsonValue id;
    };

    static QJsonObject unitList(const std::vector<Unit>& list)
    {
        QJsonArray info;
        for (const Unit& unit : list) {
            QJsonObject object;
            for (const auto& [key, value] : {std::pair {"type", unit.type}, {"model", unit.model}, {"id", unit.id}}) {
                if (!value.isUndefined())
                    object.insert(key, value);
            }
            info.append(object);
        }
        return QJsonObject {{"info", info}};
    }

    /// What the tab must show for \a unit: "Type|Model|Id".
    static QString expected(const Unit& unit)
    {
        static const QMap<QString, QString> typeTexts {
            {"RADAR", "Radar"}, {"CAMERA", "Camera"}, {"COMBINER", "Combiner"}, {"UNDEFINED", "Invalid value"}};
        // A unit without a type is a radar.
        const QString type = unit.type.isString() ? typeTexts.value(unit.type.toString()) : QStringLiteral("Radar");
        const auto value
            = [](const QJsonValue& v) { return v.toString().isEmpty() ? QStringLiteral("Unavailable") : v.toString(); };
        return type + '|' + value(unit.model) + '|' + value(unit.id);
    }

    static QStringList expected(const std::vector<Unit>& list)
    {
        QStringList texts;
        for (const Unit& unit : list)
            texts << expected(unit);
        return texts;
    }

    /// "Type|Model|Id" of each block the tab shows, top to bottom; a value that is not drawn,
    /// or a block out of order, reads "(hidden)".
    QStringList shown() const
    {
        QStringList texts;
        auto* repeater = tab(1)->findChild<QQuickItem*>("unitsRepeater");
        if (!repeater)
            return {"(no list)"};
        qreal bottom = -1;
        for (int i = 0; i < repeater->property("count").toInt(); ++i) {
            QQuickItem* block = nullptr;
            QMetaObject::invokeMethod(repeater, "itemAt", Q_RETURN_ARG(QQuickItem*, block), Q_ARG(int, i));
            QStringList values;
            for (const char* name : {"unitType", "unitModel", "unitId"}) {
                auto* label = block ? block->findChild<QQuickItem*>(name) : nullptr;
                // The model and the id are the service's texts: shown as they are.
                const bool plain = label
                    && (strcmp(name, "unitType") == 0 || label->property("textFormat").toInt() == Qt::PlainText);
                const bool drawn = plain && label->isVisible() && label->width() > 0 && label->height() > 0;
                values << (drawn ? label->property("text").toString() : QStringLiteral("(hidden)"));
            }
            if (!block || block->mapToScene(QPointF(0, 0)).y() <= bottom)
                values = QStringList {"(hidden)"};
            else
                bottom = block->mapToScene(QPointF(0, 0)).y();
            texts << values.join('|');
        }
        return texts;
    }

    /// Turns the mouse wheel over the Equipment tab until the tab's scroll area moves no
    /// further; false when it did not move.
    bool scrollToEnd()
    {
        QQuickItem* page = tab(1);
        // The page hangs in the content of the scroll area that holds it.
        QQuickItem* area = page->parentItem() ? page->parentItem()->parentItem() : nullptr;
        if (!area || !area->property("contentY").isValid())
            return false;
        const QPointF at = page->mapToScene(QPointF(page->width() / 2, 40));
        for (int turn = 0; turn < 20; ++turn) {
            QWheelEvent wheel(at, window->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            const qreal before = area->property("contentY").toReal();
            QCoreApplication::sendEvent(window.get(), &wheel);
            if (!QTest::qWaitFor([&] { return area->property("contentY").toReal() != before; }, 1000))
                break;
            QTest::qWaitFor([&] { return !area->property("moving").toBool(); }, 2000);
        }
        return area->property("contentY").toReal() > 0;
    }

    /// The service answers \a list from now on; the operator logs in again on the Connection
    /// tab, which has start-up's wiring ask for the list anew; the Equipment tab is shown again
    /// once the answer is in. No earlier answer is on its way then.
    void reportAndLogIn(const std::vector<Unit>& list)
    {
        ASSERT_TRUE(waitFor([&] { return listsTakenIn(); }));
        service->setReply(unitsRoute, unitList(list));
        const int asked = service->arrivals(unitsRoute);
        select(0);
        click("logInButton", tab(0));
        ASSERT_TRUE(waitFor([&] { return service->arrivals(unitsRoute) > asked && listsTakenIn(); }));
        select(1);
    }

    std::unique_ptr<QSignalSpy> resets;
};

TEST_F(EquipmentTabTest, ShowsEachUnitsTypeModelAndIdAsTheServiceReportsThem)
{
    open(settingsPage);
    const QJsonValue left(QJsonValue::Undefined);
    // The demo's units, then units of every type with values present, empty, null and left out.
    const std::vector<std::vector<Unit>> lists {
        {{"RADAR", "TQ-210", "radar-unit"}, {"CAMERA", "PTZ", "camera-unit"}, {"COMBINER", "FUSION", "combiner-unit"}},
        {{"RADAR", "TQ-210", "r-1"},
         {"CAMERA", "", "cam-7"},
         {"COMBINER", "FUSION", left},
         {"UNDEFINED", "0", ""},
         {left, QJsonValue(), "7"},
         {QJsonValue(), " ", QJsonValue()}},
    };
    for (std::size_t i = 0; i < lists.size(); ++i) {
        SCOPED_TRACE(i);
        reportAndLogIn(lists[i]);
        EXPECT_TRUE(waitFor([&] { return shown() == expected(lists[i]); }))
            << shown().join(", ").toStdString() << "\nexpected " << expected(lists[i]).join(", ").toStdString();
        grabWindowScreen(*window, "controller-screens", QStringLiteral("equipment_units_%1").arg(i));
    }
    // Six blocks are more than the page's height: the last shows once the operator scrolls there.
    ASSERT_TRUE(scrollToEnd());
    grabWindowScreen(*window, "controller-screens", "equipment_units_1_end");
}

/// After every list the service reports, in any order of lists, the tab shows one block per
/// unit of the last list in its order, each with the type's display text, and the model and id
/// or "Unavailable" where they are empty.
TEST_F(EquipmentTabTest, FollowsEveryListTheServiceReports)
{
    open(settingsPage);
    std::mt19937 random(64);
    const QJsonValue left(QJsonValue::Undefined);
    const std::vector<QJsonValue> types {"RADAR", "CAMERA", "COMBINER", "UNDEFINED", QJsonValue(), left};
    const std::vector<QJsonValue> values {"",       QJsonValue(), left,     "TQ-210", "PTZ",
                                          "FUSION", "0",          "unit 7", "  ",     "a-very-long-unit-model-name-42"};
    const auto pick = [&random](const std::vector<QJsonValue>& from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
    };
    for (int step = 0; step < 16; ++step) {
        std::vector<Unit> list(std::uniform_int_distribution<int>(0, 4)(random));
        for (Unit& unit : list)
            unit = {pick(types), pick(values), pick(values)};
        SCOPED_TRACE(QStringLiteral("step %1: %2").arg(step).arg(expected(list).join(", ")).toStdString());
        reportAndLogIn(list);
        ASSERT_TRUE(waitFor([&] { return shown() == expected(list); })) << shown().join(", ").toStdString();
    }
}

/// The network settings dialog as the operator meets it: Settings > device > Controller > Network
/// > "Set", over an agent that reports a record of network settings (by default none, so that
/// "Use DHCP" is off and every field is empty). The operator types, clicks and presses keys; the
/// agent tells what was sent.
class NetworkDialogTest : public ControllerScreensTest
{
protected:
    /// The fields of the dialog as the operator sees them.
    struct Shown
    {
        bool dhcp = false;
        bool dnsFromDhcp = false;
        // objectName -> text, and whether the field is drawn.
        QMap<QString, QString> texts;
        QMap<QString, bool> visible;
        bool okEnabled = false;

        QString describe() const
        {
            QStringList parts {QStringLiteral("dhcp %1").arg(dhcp),
                               QStringLiteral("dns from dhcp %1").arg(dnsFromDhcp)};
            for (auto it = texts.cbegin(); it != texts.cend(); ++it)
                parts << QStringLiteral("%1 '%2'%3")
                             .arg(it.key(), it.value(), visible.value(it.key()) ? "" : " (hidden)");
            parts << QStringLiteral("OK %1").arg(okEnabled ? "enabled" : "disabled");
            return parts.join(QStringLiteral(", "));
        }
    };

    static inline const QStringList fieldNames {"addressInput", "netmaskInput", "gatewayInput", "dnsInput"};
    /// The key of the agent's record that each field shows.
    static QString keyOf(const QString& name)
    {
        static const QMap<QString, QString> keys {{"addressInput", "address"},
                                                  {"netmaskInput", "netmask"},
                                                  {"gatewayInput", "gateway"},
                                                  {"dnsInput", "dns_nameservers"}};
        return keys.value(name);
    }

    /// Records of an agent, as "get_network_settings" reports them.
    static QJsonObject staticRecord(const QString& nameServers)
    {
        return QJsonObject {{"use_dhcp", "false"},      {"address", "192.168.1.20"}, {"netmask", "255.255.255.0"},
                            {"gateway", "192.168.1.1"}, {"dns_mode", "manual"},      {"dns_nameservers", nameServers}};
    }
    static QJsonObject dhcpRecord(const QString& nameServers, const QString& dnsMode)
    {
        return QJsonObject {{"use_dhcp", "true"},    {"address", "10.0.0.37"}, {"netmask", "255.255.255.0"},
                            {"gateway", "10.0.0.1"}, {"dns_mode", dnsMode},    {"dns_nameservers", nameServers}};
    }

    static bool isOctet(const QString& text)
    {
        if (text.isEmpty() || text.size() > 3)
            return false;
        for (QChar c : text)
            if (c < '0' || c > '9')
                return false;
        return text.toInt() <= 255;
    }

    /// Four numbers 0 to 255 of one to three digits, joined by dots.
    static bool isAddress(const QString& text)
    {
        const QStringList octets = text.split(QLatin1Char('.'));
        return octets.size() == 4 && std::all_of(octets.begin(), octets.end(), isOctet);
    }

    /// A contiguous mask: octets 255, then one of the mask octets, then zero octets. A zero
    /// octet after a second or third place may be written with several zeros; after the third,
    /// the last is exactly 0.
    static bool isMask(const QString& text)
    {
        static const QStringList edges {"255", "254", "252", "248", "240", "224", "192", "128", "0"};
        const QStringList octets = text.split(QLatin1Char('.'));
        if (octets.size() != 4)
            return false;
        const auto zeros = [](const QString& octet) {
            return !octet.isEmpty() && std::all_of(octet.begin(), octet.end(), [](QChar c) { return c == '0'; });
        };
        for (int edge = 0; edge < 4; ++edge) {
            if (!std::all_of(octets.begin(), octets.begin() + edge, [](const QString& o) { return o == "255"; }))
                return false;
            if (!edges.contains(octets[edge]))
                continue;
            if (edge == 3 || (edge == 2 && octets[3] == "0")
                || (edge < 2 && std::all_of(octets.begin() + edge + 1, octets.end(), zeros)))
                return true;
        }
        return false;
    }

    /// One or two name servers, each a whole address, a blank between them.
    static bool isNameServers(const QString& text)
    {
        const QStringList servers = text.split(QLatin1Char(' '));
        return servers.size() <= 2 && std::all_of(servers.begin(), servers.end(), isAddress);
    }

    /// Whether \a text is a value the field \a name may give: an address, a mask for the mask
    /// field; the DNS field takes one or two name servers, or none.
    static bool holdsValue(const QString& name, const QString& text)
    {
        if (name == "netmaskInput")
            return isMask(text);
        if (name == "dnsInput")
            return text.isEmpty() || isNameServers(text);
        return isAddress(text);
    }

    /// OK may send what is shown: every field shown holds its kind of value.
    static bool sendable(const Shown& shown)
    {
        for (const QString& name : fieldNames)
            if (shown.visible.value(name) && !holdsValue(name, shown.texts.value(name)))
                return false;
        return true;
    }

    /// What the agent is to receive for \a shown: the agent's record, with what each field
    /// holds, hidden ones too, and the interface the client names.
    QJsonObject body(const Shown& shown) const
    {
        QJsonObject sent = record;
        sent["use_dhcp"] = shown.dhcp ? "true" : "false";
        for (const QString& name : fieldNames)
            sent[keyOf(name)] = shown.texts.value(name);
        sent["dns_mode"] = shown.dnsFromDhcp ? "dhcp" : "manual";
        sent["interface"] = "wan";
        return sent;
    }

    /// What the agent reported for the field \a name.
    QString reported(const QString& name) const { return record.value(keyOf(name)).toString(); }

    static QString json(const QJsonObject& object)
    {
        return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    }

    /// The agent reports \a settings from now on.
    void report(const QJsonObject& settings)
    {
        // The agent answers with its settings as lines of a key, a colon and the value: "The
        // keys that the user interface reads and writes are "use_dhcp" ("true" or "false"),
        // "address", "netmask", "gateway", "dns_mode" ("dhcp" or "manual") and
        // "dns_nameservers"", and two name servers come with a blank between them.
        QByteArray lines;
        for (auto it = settings.constBegin(); it != settings.constEnd(); ++it)
            lines += it.key().toLatin1() + ": " + it.value().toString().toLatin1() + "\n";
        agent->setResult("get_network_settings", output(lines));
    }

    /// Opens the page on its Network tab, as the operator chooses it, with the agent's "Set"
    /// button ready; the agent reports \a settings.
    void openNetworkTab(const QJsonObject& settings = QJsonObject())
    {
        record = settings;
        report(settings);
        open(settingsPage);
        ASSERT_FALSE(HasFatalFailure());
        // Return reaches the dialog's shortcut only in the window that has the keys.
        window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 10000));
        for (int i = 0; i < tabCount() && !network; ++i) {
            if (tab(i)->property("name").toString() == "network") {
                network = tab(i);
                select(i);
            }
        }
        ASSERT_TRUE(network) << "no Network tab";
        ASSERT_TRUE(waitFor([&] { return network->findChild<QQuickItem*>("setButton")->isEnabled(); }));
        ASSERT_TRUE(waitFor([&] { return agent->arrivals("get_network_settings") >= 1; }));
        // The page shows the agent's record before "Set" is pressed.
        ASSERT_TRUE(waitFor([&] {
            return QJsonObject::fromVariantMap(network->property("network").toMap()) == settings;
        })) << "the page does not show the agent's record";
        // A command's outcome closes its status dialog soon, so that "Set" can be pressed again.
        dialogOf(network)->setProperty("closeDelay", 50);
    }

    /// "Set" pressed: the dialog, opened and laid out.
    QObject* openDialog()
    {
        EXPECT_TRUE(waitFor([&] { return !dialogOf(network)->property("visible").toBool(); }))
            << "the status dialog stays";
        EXPECT_TRUE(waitForLayout(*window));
        click("setButton", network);
        QObject* dialog = nullptr;
        EXPECT_TRUE(waitFor([&] {
            dialog = network->property("settingsDialog").value<QObject*>();
            return dialog && dialog->property("opened").toBool();
        })) << "the dialog does not open";
        EXPECT_TRUE(waitForLayout(*window));
        accepted = std::make_unique<QSignalSpy>(dialog, SIGNAL(accepted()));
        return dialog;
    }

    QQuickItem* field(QObject* dialog, const QString& name) const
    {
        return findNamed<QQuickItem>(dialog->property("contentItem").value<QQuickItem*>(), name);
    }

    QQuickItem* okButton(QObject* dialog) const { return footerButton(dialog, QStringLiteral("OK")); }

    Shown shown(QObject* dialog) const
    {
        Shown s;
        QQuickItem* content = dialog->property("contentItem").value<QQuickItem*>();
        s.dhcp = findNamed<QQuickItem>(content, "dhcpBox")->property("checked").toBool();
        s.dnsFromDhcp = findNamed<QQuickItem>(content, "dnsFromDhcpBox")->property("checked").toBool();
        for (const QString& name : fieldNames) {
            QQuickItem* input = field(dialog, name);
            s.texts[name] = input->property("text").toString();
            s.visible[name] = input->isVisible();
        }
        QQuickItem* ok = okButton(dialog);
        s.okEnabled = ok && ok->isEnabled() && ok->isVisible();
        return s;
    }

    /// A click at the middle of \a item, once the window shows where it is.
    void clickAt(QQuickItem* item)
    {
        ASSERT_TRUE(waitForLayout(*window));
        QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier,
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }

    /// Each character of \a text typed on the keyboard, into whatever has the focus; an empty
    /// text is a press of Delete, which clears a selection.
    void typeText(const QString& text)
    {
        if (text.isEmpty())
            QTest::keyClick(window.get(), Qt::Key_Delete);
        for (QChar c : text)
            QTest::keyClick(window.get(), c.toLatin1());
    }

    /// The operator clicks into the field, selects its text and types \a text over it.
    void typeInto(QObject* dialog, const QString& name, const QString& text)
    {
        clickAt(field(dialog, name));
        QTest::keyClick(window.get(), Qt::Key_A, Qt::ControlModifier);
        typeText(text);
    }

    /// Whether the agent has had no "configure_network" beyond \a sent by the time two later
    /// polls of the tab have reached it.
    bool nothingSentBeyond(int sent)
    {
        const int polls = agent->arrivals("get_network_settings");
        EXPECT_TRUE(waitFor([&] { return agent->arrivals("get_network_settings") >= polls + 2; })) << "no polls";
        return agent->arrivals("configure_network") == sent;
    }

    QString received() const
    {
        QStringList bodies;
        for (const QJsonObject& request : agent->requests("configure_network"))
            bodies << json(request);
        return bodies.join('\n');
    }

    QQuickItem* network = nullptr;
    std::unique_ptr<QSignalSpy> accepted;
    /// The agent's record of network settings.
    QJsonObject record;
};

/// The operator's refused press leaves the dialog open with nothing sent, whichever way it was
/// made; once every field holds a whole address the press sends exactly what the fields show.
TEST_F(NetworkDialogTest, RefusesUnfinishedAddressesAndSendsWhatTheFieldsShow)
{
    enum class Press { Return, ClickOk };
    struct Case
    {
        const char* name;
        QString wrong; // typed into "IP address" first
        Press refused; // the press that must not send it
        Press accepting; // the press once the fields are right
        QString address, netmask, gateway, dns;
    };
    const Case cases[] {
        {"unfinished_return", "10.0.0.", Press::Return, Press::ClickOk, "10.0.0.5", "255.255.255.0", "10.0.0.1", ""},
        {"out_of_range_ok", "300.1.1.1", Press::ClickOk, Press::Return, "192.168.1.20", "255.255.0.0", "192.168.1.1",
         "8.8.8.8"},
        {"unfinished_ok", "10.0.0.", Press::ClickOk, Press::Return, "010.0.0.7", "255.0.00.0", "10.0.0.254", ""},
        {"out_of_range_return", "300.1.1.1", Press::Return, Press::ClickOk, "172.16.0.9", "255.255.255.128",
         "172.16.0.1", "1.1.1.1"},
    };
    openNetworkTab();
    ASSERT_FALSE(HasFatalFailure());
    const auto press = [&](QObject* dialog, Press how) {
        if (how == Press::Return)
            QTest::keyClick(window.get(), Qt::Key_Return);
        else
            clickAt(okButton(dialog));
    };
    int sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QObject* dialog = openDialog();
        ASSERT_TRUE(dialog);
        ASSERT_FALSE(shown(dialog).dhcp) << "the agent reports no DHCP";
        for (const QString& name : fieldNames)
            ASSERT_EQ(field(dialog, name)->property("text").toString(), "") << name.toStdString();

        // The steps: an address typed that does not parse, and the press.
        typeInto(dialog, "addressInput", c.wrong);
        EXPECT_FALSE(shown(dialog).okEnabled) << shown(dialog).describe().toStdString();
        grabWindowScreen(*window, "controller-screens", QStringLiteral("network_%1_typed").arg(c.name));
        QPointer<QObject> stays(dialog);
        press(dialog, c.refused);
        EXPECT_TRUE(nothingSentBeyond(sent)) << "sent:\n" << received().toStdString();
        if (!stays || !dialog->property("visible").toBool()) {
            ADD_FAILURE() << "the dialog closed";
            sent = agent->arrivals("configure_network");
            continue;
        }
        EXPECT_EQ(accepted->count(), 0);
        const QString left = field(dialog, "addressInput")->property("text").toString();
        EXPECT_TRUE(left == c.wrong || left.isEmpty()) << "the field shows " << left.toStdString();
        EXPECT_EQ(field(dialog, "addressInput")->property("lastAcceptedValue").toString(), "");
        grabWindowScreen(*window, "controller-screens", QStringLiteral("network_%1_refused").arg(c.name));

        // The operator puts it right and fills the other fields.
        typeInto(dialog, "addressInput", c.address);
        typeInto(dialog, "netmaskInput", c.netmask);
        typeInto(dialog, "gatewayInput", c.gateway);
        if (!c.dns.isEmpty())
            typeInto(dialog, "dnsInput", c.dns);
        const Shown before = shown(dialog);
        EXPECT_TRUE(before.okEnabled) << before.describe().toStdString();
        grabWindowScreen(*window, "controller-screens", QStringLiteral("network_%1_filled").arg(c.name));
        press(dialog, c.accepting);
        ASSERT_TRUE(waitFor([&] { return agent->arrivals("configure_network") > sent; })) << "nothing sent";
        ++sent;
        const QJsonObject expected {{"use_dhcp", "false"},  {"address", c.address},     {"netmask", c.netmask},
                                    {"gateway", c.gateway}, {"dns_nameservers", c.dns}, {"dns_mode", "manual"},
                                    {"interface", "wan"}};
        EXPECT_EQ(json(agent->requests("configure_network").last()), json(expected));
        EXPECT_TRUE(nothingSentBeyond(sent)) << "sent:\n" << received().toStdString();
        EXPECT_TRUE(waitFor([&] { return !stays; })) << "the dialog stays";
    }
}

/// The agent's two name servers, a blank between them, as its record holds them: the dialog shows
/// them as a value, a change elsewhere is sent with them as they were, a visit to their field
/// keeps them, and a name server typed is taken only whole. Over a static and a DHCP record.
TEST_F(NetworkDialogTest, KeepsTheAgentsNameServersUnlessTheOperatorEditsThem)
{
    const QString servers = QStringLiteral("8.8.8.8 8.8.4.4");
    enum class Act {
        ChangeAddress, // a new address typed (under DHCP: DHCP switched off first), OK clicked
        VisitThenOk, // a click into the DNS field, Tab out of it, OK clicked
        VisitThenReturn, // a click into the DNS field, a click into another field (under DHCP:
                         // Shift+Tab) out of it, Return twice
        OkFromTheField, // a click into the DNS field, OK clicked from there
        TypeOneBad, // a second name server typed unfinished: OK and a held Return refused; then
                    // whole, Return held
    };
    struct Case
    {
        const char* name;
        QJsonObject record;
        Act act;
    };
    const QJsonObject staticTwo = staticRecord(servers);
    const QJsonObject dhcpTwo = dhcpRecord(servers, "manual");
    const Case cases[] {
        {"static_change", staticTwo, Act::ChangeAddress},
        {"static_visit_ok", staticTwo, Act::VisitThenOk},
        {"static_visit_return", staticTwo, Act::VisitThenReturn},
        {"static_ok_from_field", staticTwo, Act::OkFromTheField},
        {"static_bad", staticTwo, Act::TypeOneBad},
        {"dhcp_change", dhcpTwo, Act::ChangeAddress},
        {"dhcp_visit_ok", dhcpTwo, Act::VisitThenOk},
        {"dhcp_visit_return", dhcpTwo, Act::VisitThenReturn},
        {"dhcp_ok_from_field", dhcpTwo, Act::OkFromTheField},
        {"dhcp_bad", dhcpTwo, Act::TypeOneBad},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openNetworkTab(c.record);
        ASSERT_FALSE(HasFatalFailure());
        QPointer<QObject> dialog = openDialog();
        ASSERT_TRUE(dialog);
        QQuickItem* dns = field(dialog, "dnsInput");
        const Shown opened = shown(dialog);
        EXPECT_TRUE(dns->isVisible()) << opened.describe().toStdString();
        EXPECT_EQ(dns->property("text").toString(), servers);
        EXPECT_TRUE(dns->property("acceptable").toBool()) << "shown as not a value";
        EXPECT_TRUE(opened.okEnabled) << opened.describe().toStdString();
        grabWindowScreen(*window, "controller-screens", QStringLiteral("network_servers_%1_opened").arg(c.name));

        const int before = agent->arrivals("configure_network");
        QJsonObject expected = body(opened);
        switch (c.act) {
        case Act::ChangeAddress:
            if (opened.dhcp)
                clickAt(findNamed<QQuickItem>(dialog->property("contentItem").value<QQuickItem*>(), "dhcpBox"));
            typeInto(dialog, "addressInput", "192.168.1.77");
            expected["use_dhcp"] = "false";
            expected["address"] = "192.168.1.77";
            EXPECT_TRUE(shown(dialog).okEnabled) << shown(dialog).describe().toStdString();
            clickAt(okButton(dialog));
            break;
        case Act::VisitThenOk: {
            // The agent's record changes while the dialog is open, as the page polls it: the
            // dialog keeps what it showed, which is what the operator sends.
            QJsonObject later = c.record;
            later["dns_nameservers"] = "9.9.9.9";
            later["address"] = "10.0.0.99";
            report(later);
            ASSERT_TRUE(waitFor([&] {
                return QJsonObject::fromVariantMap(network->property("network").toMap()) == later;
            })) << "the page does not show the agent's new record";
            clickAt(dns);
            EXPECT_TRUE(dns->hasActiveFocus());
            QTest::keyClick(window.get(), Qt::Key_Tab);
            EXPECT_FALSE(dns->hasActiveFocus());
            EXPECT_EQ(dns->property("text").toString().toStdString(), servers.toStdString())
                << "a visit changed the name servers";
            EXPECT_TRUE(shown(dialog).okEnabled) << shown(dialog).describe().toStdString();
            clickAt(okButton(dialog));
            break;
        }
        case Act::VisitThenReturn:
            clickAt(dns);
            EXPECT_TRUE(dns->hasActiveFocus());
            if (opened.dhcp)
                QTest::keyClick(window.get(), Qt::Key_Tab, Qt::ShiftModifier);
            else
                clickAt(field(dialog, "gatewayInput"));
            EXPECT_FALSE(dns->hasActiveFocus());
            EXPECT_EQ(dns->property("text").toString().toStdString(), servers.toStdString())
                << "a visit changed the name servers";
            EXPECT_TRUE(shown(dialog).okEnabled) << shown(dialog).describe().toStdString();
            pressReturnTwice(window.get());
            break;
        case Act::OkFromTheField:
            clickAt(dns);
            EXPECT_TRUE(dns->hasActiveFocus());
            clickAt(okButton(dialog));
            break;
        case Act::TypeOneBad: {
            typeInto(dialog, "dnsInput", "8.8.8.8 8.8.");
            EXPECT_FALSE(shown(dialog).okEnabled) << shown(dialog).describe().toStdString();
            EXPECT_FALSE(dns->property("acceptable").toBool());
            grabWindowScreen(*window, "controller-screens", QStringLiteral("network_servers_%1_typed").arg(c.name));
            holdReturn(window.get(), 10);
            clickAt(okButton(dialog));
            EXPECT_TRUE(nothingSentBeyond(before)) << "sent:\n" << received().toStdString();
            ASSERT_TRUE(dialog && dialog->property("visible").toBool()) << "the dialog closed";
            EXPECT_EQ(accepted->count(), 0);
            // The operator finishes the second name server.
            typeText("8.4");
            expected["dns_nameservers"] = "8.8.8.8 8.8.8.4";
            EXPECT_TRUE(shown(dialog).okEnabled) << shown(dialog).describe().toStdString();
            holdReturn(window.get(), 10);
            break;
        }
        }
        const bool arrived = waitFor([&] { return agent->arrivals("configure_network") > before; });
        EXPECT_TRUE(arrived) << "nothing sent; " << (dialog ? shown(dialog).describe().toStdString() : "");
        if (arrived) {
            EXPECT_EQ(json(agent->requests("configure_network").last()).toStdString(), json(expected).toStdString());
        }
        EXPECT_TRUE(nothingSentBeyond(before + 1)) << "sent:\n" << received().toStdString();
        grabWindowScreen(*window, "controller-screens", QStringLiteral("network_servers_%1_sent").arg(c.name));
        // Each case on a page of its own; the dialog goes with it.
        window.reset();
        network = nullptr;
    }
}

/// A record of more name servers than the field takes (three, as a host's resolver may list) is
/// shown as it came and never sent in its place: OK waits, a visit keeps it, an unfinished edit
/// gives way to it, and once the operator has typed two the press sends those.
TEST_F(NetworkDialogTest, ShowsNameServersItCannotTakeAsTheyCameAndSendsOnlyWhatIsTyped)
{
    const QString three = QStringLiteral("1.1.1.1 8.8.8.8 9.9.9.9");
    openNetworkTab(staticRecord(three));
    ASSERT_FALSE(HasFatalFailure());
    QPointer<QObject> dialog = openDialog();
    ASSERT_TRUE(dialog);
    QQuickItem* dns = field(dialog, "dnsInput");
    const auto dnsText = [&] { return dns->property("text").toString().toStdString(); };
    EXPECT_EQ(dnsText(), three.toStdString());
    EXPECT_FALSE(dns->property("acceptable").toBool());
    EXPECT_FALSE(shown(dialog).okEnabled) << shown(dialog).describe().toStdString();

    // Visited, by a click and by Tab, then Return: nothing changes, nothing is sent.
    clickAt(dns);
    clickAt(field(dialog, "addressInput"));
    EXPECT_EQ(dnsText(), three.toStdString()) << "left by a click";
    clickAt(dns);
    QTest::keyClick(window.get(), Qt::Key_Tab);
    EXPECT_EQ(dnsText(), three.toStdString()) << "left by Tab";
    EXPECT_FALSE(shown(dialog).okEnabled) << shown(dialog).describe().toStdString();
    clickAt(dns);
    pressReturnTwice(window.get());
    EXPECT_TRUE(nothingSentBeyond(0)) << "sent:\n" << received().toStdString();
    ASSERT_TRUE(dialog && dialog->property("visible").toBool()) << "the dialog closed";
    EXPECT_EQ(dnsText(), three.toStdString()) << "Return";
    // An unfinished edit, the field left.
    clickAt(dns);
    QTest::keyClick(window.get(), Qt::Key_Backspace);
    QTest::keyClick(window.get(), Qt::Key_Backspace);
    clickAt(field(dialog, "addressInput"));
    EXPECT_EQ(dnsText(), three.toStdString()) << "an unfinished edit left";
    clickAt(okButton(dialog));
    EXPECT_TRUE(nothingSentBeyond(0)) << "sent:\n" << received().toStdString();
    grabWindowScreen(*window, "controller-screens", "network_servers_three");

    // The operator keeps two of them.
    typeInto(dialog, "dnsInput", "1.1.1.1 8.8.8.8");
    QJsonObject expected = body(shown(dialog));
    EXPECT_EQ(expected["dns_nameservers"].toString().toStdString(), "1.1.1.1 8.8.8.8");
    EXPECT_TRUE(shown(dialog).okEnabled) << shown(dialog).describe().toStdString();
    clickAt(okButton(dialog));
    ASSERT_TRUE(waitFor([&] { return agent->arrivals("configure_network") > 0; })) << "nothing sent";
    EXPECT_EQ(json(agent->requests("configure_network").last()).toStdString(), json(expected).toStdString());
    EXPECT_TRUE(nothingSentBeyond(1)) << "sent:\n" << received().toStdString();
}

/// Random sequences of the operator's typing (digits, dots, blanks, backspace, select-all and
/// type, a paste), visits to a field (a click into it and out of it), focus moves, DHCP toggles,
/// Return and OK, over an agent whose record holds none, one or two name servers, static or under
/// DHCP. After every step OK is enabled exactly when every field shown holds its kind of value, no
/// field remembers as accepted a text that is not one, a field the operator has not typed into
/// since the dialog opened shows what the agent reported, and a visit changes no other field; a
/// press sends exactly what the fields showed when it was made, and nothing when OK was disabled,
/// and no field sends a text that is not its kind of value unless it is the agent's own.
class NetworkDialogSequenceTest : public NetworkDialogTest, public ::testing::WithParamInterface<unsigned>
{
};

TEST_P(NetworkDialogSequenceTest, OkFollowsTheFieldsAndAPressSendsWhatTheyShow)
{
    const unsigned seed = GetParam();
    std::mt19937 random(seed);
    const auto chance = [&](int percent) { return std::uniform_int_distribution<int>(0, 99)(random) < percent; };
    const auto pick
        = [&](const QStringList& from) { return from[std::uniform_int_distribution<int>(0, from.size() - 1)(random)]; };
    const QStringList addresses {"10.0.0.5", "192.168.1.1", "0.0.0.0", "010.0.0.1", "255.255.255.255", "8.8.8.8"};
    const QStringList masks {"255.255.255.0", "255.255.0.0", "255.0.00.0", "0.0.0.0", "255.255.255.252", "128.0.0.0"};
    const QStringList nameServers {"8.8.8.8", "8.8.8.8 8.8.4.4", "1.1.1.1 1.0.0.1", "9.9.9.9", ""};
    const QStringList wrongs {"10.0.0.",
                              "300.1.1.1",
                              "1.2.3",
                              "255.255.255.1",
                              "255.0.255.0",
                              " 10.0.0.1",
                              "10.0.0.1 ",
                              "1..1.1",
                              "256.1.1.1",
                              "1.2.3.4.5",
                              "",
                              "3",
                              "0000.0.0.1",
                              "8.8.8.8 8.8.",
                              "8.8.8.8  8.8.4.4",
                              "8.8.8.8 8.8.4.4 ",
                              "1.1.1.1 2.2.2.2 3.3.3.3",
                              "8.8.8.8,8.8.4.4"};
    // The agent's record: none, one or two name servers, with an address of its own or under DHCP,
    // the name servers its own or from DHCP; one holds a key the dialog does not know.
    QJsonObject withUnknownKey = staticRecord("8.8.8.8 8.8.4.4");
    withUnknownKey["mtu"] = "1500";
    const QList<QJsonObject> records {QJsonObject(),
                                      staticRecord("8.8.8.8"),
                                      withUnknownKey,
                                      dhcpRecord("8.8.8.8 8.8.4.4", "manual"),
                                      dhcpRecord("1.1.1.1 1.0.0.1", "dhcp"),
                                      dhcpRecord("9.9.9.9", "manual")};
    const QJsonObject& settings = records[static_cast<int>(seed % records.size())];
    const int steps = 120;

    openNetworkTab(settings);
    ASSERT_FALSE(HasFatalFailure());
    // An accepted dialog may be gone by the time the agent has what it sent.
    QPointer<QObject> dialog = openDialog();
    ASSERT_TRUE(dialog);
    // The fields the operator has typed into since the dialog opened.
    QSet<QString> edited;
    // What broke the rule, by kind; the first few in words.
    QMap<QString, int> faults;
    QStringList wrong;
    const auto fault = [&](const QString& kind, const QString& text) {
        ++faults[kind];
        if (wrong.size() < 12)
            wrong << text;
    };
    // The rule over what the dialog shows: OK is enabled exactly when every field shown holds its
    // kind of value, a field keeps as accepted only a value, and a field not typed into shows
    // what the agent reported.
    const auto check = [&](const Shown& state, const QString& at) {
        if (state.okEnabled != sendable(state))
            fault("OK state", at + ": OK " + (state.okEnabled ? "enabled" : "disabled") + " with " + state.describe());
        for (const QString& name : fieldNames) {
            const QString kept = field(dialog, name)->property("lastAcceptedValue").toString();
            if (!kept.isEmpty() && !holdsValue(name, kept))
                fault("kept as accepted", at + ": " + name + " keeps '" + kept + "' as accepted");
            if (!edited.contains(name) && state.texts.value(name) != reported(name))
                fault("not typed into, not the agent's",
                      at + ": " + name + " shows '" + state.texts.value(name) + "', the agent reported '"
                          + reported(name) + "'");
        }
    };
    const auto focusedField = [&]() -> QString {
        for (const QString& name : fieldNames)
            if (field(dialog, name)->hasActiveFocus())
                return name;
        return QString();
    };
    int sent = 0, sentStatic = 0, refused = 0, presses = 0, visits = 0;
    // Each step checks what it left; a dialog just opened is checked as it opened.
    bool opened = true;
    for (int step = 0; step < steps; ++step) {
        const Shown before = shown(dialog);
        if (std::exchange(opened, false))
            check(before, QStringLiteral("seed %1, the dialog opened before step %2").arg(seed).arg(step));
        QStringList shownFields;
        for (const QString& name : fieldNames)
            if (before.visible.value(name))
                shownFields << name;
        const QString focused = focusedField();
        QString what;
        // The field a visit went into and out of.
        QString visited;
        bool pressed = false;
        const int op = std::uniform_int_distribution<int>(0, 13)(random);
        if (op == 0 && !shownFields.isEmpty()) {
            const QString name = pick(shownFields);
            what = "click " + name;
            clickAt(field(dialog, name));
        } else if (op == 1) {
            const bool back = chance(30);
            what = back ? "shift+tab" : "tab";
            QTest::keyClick(window.get(), Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        } else if (op == 2 || op == 3) {
            // A blank only into a field: on a check box or a button it is a click.
            const QString keys = focused.isEmpty() ? QStringLiteral("0123456789..") : QStringLiteral("0123456789.. ");
            QString typed;
            for (int n = std::uniform_int_distribution<int>(1, 4)(random); n > 0; --n)
                typed += keys[std::uniform_int_distribution<int>(0, keys.size() - 1)(random)];
            what = "type '" + typed + "'";
            typeText(typed);
            if (!focused.isEmpty())
                edited << focused;
        } else if (op == 4) {
            const int n = std::uniform_int_distribution<int>(1, 3)(random);
            what = QStringLiteral("backspace x%1").arg(n);
            for (int i = 0; i < n; ++i)
                QTest::keyClick(window.get(), Qt::Key_Backspace);
            if (!focused.isEmpty())
                edited << focused;
        } else if (op == 5 || op == 6) {
            // Mostly the kind of value the field in focus takes, as an operator means to type.
            const QString text = chance(25)                 ? pick(wrongs)
                : focused == "dnsInput"                     ? pick(nameServers)
                : (focused == "netmaskInput") != chance(15) ? pick(masks)
                                                            : pick(addresses);
            const bool paste = chance(40);
            what = QStringLiteral("select all, %1 '%2'").arg(paste ? "paste" : "type", text);
            QTest::keyClick(window.get(), Qt::Key_A, Qt::ControlModifier);
            if (paste) {
                QGuiApplication::clipboard()->setText(text);
                QTest::keyClick(window.get(), Qt::Key_V, Qt::ControlModifier);
            } else if (focused.isEmpty()) {
                // Not into a check box or a button, where a blank is a click.
                typeText(QString(text).remove(QLatin1Char(' ')));
            } else {
                typeText(text);
            }
            if (!focused.isEmpty())
                edited << focused;
        } else if (op == 7) {
            const bool dns = before.dhcp && chance(40);
            what = dns ? "click Use DNS from DHCP" : "click Use DHCP";
            QQuickItem* content = dialog->property("contentItem").value<QQuickItem*>();
            clickAt(findNamed<QQuickItem>(content, dns ? "dnsFromDhcpBox" : "dhcpBox"));
        } else if (op == 8 || op == 9) {
            what = "Return";
            pressed = true;
            QTest::keyClick(window.get(), Qt::Key_Return);
        } else if (op == 10) {
            what = "click OK";
            pressed = true;
            clickAt(okButton(dialog));
        } else if ((op == 11 || op == 12) && !shownFields.isEmpty()) {
            // A visit: into a field, the DNS field most often, and out of it by Tab or a click
            // into another field.
            visited = shownFields.contains("dnsInput") && chance(60) ? QStringLiteral("dnsInput") : pick(shownFields);
            clickAt(field(dialog, visited));
            QStringList others = shownFields;
            others.removeAll(visited);
            if (others.isEmpty() || chance(40)) {
                what = "visit " + visited + ", tab";
                QTest::keyClick(window.get(), Qt::Key_Tab);
            } else {
                const QString next = pick(others);
                what = "visit " + visited + ", click " + next;
                clickAt(field(dialog, next));
            }
            ++visits;
        } else {
            // The operator fills the form: each field shown in turn, now and then with a slip.
            what = "fill";
            for (const QString& name : shownFields) {
                const QString text = chance(10) ? pick(wrongs)
                    : name == "netmaskInput"    ? pick(masks)
                    : name == "dnsInput"        ? pick(nameServers)
                                                : pick(addresses);
                what += " " + name + " '" + text + "'";
                typeInto(dialog, name, text);
                edited << name;
            }
        }
        const QString at
            = QStringLiteral("seed %1 step %2: %3 (before: %4)").arg(seed).arg(step).arg(what, before.describe());
        if (pressed) {
            ++presses;
            const bool shouldSend = sendable(before);
            const bool didAccept = accepted->count() > 0;
            if (didAccept != shouldSend)
                fault(didAccept ? "accepted with a field unfinished" : "refused with every field whole",
                      at + (didAccept ? ": accepted" : ": refused"));
            if (!didAccept) {
                ++refused;
                check(shown(dialog), at);
                continue;
            }
            if (!waitFor([&] { return agent->arrivals("configure_network") > sent; })) {
                fault("nothing sent", at + ": accepted, nothing reached the agent");
                break;
            }
            ++sent;
            sentStatic += before.dhcp ? 0 : 1;
            const QJsonObject request = agent->requests("configure_network").last();
            const QString got = json(request);
            if (got != json(body(before)))
                fault("sent other than shown", at + ": sent " + got);
            for (const QString& name : fieldNames) {
                const QString value = request.value(keyOf(name)).toString();
                if (!holdsValue(name, value) && value != reported(name))
                    fault("sent no value", at + ": " + keyOf(name) + " '" + value + "' sent");
                if (!edited.contains(name) && value != reported(name))
                    fault("sent other than the agent's, not typed into",
                          at + ": " + keyOf(name) + " '" + value + "' sent, the agent reported '" + reported(name)
                              + "'");
            }
            if (!waitFor([&] { return !dialog; })) {
                fault("stays", at + ": the dialog stays after it was accepted");
                break;
            }
            dialog = openDialog();
            if (!dialog)
                break;
            edited.clear();
            opened = true;
            continue;
        }
        if (!dialog || accepted->count() > 0) {
            fault("accepted without a press", at + ": accepted without a press");
            break;
        }
        if (network->property("settingsDialog").value<QObject*>() != dialog) {
            fault("second dialog", at + ": another dialog opened");
            break;
        }
        const Shown after = shown(dialog);
        if (!visited.isEmpty()) {
            // Only the field left by the first click may change: it gives up an unfinished text.
            for (const QString& name : fieldNames)
                if (name != focused && after.texts.value(name) != before.texts.value(name))
                    fault("changed by a visit",
                          at + ": " + name + " '" + before.texts.value(name) + "' -> '" + after.texts.value(name)
                              + "'");
        }
        check(after, at);
    }
    EXPECT_TRUE(nothingSentBeyond(sent)) << "sent:\n" << received().toStdString();
    QStringList kinds;
    for (auto it = faults.cbegin(); it != faults.cend(); ++it)
        kinds << QStringLiteral("%1 %2").arg(it.value()).arg(it.key());
    EXPECT_TRUE(faults.isEmpty()) << kinds.join(", ").toStdString() << "\n" << wrong.join('\n').toStdString();
    std::cout << "seed " << seed << " (record '" << json(settings).toStdString() << "'): " << steps << " steps, "
              << presses << " presses, " << sent << " sent (" << sentStatic << " without DHCP), " << refused
              << " refused, " << visits << " visits; wrong: " << kinds.join(", ").toStdString() << "\n";
    grabWindowScreen(*window, "controller-screens", QStringLiteral("network_sequence_%1").arg(seed));
}

INSTANTIATE_TEST_SUITE_P(Seeds, NetworkDialogSequenceTest, ::testing::Range(7901u, 7913u));

/// Names the agent gives that read as markup: a container image's.
class ControllerMarkupTest : public MarkupNames<ControllerScreensTest>
{
public:
    using Screen = MarkupScreen<ControllerMarkupTest>;
    static const std::vector<Screen> screens;
};

const std::vector<ControllerMarkupTest::Screen> ControllerMarkupTest::screens {
    // The list names an image by its repository's last part: one whose slashes are division slashes.
    {"imagesList",
     [](ControllerMarkupTest& t) {
         const QString name = MarkupProbe::withoutSlashes(t.markup);
         t.agent->setResult("get_docker_images",
                            output("reg:5000/" + name.toUtf8() + "|i1|v1|2023-04-05 10:11:12 +0000 UTC"));
         t.open(settingsPage);
         t.select(3);
         return MarkupProbe::shownOnce(name, 15000);
     }},
    // A name too long for its row shows whole in a tool tip while the pointer rests on it.
    {"imagesListToolTip",
     [](ControllerMarkupTest& t) {
         const QString name = MarkupProbe::withoutSlashes(t.markup) + " of a long line of images from the registry";
         t.agent->setResult("get_docker_images",
                            output("reg:5000/" + name.toUtf8() + "|i1|v1|2023-04-05 10:11:12 +0000 UTC"));
         t.open(settingsPage);
         t.select(3);
         auto* images = t.tab(3)->findChild<QQuickItem*>(QStringLiteral("imagesList"));
         if (!images || MarkupProbe::shownOnce(name, 15000).isEmpty())
             return QString();
         QQuickItem* row = nullptr;
         QMetaObject::invokeMethod(images, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, 0));
         if (!row)
             return QString();
         return restPointerForToolTip(row, name) && QTest::qWaitFor([&] { return MarkupProbe::holders(name) == 2; }, 5000)
             ? name
             : QString();
     }},
    // The folder chooser for a service's log is titled with the log's name as the agent gave it.
    {"serviceLogFolderTitle",
     [](ControllerMarkupTest& t) {
         const QString name = MarkupProbe::withoutSlashes(t.markup);
         if (!QDir().mkpath(t.dir.filePath("agent")))
             return QString();
         writeFile(t.dir.filePath("agent/" + name), "log");
         t.agent->prepareFile("get_service_logs_part", t.dir.filePath("agent/" + name));
         t.open(settingsPage);
         QQuickItem* services = t.tab(3);
         t.select(3);
         if (!t.waitFor([&] { return services->findChild<QQuickItem*>("logsButton")->isEnabled(); }))
             return QString();
         t.click("logsButton", services);
         return MarkupProbe::shownOnce("Select folder to save " + name, 15000);
     }},
};

TEST_P(ControllerMarkupTest, ShowsTheNameAsItIsAndLoadsNothing)
{
    checkCase(screens, engine, [this] { return window.get(); }, "controller-screens");
    // The folder chooser goes once answered, as Cancel answers it.
    if (QPointer<QObject> chooser = window ? findNamed<QObject>(window.get(), "serviceLogFolderDialog") : nullptr) {
        QMetaObject::invokeMethod(chooser, "reject");
        EXPECT_TRUE(QTest::qWaitFor([&] { return !chooser; }, 5000)) << "the folder chooser stays";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ControllerMarkupTest, markupCases(int(ControllerMarkupTest::screens.size())),
                         [](const ::testing::TestParamInfo<MarkupCase>& info) {
                             return markupCaseName(ControllerMarkupTest::screens, info.param);
                         });

} // namespace zelttest
