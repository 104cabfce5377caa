// The shell's scripts, controls, settings window and dialogs under Qt Quick Test, with the
// client's own registrations, resources and device panels; a warning fails the run.
#include <ClipboardHelper.h>
#include <QmlRegistrations.h>

#include <FakeCamera.h>
#include <FakeDevice.h>
#include <FakeRadar.h>
#include <LoopbackBlocks.h>
#include <TerminateHandler.h>

#include <core/devices/DeviceManager.h>
#include <core/properties/PropertiesHelper.h>
#include <core/radar/RadarSettings.h>
#include <frontend/CommonSettings.h>
#include <frontend/CommonSettingsQml.h>
#include <frontend/MainWindowHelper.h>
#include <frontend/ManualModeWatcher.h>
#include <frontend/WindowHelper.h>
#include <frontend/WindowSettings.h>
#include <frontend/backend/BackendClient.h>
#include <frontend/controller/ControllerClient.h>
#include <frontend/controller/ControllerObjectsProvider.h>
#include <frontend/controller/ControllersHelper.h>
#include <frontend/controller/ControllersModel.h>
#include <frontend/devices/DeviceHelper.h>
#include <frontend/devices/DeviceUnitInfoModel.h>
#include <core/devices/FixedUnitInfoManager.h>
#include <frontend/devices/DeviceModel.h>
#include <frontend/map/MapControls.h>
#include <gui/controls/ImageSectorProvider.h>
#include <gui/controls/Validators.h>
#include <json/JsonComposer>

#include <QDir>
#include <QGuiApplication>
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>

#include <memory>

namespace {

using zelttest::FakeCamera;
using zelttest::FakeDevice;
using zelttest::FakeDeviceOptions;
using zelttest::FakeRadar;

// The common settings record of the main preferences and the manual mode supervisor, one each
// for the whole run, as the program has them.
oculon::CommonSettings commonSettings;

/// The device registry of one test file: "Radar-North-1" ("uid-1") and "East" ("uid-2"), both
/// served by one fake device service on 127.0.0.160; a file may bring the first online. It lives
/// until the next file's engine is made, after the previous engine and its panels are gone.
class TestDevices : public QObject
{
    Q_OBJECT

public:
    TestDevices()
    {
        FakeDeviceOptions options;
        options.address = zelttest::loopback::shellSettings.address();
        service = std::make_unique<FakeDevice>(options);
        service->acceptCredentials(QStringLiteral("admin"), QString());
        radar = std::make_unique<FakeRadar>(*service, json::toValue(orvexcore::RadarSettings(Model::TQ_210)).toObject());
        camera = std::make_unique<FakeCamera>(*service);
        // The devices take the service's address, which it has once it listens.
        service->start();
        registry = std::make_unique<orvexcore::DeviceManagerImpl>(dir.filePath(QStringLiteral("devices.json")));
        client = std::make_unique<oculon::BackendClient>(registry.get());
        for (const auto& [id, name] : {std::pair {"uid-1", "Radar-North-1"}, std::pair {"uid-2", "East"}}) {
            orvexcore::Device device(QString::fromLatin1(name), Model::TQ_210, service->httpSettings());
            device.setId(QString::fromLatin1(id));
            registry->insert(std::move(device));
        }
    }

    /// Starts the first device's connection and login.
    Q_INVOKABLE void bringFirstOnline()
    {
        orvexcore::Device& device = *registry->find(QStringLiteral("uid-1"));
        device.setEnabled(true);
        device.connection().start();
        device.authentication().start();
    }

    QTemporaryDir dir;
    std::unique_ptr<FakeDevice> service;
    std::unique_ptr<FakeRadar> radar;
    std::unique_ptr<FakeCamera> camera;
    std::unique_ptr<orvexcore::DeviceManagerImpl> registry;
    std::unique_ptr<oculon::BackendClient> client;
    // The controller page of a device reaches no agent here.
    oculon::ControllerClient controllerClient {oculon::ControllerSettings(), nullptr};
    std::shared_ptr<oculon::ControllerObjectsProvider> controllers = std::make_shared<oculon::ControllerObjectsProvider>();
    orvexcore::FixedUnitInfoManager units;
};

std::unique_ptr<TestDevices> devices;

} // namespace

