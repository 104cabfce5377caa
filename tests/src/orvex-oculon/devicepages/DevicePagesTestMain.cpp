// The device list, device, status and radar pages and the fast action panel under Qt Quick Test,
// over the client's registrations and resources, the real device facade and a fake device
// service, on a real X display (Xvfb when none is set) so that the pictures show what the
// operator sees; a warning fails the run.
#include <QmlRegistrations.h>
#include <ScreenGrab.h>
#include <TerminateHandler.h>
#include <TrackWiring.h>

#include <FakeDevice.h>
#include <FakeRadar.h>
#include <LoopbackBlocks.h>

#include <core/devices/DeviceManager.h>
#include <core/devices/FixedUnitInfoManager.h>
#include <core/properties/PropertiesHelper.h>
#include <core/properties/RadarMode.h>
#include <core/radar/ProtoFormatsJson.h>
#include <core/radar/RadarPosition.h>
#include <core/radar/RadarSettings.h>
#include <frontend/CoordinateConverter.h>
#include <frontend/MainWindowHelper.h>
#include <frontend/WindowSettings.h>
#include <frontend/backend/BackendClient.h>
#include <frontend/devices/DeviceHelper.h>
#include <frontend/devices/DeviceModel.h>
#include <frontend/devices/FastActionsHelper.h>
#include <frontend/devices/PhyzoneHelper.h>
#include <frontend/map/MapControls.h>
#include <frontend/map/MapDisplaySettingsModel.h>
#include <frontend/radar/RadarLayers.h>
#include <frontend/radar/RadarLayersQml.h>
#include <frontend/tracks/BaseTrackObjectsProviderImpl.h>
#include <frontend/tracks/TracksDisplaySettingsQml.h>
#include <frontend/tracks/TracksTracesProvider.h>
#include <gui/controls/Validators.h>
#include <json/JsonComposer>
#include <orvex-oculon/preferences/OculonPreferences.h>

#include <QDir>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QUrl>
#include <QtQuickTest>

#include <cstdio>
#include <memory>

namespace {

using zelttest::FakeDevice;
using zelttest::FakeDeviceOptions;
using zelttest::FakeFault;
using zelttest::FakeRadar;

/// One test file's device list, empty at start, and the fake device service on the fourth
/// address of the device panels' loopback block, which accepts "admin" without a password.
class TestDevices : public QObject
{
    Q_OBJECT

public:
    explicit TestDevices(QQmlEngine* engine)
        : m_engine(engine)
    {
        FakeDeviceOptions options;
        options.address = zelttest::loopback::devicePanels.address(3);
        service = std::make_unique<FakeDevice>(options);
        service->acceptCredentials(QStringLiteral("admin"), QString());
        radar = std::make_unique<FakeRadar>(*service, json::toValue(serviceSettings).toObject());
        service->start();
        registry = std::make_unique<orvexcore::DeviceManagerImpl>(dir.filePath(QStringLiteral("devices.json")));
        client = std::make_unique<oculon::BackendClient>(registry.get());
    }

    /// The defaults of a new device: this service's address and "admin".
    QVariantMap defaults() const
    {
        const auto http = service->httpSettings();
        return {{QStringLiteral("restApiHost"), http.host},
                {QStringLiteral("restApiPort"), http.port},
                {QStringLiteral("restApiLogin"), QStringLiteral("admin")},
                {QStringLiteral("rtspPort"), 8554},
                {QStringLiteral("rtspPath"), QStringLiteral("main")},
                {QStringLiteral("previewRtspPort"), 8555},
                {QStringLiteral("previewRtspPath"), QStringLiteral("preview")}};
    }

    /// Adds an offline device named \a name on this service, listed last.
    Q_INVOKABLE QString addOffline(const QString& name)
    {
        orvexcore::Device device(name, Model::TQ_210, service->httpSettings());
        return registry->insert(std::move(device))->id();
    }

    /// Adds an offline device named \a name of \a model that stands at the given position.
    Q_INVOKABLE QString addOfflineAt(const QString& name, Model::Value model, double latitude, double longitude,
                                     double azimuth)
    {
        QJsonObject record = orvexcore::Device(name, model, service->httpSettings()).toJson().toObject();
        QJsonObject radarRecord = record.value(QStringLiteral("radar")).toObject();
        radarRecord.insert(orvexcore::RadarSettings::Tag::position,
                           json::toValue(oculon::RadarPosition {QGeoCoordinate(latitude, longitude), azimuth}));
        record.insert(QStringLiteral("radar"), radarRecord);
        return registry->insert(orvexcore::Device::fromJson(record))->id();
    }

