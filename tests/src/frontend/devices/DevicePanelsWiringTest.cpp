#include "DeviceWiring.h"
#include "LoopbackBlocks.h"
#include "PanelService.h"
#include "QmlRegistrations.h"
#include "QtMessageCapture.h"

#include <core/devices/FixedUnitInfoManager.h>

#include <QJsonArray>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelttest {

using orvexcore::DeviceAuthenticationState;
using orvexcore::DeviceConnectionState;
using orvexcore::DeviceState;

/// The device panels as start-up creates and publishes them, over a registry whose devices are
/// wired as start-up wires them.
class DevicePanelsWiringTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qmlRegisterUncreatableTypes();
        registerQmlValueSingletons();
        registerTypes();
    }

    void SetUp() override
    {
        registry = std::make_unique<orvexcore::DeviceManagerImpl>(dir.filePath("devices.json"));
        client = std::make_shared<oculon::BackendClient>(registry.get());
        engine = std::make_unique<QQmlEngine>();
        deviceUnitInfoModel = new DeviceUnitInfoModel(&units, engine.get());
        engine->rootContext()->setContextProperty("deviceUnitInfoModel", deviceUnitInfoModel);
        panels = oculon::publishDevicePanels(*engine, units, *registry, *client, {{"restApiHost", "10.0.0.1"}});
        oculon::publishFastActions(*engine, mainActions, archiveActions);
    }

    void TearDown() override
    {
        // The engine's children go before the registry, as in the program.
        engine.reset();
    }

    QTemporaryDir dir;
    orvexcore::FixedUnitInfoManager units;
    std::unique_ptr<orvexcore::DeviceManagerImpl> registry;
    std::shared_ptr<oculon::BackendClient> client;
    std::map<QString, bool> mainActions;
    std::map<QString, bool> archiveActions;
    std::unique_ptr<QQmlEngine> engine;
    DeviceUnitInfoModel* deviceUnitInfoModel = nullptr;
    oculon::DevicePanels panels {};
};

TEST_F(DevicePanelsWiringTest, AnAddedDeviceTakesItsServicesIdEverywhere)
{
    PanelService service(loopback::devicePanels.address(1));
    service.device->addRoute(http::HttpMethod::GET, "device/get_device_id", QJsonObject {{"id", "service-radar"}});
    service.device->addRoute(
        http::HttpMethod::GET, "device/get_unit_info_list",
        QJsonObject {{"info", QJsonArray {QJsonObject {{"type", "RADAR"}, {"model", "TQ-210"}, {"id", "unit-1"}}}}});
    service.device->start();
    oculon::connectDevices(*registry, client, units);

    DeviceHelper& helper = *panels.deviceHelper;
    QStringList states;
    QObject::connect(&helper, &DeviceHelper::connectionStateChanged,
                     [&states](QString uid, DeviceConnectionState::Value state) {
                         states << QStringLiteral("%1 %2").arg(uid).arg(state);
                     });
    QStringList rowChanges;
    QObject::connect(panels.deviceModel, &QAbstractItemModel::dataChanged,
                     [&rowChanges](const QModelIndex& index) { rowChanges << QString::number(index.row()); });

    const http::ConnectionSettings address = service.device->httpSettings();
    const QString uid = helper.addDevice("Radar", Model::TQ_210, address.host, address.port);
    helper.setAuth(uid, {{"login", "admin"}, {"password", ""}});
    // A player enabled before the device connects (its requests are dropped) and its source.
    panels.recordsPlayerController->enable(uid);
    panels.recordsPlayerController->setSource(uid, "file:///a.rec");
    helper.setConnectionEnabled(uid, true);

    ASSERT_TRUE(waitFor([&] { return helper.devices() == QStringList({"service-radar"}); }))
        << states.join("\n").toStdString();
    EXPECT_EQ(rowChanges, QStringList({"0"}));
    EXPECT_EQ(panels.deviceModel->data(panels.deviceModel->index(0, 0), DeviceModel::UidRole),
              QVariant("service-radar"));
    EXPECT_EQ(helper.connectionState("service-radar"), DeviceConnectionState::CONNECTED);
    EXPECT_TRUE(panels.recordsPlayerModel->isPlayerEnabled("service-radar"));
    EXPECT_EQ(panels.recordsPlayerController->currentSource("service-radar"), "file:///a.rec");
    ASSERT_TRUE(
        waitFor([&] { return deviceUnitInfoModel->rowCount() == 1 && panels.archiveUnitInfoModel->rowCount() == 1; }));

    // What the device says from now on carries its new uid.
    states.clear();
    helper.setConnectionEnabled("service-radar", false);
    EXPECT_EQ(states, QStringList({QStringLiteral("service-radar %1").arg(DeviceConnectionState::DISCONNECTED)}));
}

