// The device list, device, status pages and the fast action panel under Qt Quick Test, over the
// client's registrations and resources, the real device facade and a fake device service; a
// warning fails the run.
#include <QmlRegistrations.h>

#include <FakeDevice.h>
#include <FakeRadar.h>
#include <LoopbackBlocks.h>

#include <core/devices/DeviceManager.h>
#include <core/radar/ProtoFormatsJson.h>
#include <core/radar/RadarSettings.h>
#include <frontend/backend/BackendClient.h>
#include <frontend/devices/DeviceHelper.h>
#include <frontend/devices/DeviceModel.h>
#include <frontend/devices/FastActionsHelper.h>
#include <frontend/tracks/TracksDisplaySettingsQml.h>
#include <json/JsonComposer>
#include <orvex-oculon/preferences/OculonPreferences.h>

#include <QDir>
#include <QObject>
#include <QPointer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>

#include <memory>

namespace {

using zelttest::FakeDevice;
using zelttest::FakeDeviceOptions;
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
        radar = std::make_unique<FakeRadar>(*service, json::toValue(orvexcore::RadarSettings(Model::TQ_210)).toObject());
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
    std::unique_ptr<FakeDevice> service;
    std::unique_ptr<FakeRadar> radar;
    std::unique_ptr<orvexcore::DeviceManagerImpl> registry;
    std::unique_ptr<oculon::BackendClient> client;

private:
    QQmlEngine* m_engine;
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
    }

    // Every test file gets an engine of its own with an empty device list and fresh preferences.
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        QQmlContext* context = engine->rootContext();
        QDir().mkpath(QStringLiteral(DEVICE_PAGES_ARTEFACTS));
        context->setContextProperty(QStringLiteral("artefactDirectory"), QStringLiteral(DEVICE_PAGES_ARTEFACTS));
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
        context->setContextProperty(QStringLiteral("mainTracksDisplaySettings"),
                                    new oculon::TracksDisplaySettingsQml(&preferences->targetDisplaySettings,
                                                                         &preferences->tracksVisibilityByDeviceUnitType,
                                                                         &preferences->tracksVisibilityByObjectClass,
                                                                         engine));
    }

    void cleanupTestCase()
    {
        devices.reset();
    }
};

QUICK_TEST_MAIN_WITH_SETUP(oculondevicepages, DevicePagesSetup)

#include "DevicePagesTestMain.moc"