    /// The position the service's radar reports from the next connection on.
    Q_INVOKABLE void setServicePosition(double latitude, double longitude, double azimuth)
    {
        serviceSettings.position = {QGeoCoordinate(latitude, longitude), azimuth};
        radar->setSettings(json::toValue(serviceSettings).toObject());
    }

    /// Changes the service's radar settings ("connectionOn", "monitoringMode", "host" with "port",
    /// "model") and
    /// pushes the whole snapshot as a real service does.
    Q_INVOKABLE void pushServiceSettings(const QVariantMap& changes)
    {
        if (changes.contains(QStringLiteral("connectionOn")))
            serviceSettings.connectionOn = changes.value(QStringLiteral("connectionOn")).toBool();
        if (changes.contains(QStringLiteral("monitoringMode")))
            serviceSettings.monitoringMode = changes.value(QStringLiteral("monitoringMode")).toBool();
        if (changes.contains(QStringLiteral("host")))
            serviceSettings.address
                = {changes.value(QStringLiteral("host")).toString(), changes.value(QStringLiteral("port")).toInt()};
        if (changes.contains(QStringLiteral("model")))
            serviceSettings.model = static_cast<Model::Value>(changes.value(QStringLiteral("model")).toInt());
        const QJsonValue snapshot = json::toValue(serviceSettings);
        radar->setSettings(snapshot.toObject());
        radar->pushTopic(QStringLiteral("radar/settings_data"), snapshot);
    }

    /// Pushes the radar unit's work mode (a RadarMode value).
    Q_INVOKABLE void pushMode(int mode)
    {
        radar->pushTelemetry(QStringLiteral("mode"), json::toValue(static_cast<RadarMode::Value>(mode)));
    }

    /// Bodies the service received on \a path, in arrival order.
    Q_INVOKABLE QVariantList requests(const QString& path) const
    {
        QVariantList bodies;
        for (const QJsonObject& body : service->requests(path))
            bodies << body.toVariantMap();
        return bodies;
    }

    /// The next request on \a path is refused with 403.
    Q_INVOKABLE void forbidNext(const QString& path) { service->setNextFault(path, FakeFault::Forbidden); }

    Q_INVOKABLE void pushTopic(const QString& topic, const QJsonValue& data) { radar->pushTopic(topic, data); }

    /// Publishes \a text as the context property \a name.
    Q_INVOKABLE void publishText(const QString& name, const QString& text)
    {
        m_engine->rootContext()->setContextProperty(name, text);
    }

    Q_INVOKABLE void setUnitState(const QString& state) { radar->setUnitState(state); }
    Q_INVOKABLE void pushTelemetry(const QString& tag, const QJsonValue& value) { radar->pushTelemetry(tag, value); }

    /// Pushes a hardware status record of these bytes (20 at most, zero-filled).
    Q_INVOKABLE void pushHardware(const QVariantList& bytes)
    {
        QByteArray record(20, '\0');
        for (int i = 0; i < bytes.size() && i < record.size(); ++i)
            record[i] = static_cast<char>(bytes[i].toInt());
        radar->pushTelemetry(QStringLiteral("hardware_status"), QString::fromLatin1(record.toBase64()));
    }

    /// Pushes a device status record with these sector antenna flags.
    Q_INVOKABLE void pushSectorAntennas(const QVariantList& flags)
    {
        ProtoFormats::SignalParams::DeviceStatus status {};
        for (int k = 0; k < flags.size() && k < 6; ++k)
            status.sectorAntennaOk[k] = flags[k].toBool();
        radar->pushTelemetry(QStringLiteral("device_status"), json::toValue(status));
    }

    /// Publishes \a object (or nothing) as the context property \a name, as a stand-in.
    Q_INVOKABLE void publish(const QString& name, QObject* object)
    {
        m_engine->rootContext()->setContextProperty(name, object);
    }

    QTemporaryDir dir;
    orvexcore::RadarSettings serviceSettings {Model::TQ_210};
    std::unique_ptr<FakeDevice> service;
    std::unique_ptr<FakeRadar> radar;
    std::unique_ptr<orvexcore::DeviceManagerImpl> registry;
    std::unique_ptr<oculon::BackendClient> client;
    // What the calibration maps draw besides the map: the other radars and the track traces.
    WindowSettings mainWindowSettings;
    RadarLayers radarLayers;
    std::vector<MapDisplaySettings> savedViews;
    orvexcore::FixedUnitInfoManager units;
    std::shared_ptr<oculon::BaseTrackObjectsProviderImpl> trackStore
        = std::make_shared<oculon::BaseTrackObjectsProviderImpl>(&units, "Device");
    std::shared_ptr<oculon::TracksTracesProvider> traces
        = std::make_shared<oculon::TracksTracesProvider>(trackStore, dir.filePath(QStringLiteral("traces.json")));

private:
    QQmlEngine* m_engine;
};

/// Pictures of the test window as the screen shows it, dialogs and their backgrounds included.
class ScreenShots : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /// Writes <build>/test-artefacts/device-pages/<name>.png; true when it was written.
    Q_INVOKABLE bool grab(const QString& name) const
    {
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            auto* quick = qobject_cast<QQuickWindow*>(window);
            if (quick && quick->isVisible())
                return !zelttest::grabWindowScreen(*quick, QStringLiteral("device-pages"), name).isEmpty();
        }
        return false;
    }
};