TEST_F(DevicePanelsWiringTest, QmlReachesThePanelsThroughTheirTypes)
{
    QtMessageCapture messages;
    const QString uid = panels.deviceHelper->addDevice("Radar", Model::TQ_210, "10.0.0.2", 80);
    engine->rootContext()->setContextProperty("testUid", uid);
    QQmlComponent component(engine.get());
    component.setData(R"(
import QtQml 2.15
import Oculon.Types 1.0
import Oculon.Models 1.0
import Oculon.Radar 1.0
import RadarPlayer.Model 1.0
import RadarPlayer.Controller 1.0
QtObject {
    property bool disconnected: deviceHelper.connectionState(testUid) === DeviceConnectionState.DISCONNECTED
    property bool idle: deviceHelper.authenticationState(testUid) === DeviceAuthenticationState.IDLE
    property bool undefinedState: deviceHelper.deviceState("nobody") === DeviceState.UNDEFINED
    property bool radarModel: deviceHelper.model(testUid) === Model.TQ_210
    property string added: deviceHelper.addDevice("From QML", Model.TQ_340, "10.0.0.3", 81)
    property bool roles: DeviceModel.UidRole === 257 && DeviceModel.NameRole === 258
    property var adapter: deviceModel.makeRadarAdapter(0)
    property bool adapterConnection: adapter !== null && adapter.connection !== null
    property bool unitType: deviceUnitInfoModel.typeById("none") === DeviceUnitType.UNDEFINED
    property bool archiveUnits: archiveUnitInfoModel.rowCount() === 0
    property bool noCommand: recordsPlayerModel.command === RecordsPlayer.DISABLE
    property bool noAction: !mainFastActionsHelper.actionVisible("filter.car") && !archiveFastActionsHelper.actionVisible("filter.car")
    property int lastState: -1
    property string lastUid
    property Connections watch: Connections {
        target: deviceHelper
        function onDeviceStateChanged(uid, state) { lastUid = uid; lastState = state }
    }
}
)",
                      QUrl("qrc:/DevicePanelsTest.qml"));
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();
    for (const char* check : {"disconnected", "idle", "undefinedState", "radarModel", "roles", "adapterConnection",
                              "unitType", "archiveUnits", "noCommand", "noAction"})
        EXPECT_TRUE(object->property(check).toBool()) << check;

    const QString added = object->property("added").toString();
    EXPECT_EQ(panels.deviceHelper->name(added), "From QML");
    EXPECT_EQ(panels.deviceHelper->model(added), Model::TQ_340);

    orvexcore::DeviceSettings& settings = registry->find(uid)->settings();
    orvexcore::DeviceGeneralSettings general = settings.general();
    general.state = DeviceState::OFF;
    settings.setGeneral(general);
    EXPECT_EQ(object->property("lastUid").toString(), uid);
    EXPECT_EQ(object->property("lastState").toInt(), static_cast<int>(DeviceState::OFF));
    object.reset();
    engine->collectGarbage();
    EXPECT_TRUE(messages.texts(QtWarningMsg).isEmpty()) << messages.texts(QtWarningMsg).join("\n").toStdString();
    EXPECT_TRUE(messages.texts(QtCriticalMsg).isEmpty()) << messages.texts(QtCriticalMsg).join("\n").toStdString();
}

} // namespace zelttest