class ShellSetup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        qmlRegisterUncreatableTypes();
        registerQmlValueSingletons();
        registerTypes();
        qmlRegisterSingletonTypes();
        registerValidators();
        static auto* manualModeWatcher = new oculon::ManualModeWatcher(this);
        qmlRegisterSingletonType<oculon::CommonSettingsQml>(
            "Oculon.Types", 1, 0, "CommonSettings", [](QQmlEngine*, QJSEngine*) -> QObject* {
                return new oculon::CommonSettingsQml(&commonSettings, manualModeWatcher, nullptr);
            });
    }

    // Every test file gets an engine of its own with fresh window records (the main window's
    // and one whose saved screen is no longer attached), map controls and device panels.
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        auto* mainSettings = new WindowSettings;
        mainSettings->rect = QRect(0, 0, 1200, 768);
        auto* detachedSettings = new WindowSettings;
        detachedSettings->screenId = QStringLiteral("detached-screen");
        detachedSettings->rect = QRect(10, 20, 300, 200);
        auto* freshSettings = new WindowSettings;
        freshSettings->rect = QRect(30, 40, 320, 240);
        QObject::connect(engine, &QObject::destroyed, [mainSettings, detachedSettings, freshSettings] {
            delete mainSettings;
            delete detachedSettings;
            delete freshSettings;
        });
        QQmlContext* context = engine->rootContext();
        QDir().mkpath(QStringLiteral(SHELL_ARTEFACTS));
        context->setContextProperty(QStringLiteral("artefactDirectory"), QStringLiteral(SHELL_ARTEFACTS));
        auto* sectors = new ImageSectorProvider();
        sectors->setSource(QStringLiteral(":/icons/radar_big.png"));
        engine->addImageProvider(QStringLiteral("radarSectors"), sectors);
        // The main map runs "osm"; no choice for the next start is pending.
        auto* mapControls = new MapControls(engine);
        mapControls->setPlugin({{QStringLiteral("current"), QStringLiteral("osm")},
                                {QStringLiteral("attributes"), QVariantMap()},
                                {QStringLiteral("parameters"), QVariantMap()}});
        mapControls->registrate(context, QStringLiteral("mainMapControls"));
        context->setContextProperty(QStringLiteral("clipboardHelper"),
                                    new ClipboardHelper(QGuiApplication::clipboard(), engine));
        context->setContextProperty(QStringLiteral("mainWindowHelper"), new MainWindowHelper(mainSettings, engine));
        context->setContextProperty(QStringLiteral("detachedWindowHelper"),
                                    new WindowHelper(detachedSettings, QSize(425, 400), engine));
        context->setContextProperty(QStringLiteral("freshWindowHelper"),
                                    new WindowHelper(freshSettings, QSize(425, 400), engine));

        devices.reset();
        devices = std::make_unique<TestDevices>();
        context->setContextProperty(QStringLiteral("testDevices"), devices.get());
        context->setContextProperty(QStringLiteral("deviceModel"), new DeviceModel(devices->registry.get(), engine));
        context->setContextProperty(QStringLiteral("deviceHelper"),
                                    new DeviceHelper(devices->client.get(), devices->registry.get(), {}, engine));
        context->setContextProperty(QStringLiteral("serviceMode"), QStringLiteral("disabled"));
        context->setContextProperty(QStringLiteral("propertiesHelper"), QVariant::fromValue(Properties::Helper()));
        context->setContextProperty(QStringLiteral("deviceUnitInfoModel"), new DeviceUnitInfoModel(&devices->units, engine));
        context->setContextProperty(QStringLiteral("controllersModel"), new ControllersModel(devices->controllers, engine));
        context->setContextProperty(
            QStringLiteral("controllersHelper"),
            new ControllersHelper(&devices->controllerClient, devices->controllers.get(), engine));
    }

    void cleanupTestCase() { devices.reset(); }
};

// QUICK_TEST_MAIN_WITH_SETUP written out, with the terminate handler first.
int main(int argc, char** argv)
{
    zelttest::installTerminateHandler();
    QTEST_SET_MAIN_SOURCE_PATH
    ShellSetup setup;
    return quick_test_main_with_setup(argc, argv, "oculonshell", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "ShellTestMain.moc"
