#include "DeviceWiring.h"
#include "frontend/cameras/CamerasHelper.h"
#include "LogCapture.h"
#include "LoopbackBlocks.h"
#include "TestSupport.h"

#include <FakeCamera.h>
#include <FakeDevice.h>
#include <FakeRadar.h>

#include <core/devices/FixedUnitInfoManager.h>
#include <core/radar/RadarSettings.h>
#include <http/Call>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace zelttest {

using appkit::logger::SeverityLevel;
using orvexcore::Device;
using orvexcore::DeviceAuthenticationState;
using orvexcore::DeviceConnectionState;

namespace {

const QString idRoute = QStringLiteral("device/get_device_id");
const QString unitsRoute = QStringLiteral("device/get_unit_info_list");

QJsonObject unitList(const QString& model, const QString& unitId)
{
    return QJsonObject {{"info", QJsonArray {QJsonObject {{"type", "RADAR"}, {"model", model}, {"id", unitId}}}}};
}

} // namespace

/// A registry over two device services on loopback, wired as start-up wires it.
class DeviceWiringTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const QString& address : {zelttest::loopback::wiring.address(0), zelttest::loopback::wiring.address(1)}) {
            FakeDeviceOptions options;
            options.address = address;
            auto service = std::make_unique<FakeDevice>(options);
            service->acceptCredentials("admin", "");
            service->addRoute(http::HttpMethod::GET, idRoute,
                              QJsonObject {{"id", "stored-" + address.right(2)}});
            service->addRoute(http::HttpMethod::GET, unitsRoute,
                              unitList("TQ-210", "unit-" + address.right(2)));
            // The device's clients fetch their state on every connection as well.
            radars.push_back(std::make_unique<FakeRadar>(
                *service, json::toValue(orvexcore::RadarSettings(Model::TQ_210)).toObject()));
            cameras.push_back(std::make_unique<FakeCamera>(*service));
            services.push_back(std::move(service));
        }
        registry = std::make_unique<orvexcore::DeviceManagerImpl>(dir.filePath("devices.json"));
        client = std::make_shared<oculon::BackendClient>(registry.get());
    }

    void startServices()
    {
        for (auto& service : services)
            service->start();
    }

    /// Adds a device of \a service under \a id and starts its connection and login. The registry
    /// moves its devices: look them up again with device().
    void addDevice(const QString& id, const FakeDevice& service)
    {
        Device device("Name " + id, Model::TQ_210, service.httpSettings());
        device.setId(id);
        registry->insert(std::move(device));
        Device& held = *registry->find(id);
        held.setEnabled(true);
        held.connection().start();
        held.authentication().start();
    }

    Device& device(const QString& id) { return *registry->find(id); }

    /// A new connection of \a held to \a service. The old WebSocket is closed for good first: its
    /// late close would otherwise count as a lost connection and delay the new one.
    void reconnect(Device& held, const FakeDevice& service)
    {
        held.connection().stop();
        ASSERT_TRUE(waitFor([&] { return service.webSocketPeers() == 0; }));
        QTest::qWait(100);
        held.connection().start();
    }

    /// Records the registry's id changes and the unit lists the manager announces.
    void watch()
    {
        QObject::connect(registry.get(), &orvexcore::DeviceManager::idChanged,
                         [this](const QString& prevId, const QString& id) { idChanges.emplace_back(prevId, id); });
        QObject::connect(units.infoSignalsPin().get(), &orvexcore::DeviceUnitInfoProviderSignals::infosChanged,
                         [this] { ++unitChanges; });
    }

    /// Whether every request \a device sent has had its answer handled.
    static bool idle(const Device& device)
    {
        return device.connection().httpClient().findChildren<http::Call*>().isEmpty();
    }

    static bool ready(const Device& device)
    {
        return device.connection().state() == DeviceConnectionState::CONNECTED
            && device.authentication().state() == DeviceAuthenticationState::SUCCESS;
    }

    bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 10000); }

    QTemporaryDir dir;
    std::vector<std::unique_ptr<FakeDevice>> services;
    std::vector<std::unique_ptr<FakeRadar>> radars;
    std::vector<std::unique_ptr<FakeCamera>> cameras;
    std::unique_ptr<orvexcore::DeviceManagerImpl> registry;
    std::shared_ptr<oculon::BackendClient> client;
    orvexcore::FixedUnitInfoManager units;
    std::vector<std::pair<QString, QString>> idChanges;
    int unitChanges = 0;
};