std::unique_ptr<TestDevices> devices;
std::unique_ptr<oculon::OculonPreferences> preferences;

} // namespace

class DevicePagesSetup : public QObject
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
    }

    // Every test file gets an engine of its own with an empty device list and fresh preferences.
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        QQmlContext* context = engine->rootContext();
        context->setContextProperty(QStringLiteral("screenShots"), new ScreenShots(engine));
        devices.reset();
        devices = std::make_unique<TestDevices>(engine);
        preferences = std::make_unique<oculon::OculonPreferences>();
        context->setContextProperty(QStringLiteral("testDevices"), devices.get());
        context->setContextProperty(QStringLiteral("camerasHelper"), nullptr);
        context->setContextProperty(QStringLiteral("deviceModel"), new DeviceModel(devices->registry.get(), engine));
        context->setContextProperty(
            QStringLiteral("deviceHelper"),
            new DeviceHelper(devices->client.get(), devices->registry.get(), devices->defaults(), engine));
        context->setContextProperty(QStringLiteral("mainFastActionsHelper"),
                                    new FastActionsHelper(&preferences->fastActionsVisibility, engine));
        context->setContextProperty(QStringLiteral("propertiesHelper"), QVariant::fromValue(Properties::Helper()));
        // Start-up's reader of typed coordinates: decimal degrees, degrees and minutes, and more.
        context->setContextProperty(QStringLiteral("coordinateConverter"),
                                    QVariant::fromValue(Map::CoordinateConverter()));
        context->setContextProperty(QStringLiteral("serviceMode"), QStringLiteral("enabled"));
        context->setContextProperty(QStringLiteral("cacheFolder"), QUrl::fromLocalFile(devices->dir.path()));
        context->setContextProperty(QStringLiteral("phyzoneHelper"),
                                    new PhyzoneHelper(devices->registry.get(), engine));
        context->setContextProperty(QStringLiteral("radarLayersObj"),
                                    new oculon::RadarLayersQml(&devices->radarLayers, engine));
        devices->mainWindowSettings.rect = QRect(0, 0, 1200, 800);
        context->setContextProperty(QStringLiteral("mainWindowHelper"),
                                    new MainWindowHelper(&devices->mainWindowSettings, engine));
        // The calibration maps draw on the plug-in that needs no tiles.
        auto* mapControls = new MapControls(engine);
        mapControls->setPlugin({{QStringLiteral("current"), QStringLiteral("itemsoverlay")},
                                {QStringLiteral("attributes"), QVariantMap()},
                                {QStringLiteral("parameters"), QVariantMap()}});
        mapControls->setCoordinate(QGeoCoordinate(55.75, 37.6));
        mapControls->registrate(context, QStringLiteral("mainMapControls"));
        context->setContextProperty(QStringLiteral("mapDisplaySettingsModel"),
                                    new MapDisplaySettingsModel(devices->savedViews, engine));
        oculon::publishTrackTraces(*engine, *preferences, devices->traces, *devices->registry);
        context->setContextProperty(QStringLiteral("mainTracksDisplaySettings"),
                                    new oculon::TracksDisplaySettingsQml(&preferences->targetDisplaySettings,
                                                                         &preferences->tracksVisibilityByDeviceUnitType,
                                                                         &preferences->tracksVisibilityByObjectClass,
                                                                         engine));
    }

    void cleanupTestCase() { devices.reset(); }
};

int main(int argc, char** argv)
{
    zelttest::installTerminateHandler();
    QString error;
    if (!zelttest::ensureScreen(&error)) {
        std::fprintf(stderr, "No screen for the test: %s\n", qPrintable(error));
        return 1;
    }
    QTEST_SET_MAIN_SOURCE_PATH
    DevicePagesSetup setup;
    return quick_test_main_with_setup(argc, argv, "oculondevicepages", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "DevicePagesTestMain.moc"