TEST_F(DeviceWiringTest, ConnectedAndLoggedInDevicesAdoptTheServiceIdAndLoadTheirUnits)
{
    // The second service accepts the WebSocket at once but answers its login late: the requests
    // wait for the login, so none of them is refused for want of a token.
    services[1]->setFault("login", FakeFault::Delay, std::chrono::milliseconds(700));
    services[0]->setReply(idRoute, QJsonObject {{"id", "service-81"}});
    startServices();
    LogCapture log;
    watch();

    addDevice("stored-81", *services[0]);
    oculon::connectDevices(*registry, client, units);
    // Inserted after the wiring: wired all the same.
    addDevice("stored-82", *services[1]);
    Device& second = device("stored-82");
    std::vector<QString> connectionOrder;
    QObject::connect(&second.connection(), &orvexcore::DeviceConnection::stateChanged, [&](auto state) {
        if (state == DeviceConnectionState::CONNECTED)
            connectionOrder.push_back("connected");
    });
    QObject::connect(&second.authentication(), &orvexcore::DeviceAuthentication::stateChanged, [&](auto state) {
        if (state == DeviceAuthenticationState::SUCCESS)
            connectionOrder.push_back("logged in");
    });

    ASSERT_TRUE(waitFor([&] { return unitChanges == 2 && idChanges.size() == 1; }));
    EXPECT_EQ(connectionOrder, (std::vector<QString> {"connected", "logged in"}));

    // The first device took its service's id, the second already had it.
    EXPECT_EQ(idChanges, (std::vector<std::pair<QString, QString>> {{"stored-81", "service-81"}}));
    Device& first = device("service-81");
    EXPECT_EQ(second.id(), "stored-82");
    EXPECT_TRUE(registry->contains("service-81"));

    // Each device asks both at once: the one answered first may announce before the other has
    // even reached the service.
    for (const auto& service : services) {
        ASSERT_TRUE(waitFor([&] { return service->arrivals(idRoute) >= 1 && service->arrivals(unitsRoute) >= 1; }));
        EXPECT_EQ(service->arrivals(idRoute), 1);
        EXPECT_EQ(service->arrivals(unitsRoute), 1);
    }
    EXPECT_TRUE(log.contains("Device stored-82 RADAR unit model: TQ-210, id: unit-82")) << log.messages().size();
    EXPECT_TRUE(log.messages(SeverityLevel::Error).empty());
    EXPECT_TRUE(log.messages(SeverityLevel::Warning).empty());
    // One slot per unit type: the list that arrived last decides the radar.
    ASSERT_TRUE(units.find(orvexcore::DeviceUnitType::RADAR).has_value());

    // A new radar id asks for the units again under the adopted id; the identity is not asked.
    emit const_cast<orvexcore::RadarGeneralSignals*>(first.radar().generalSignals().get())->idChanged("radar-2");
    ASSERT_TRUE(waitFor([&] { return services[0]->arrivals(unitsRoute) == 2; }));
    EXPECT_EQ(services[0]->arrivals(idRoute), 1);
    ASSERT_TRUE(waitFor([&] { return log.contains("Device service-81 RADAR unit model: TQ-210, id: unit-81"); }));

    // A new connection asks for all of it again; the login, still valid, is not repeated.
    reconnect(first, *services[0]);
    ASSERT_TRUE(waitFor([&] { return services[0]->arrivals(idRoute) == 2 && services[0]->arrivals(unitsRoute) == 3; }));
    EXPECT_EQ(services[0]->loginCount(), 1);
    EXPECT_EQ(idChanges.size(), 1) << "the repeated id changes nothing";

    // Every request of the connections so far is answered first (the unit lists: one of the
    // second device, three of the first). One that met the revoked token in the gap between two
    // connections would drop the login while nothing runs to log in again, and one that met it
    // just before the next connection would log in ahead of that connection's requests.
    ASSERT_TRUE(waitFor([&] { return unitChanges == 4 && idle(first); }));

    // A service that forgot its tokens refuses the requests of the next connection. The refused
    // token drops the login, a new one follows by itself at once, with the refresh token, and the
    // requests go out again with its token. The states are recorded as they are announced: they
    // move on before a poll would see them.
    services[0]->revokeTokens();
    std::vector<DeviceAuthenticationState::Value> loginStates;
    QElapsedTimer sinceDrop;
    QObject::connect(&first.authentication(), &orvexcore::DeviceAuthentication::stateChanged, [&](auto state) {
        loginStates.push_back(state);
        if (state == DeviceAuthenticationState::IDLE)
            sinceDrop.start();
    });
    const int logins = services[0]->arrivals("login");
    log.clear();
    reconnect(first, *services[0]);
    ASSERT_TRUE(waitFor([&] { return sinceDrop.isValid(); }));
    ASSERT_TRUE(waitFor([&] { return services[0]->arrivals("login") > logins; }));
    EXPECT_LT(sinceDrop.elapsed(), 2000) << "the login waited for something";
    // Each of the connection's requests is refused, or, when it was still queued behind the
    // refused ones as the new login came, goes out with the new token; the new login's readiness
    // asks everything once more. Either way both are asked once more than before, and answered.
    ASSERT_TRUE(waitFor([&] {
        return unitChanges >= 5 && services[0]->arrivals(idRoute) >= 4 && services[0]->arrivals(unitsRoute) >= 5
            && idle(first);
    }));
    EXPECT_TRUE(log.contains("Device service-81 RADAR unit model: TQ-210, id: unit-81"));
    EXPECT_EQ(services[0]->arrivals(idRoute), 4);
    EXPECT_EQ(services[0]->arrivals(unitsRoute), 5);
    EXPECT_EQ(services[0]->arrivals("login"), logins + 1) << "one login, however many requests were refused";
    EXPECT_EQ(loginStates, (std::vector<DeviceAuthenticationState::Value> {DeviceAuthenticationState::IDLE,
                                                                           DeviceAuthenticationState::PROGRESS,
                                                                           DeviceAuthenticationState::SUCCESS}));
    EXPECT_TRUE(ready(first));
}

TEST_F(DeviceWiringTest, BadRepliesAndTakenIdsChangeNothing)
{
    // The first service names the id the second device holds; the second answers nonsense.
    services[0]->setReply(idRoute, QJsonObject {{"id", "stored-82"}});
    services[1]->setReply(idRoute, QJsonObject {{"id", 82}});
    services[1]->setReply(unitsRoute, QJsonObject {{"info", QJsonArray {"not a unit"}}});
    startServices();
    units.setInfos({orvexcore::DeviceUnitInfo {orvexcore::DeviceUnitType::CAMERA, "kept", "camera-1"}});
    addDevice("stored-81", *services[0]);
    addDevice("stored-82", *services[1]);
    Device& first = device("stored-81");
    Device& second = device("stored-82");
    ASSERT_TRUE(waitFor([&] { return ready(first) && ready(second); }));

    LogCapture log;
    watch();
    // Wired while already connected: nothing is asked until the next connection.
    oculon::connectDevices(*registry, client, units);
    QTest::qWait(200);
    EXPECT_EQ(services[0]->arrivals(idRoute), 0);

    reconnect(first, *services[0]);
    reconnect(second, *services[1]);
    ASSERT_TRUE(waitFor([&] { return log.messages(SeverityLevel::Error).size() == 3; })) << [&] {
        std::string all;
        for (const auto& message : log.messages())
            all += message + "\n";
        return all;
    }();
    const auto errors = log.messages(SeverityLevel::Error);
    auto has = [&](const std::string& prefix, const std::string& part) {
        return std::any_of(errors.begin(), errors.end(), [&](const std::string& message) {
            return message.rfind(prefix, 0) == 0 && message.find(part) != std::string::npos;
        });
    };
    EXPECT_TRUE(has("Failed to change id of device stored-81: ", "stored-82")) << errors.front();
    EXPECT_TRUE(has("Failed to change id of device stored-82: ", "")) << errors.front();
    EXPECT_TRUE(has("Failed to retrieve device stored-82 units: ", "")) << errors.front();

    EXPECT_TRUE(idChanges.empty());
    EXPECT_EQ(first.id(), "stored-81");
    EXPECT_EQ(second.id(), "stored-82");
    // The first device's good unit list went in; the bad one left the camera slot alone.
    ASSERT_TRUE(waitFor([&] { return units.find(orvexcore::DeviceUnitType::RADAR).has_value(); }));
    EXPECT_EQ(units.find(orvexcore::DeviceUnitType::CAMERA)->model, "kept");
}

TEST_F(DeviceWiringTest, RadarIdChangeWhileDisconnectedSendsNothing)
{
    startServices();
    // No connection is started: the device stays disconnected.
    Device device("Name", Model::TQ_210, services[0]->httpSettings());
    const auto id = device.id();
    registry->insert(std::move(device));
    oculon::connectDevices(*registry, client, units);
    Device& held = *registry->find(id);
    emit const_cast<orvexcore::RadarGeneralSignals*>(held.radar().generalSignals().get())->idChanged("radar");
    QTest::qWait(200);
    EXPECT_EQ(services[0]->arrivals(unitsRoute), 0);
    EXPECT_EQ(services[0]->arrivals(idRoute), 0);
}

TEST_F(DeviceWiringTest, TheCameraAdapterFollowsTheAdoptedId)
{
    services[0]->setReply(idRoute, QJsonObject {{"id", "service-81"}});
    startServices();
    watch();
    addDevice("stored-81", *services[0]);
    oculon::CamerasHelper cameras(dir.filePath("vizors.conf"), oculon::OculonConfig(), client.get(), registry.get(),
                                  nullptr);
    oculon::CameraQml* adapter = cameras.getCamera("stored-81");
    ASSERT_NE(adapter, nullptr);
    oculon::connectDevices(*registry, client, units, &cameras);
    ASSERT_TRUE(waitFor([&] { return idChanges.size() == 1; }));
    EXPECT_EQ(adapter->uid(), "service-81");
    EXPECT_EQ(cameras.getCamera("service-81"), adapter);
}

} // namespace zelttest
