// The camera window, the camera's advanced settings window, the round steering pad and the tracks
// menu under Qt Quick Test on a real screen, over the program's camera objects: a registry with
// one camera device on a fake device service whose camera answers sample parameter groups and
// records every command, a fake RTSP camera for the video, and a detector schema written here.
#include <QmlRegistrations.h>

#include <FakeCamera.h>
#include <FakeCameraProcess.h>
#include <FakeDevice.h>
#include <FakeRadar.h>
#include <LoopbackBlocks.h>
#include <ScreenGrab.h>
#include <TerminateHandler.h>
#include <TestSupport.h>

#include <OculonConfig.h>
#include <core/devices/DeviceManager.h>
#include <core/radar/RadarSettings.h>
#include <frontend/CameraWindowsHelper.h>
#include <frontend/WindowSettings.h>
#include <frontend/backend/BackendClient.h>
#include <frontend/cameras/CamerasHelper.h>
#include <frontend/cameras/ZydoDetectorSchemaQml.h>
#include <frontend/devices/DeviceHelper.h>
#include <gui/controls/ImageSectorProvider.h>
#include <gui/controls/KeyRepeats.h>
#include <gui/controls/Validators.h>
#include <json/JsonComposer>
#include <json/JsonUtilities>
#include <vizor/VizorAlarmSettings>
#include <vizor/VizorCameraParams>
#include <vizor/VizorGroundFilters>
#include <vizor/VizorRadarFilters>
#include <vizor/VizorTypesConfig>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <QtQuickTest>
#include <qpa/qwindowsysteminterface.h>

#include <gst/gst.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

using zelttest::FakeCamera;
using zelttest::FakeDevice;
using zelttest::FakeDeviceOptions;

/// Stands in for the main window: notes what the camera windows ask of it.
class MainWindowStub : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QColor accentColor READ accentColor CONSTANT)
    Q_PROPERTY(QStringList calls MEMBER m_calls NOTIFY callsChanged)

public:
    using QObject::QObject;

    QColor accentColor() const { return QColor(QStringLiteral("#363434")); }
    Q_INVOKABLE void openDeviceCameraSettings(const QString& uid) { note("openDeviceCameraSettings " + uid); }
    Q_INVOKABLE void openDeviceConnection(const QString& uid) { note("openDeviceConnection " + uid); }

signals:
    void callsChanged();

private:
    void note(const QString& call)
    {
        m_calls << call;
        emit callsChanged();
    }

    QStringList m_calls;
};

/// Every path of the detector schema that the settings pages read. Like any file of the site it
/// may name choices with texts that look like markup: some of these do.
QJsonObject sampleSchema()
{
    const auto range = [](double minimum, double maximum) {
        return QJsonObject {{"minimum", minimum}, {"maximum", maximum}};
    };
    const auto choices = [](const QJsonArray& entries) { return QJsonObject {{"enum", entries}}; };
    QJsonObject classRanges;
    for (const char* name :
         {"sensitivity", "max_dist", "rect_min_size", "rect_max_size", "dead_zone_x_min", "dead_zone_x_max",
          "dead_zone_y_min", "dead_zone_y_max", "min_track_duration", "forget_delay", "impulse_multiplier"})
        classRanges.insert(name, range(0, 1000));
    QJsonObject ptz = choices({QJsonObject {{"text", "Base"}, {"value", 0}, {"has_focus_control", false}},
                               QJsonObject {{"text", "ONVIF"}, {"value", 1}, {"has_focus_control", true}},
                               QJsonObject {{"text", "<b>Vision</b> 360"}, {"value", 2}, {"has_focus_control", false}}});
    ptz.insert("default", 0);
    return QJsonObject {
        {"radar_type",
         choices({QJsonObject {{"text", "Base radar"}, {"value", 0}},
                  QJsonObject {{"text", "Ground radar"}, {"value", 1}},
                  QJsonObject {{"text", "<b>Air</b> radar"}, {"value", 2}}})},
        {"alarm_settings",
         QJsonObject {{"target_tracking",
                       choices({QJsonObject {{"text", "Highest priority"}, {"value", 0}},
                                QJsonObject {{"text", "<b>Smallest</b> <font color='red'>angle</font>"}, {"value", 1}}})}}},
        {"calibration_settings",
         QJsonObject {{"offset_x", range(5, -5)},
                      {"offset_y_air", range(-10, 10)},
                      {"offset_y_ground", range(-10, 10)},
                      {"max_distance_drone", range(0, 5000)},
                      {"max_distance_human", range(0, 5000)},
                      {"max_distance_car", range(0, 5000)},
                      {"max_distance_truck", range(0, 5000)}}},
        {"camera_settings",
         QJsonObject {
             {"ptz_type", ptz},
             {"focus_control",
              choices({QJsonObject {{"text", "Manual focus"}, {"value", 0}},
                       QJsonObject {{"text", "Autofocus"}, {"value", 1}}})},
             {"location",
              choices({QJsonObject {{"text", "All in one unit"}, {"value", 0}, {"has_shift_settings", false}},
                       QJsonObject {{"text", "<i>Different</i> location"}, {"value", 1}, {"has_shift_settings", true}}})},
             {"shift_settings",
              QJsonObject {{"position_x", range(-100, 100)},
                           {"position_y", range(-100, 100)},
                           {"position_z", range(-100, 100)}}}}},
        {"tracker_settings",
         QJsonObject {
             {"detection_limit_y", range(0, 90)},
             {"speed_cmd", range(0, 100)},
             {"tracking_delay", range(0, 5000)},
             {"neuro_detection",
              choices({QJsonObject {{"text", "Drones"}, {"field_name", "drone"}},
                       QJsonObject {{"text", "People"}, {"field_name", "human"}},
                       QJsonObject {{"text", "Cars"}, {"field_name", "car"}},
                       QJsonObject {{"text", "Trucks"}, {"field_name", "truck"}}})},
             {"neuro_filters", choices({QJsonObject {{"text", "Birds"}, {"field_name", "birds"}}})},
             {"neuro_type",
              choices({QJsonObject {{"text", "Fast"}, {"value", 0}}, QJsonObject {{"text", "Precise"}, {"value", 3}}})},
             {"drone", classRanges},
             {"human", classRanges},
             {"car", classRanges},
             {"truck", classRanges}}},
    };
}

/// The camera's parameter groups as the device service first reports them.
void setSampleGroups(FakeCamera& camera)
{
    vizor::RadarFilters radar;
    radar.minAir = 25;
    radar.maxAir = 900;
    radar.minNMeasures = 3;
    radar.sortAlg = vizor::RadarFilters::MaxH;
    radar.offsetsX = {1, 2, 3, 4, 5, 6};
    radar.offsetsY = {-1, -2, -3, -4, -5, -6};
    radar.sectors = {true, true, true, false, true, true};
    radar.offsetX = 1.5f;
    vizor::CameraParams params;
    params.showFps = true;
    params.videoAnalytics = true;
    params.videoTracking = true;
    params.speedCmd = 40;
    params.trackingDelay = 250;
    params.neuroDetect.human = true;
    params.cameraLocation = vizor::CameraParams::DifferentLocation;
    params.camPosX = 12.5f;
    for (auto& element : params.detectionClassParams) {
        element.sensitivity = 10 + static_cast<int>(element.id);
        element.neuroType = 3;
    }
    vizor::GroundFilters ground;
    ground.c = {0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f};
    vizor::TypesConfig types {vizor::TypesConfig::GroundID, vizor::TypesConfig::ONVIFID};
    vizor::AlarmSettings alarm {vizor::AlarmSettings::MinAngleForCameraPosition};
    camera.setValue("radar_filters", ToJsonConverter<vizor::RadarFilters>::convert(radar));
    camera.setValue("camera_params", ToJsonConverter<vizor::CameraParams>::convert(params));
    camera.setValue("ground_filters", ToJsonConverter<vizor::GroundFilters>::convert(ground));
    camera.setValue("types_config", ToJsonConverter<vizor::TypesConfig>::convert(types));
    camera.setValue("alarm_settings", ToJsonConverter<vizor::AlarmSettings>::convert(alarm));
    camera.setValue("tracks", QJsonArray {7, 3, 12});
}

/// One test file's camera device on its own fake device service, with the program's camera objects.
class TestCameras : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString uid MEMBER uid CONSTANT)

public:
    TestCameras(QQmlEngine* engine, const QString& videoUrl)
    {
        FakeDeviceOptions options;
        // Test files take the block's two addresses in turn, so that a file never binds the
        // fixed push port that the one before it has just released.
        static int files = 0;
        addressIndex = files++ % 2;
        options.address = zelttest::loopback::cameraPanels.address(addressIndex);
        service = std::make_unique<FakeDevice>(options);
        service->acceptCredentials(QStringLiteral("admin"), QString());
        radar = std::make_unique<zelttest::FakeRadar>(
            *service, json::toValue(orvexcore::RadarSettings(Model::TQ_210)).toObject());
        camera = std::make_unique<FakeCamera>(*service);
        setSampleGroups(*camera);
        service->start();

        registry = std::make_unique<orvexcore::DeviceManagerImpl>(dir.filePath(QStringLiteral("devices.json")));
        orvexcore::Device device(QStringLiteral("Tower"), Model::TQ_210, service->httpSettings());
        orvexcore::CameraSettings cameraSettings = device.settings().camera();
        cameraSettings.streams = {{QStringLiteral("Main"), videoUrl, videoUrl}};
        device.settings().setCamera(cameraSettings);
        uid = registry->insert(std::move(device))->id();
        client = std::make_unique<oculon::BackendClient>(registry.get());
        cameras = std::make_unique<oculon::CamerasHelper>(dir.filePath(QStringLiteral("vizors.conf")), configuration,
                                                          client.get(), registry.get(), nullptr);
        windowsHelper = std::make_unique<CameraWindowsHelper>(&camerasWindow, &cameraWindows, nullptr);

        const QString schemaPath = dir.filePath(QStringLiteral("zydo-detector-params.json"));
        json::toFile(sampleSchema(), schemaPath);
        schema = new oculon::ZydoDetectorSchemaQml(schemaPath, engine);
    }

    /// Stores a camera value; with \a push the device service also announces it.
    Q_INVOKABLE void setCameraValue(const QString& name, const QJsonValue& value, bool push)
    {
        camera->setValue(name, value, push);
    }
    Q_INVOKABLE QJsonValue cameraValue(const QString& name) const { return camera->value(name); }
    Q_INVOKABLE void pushOrientation(double azimuth, double elevation, double zoom)
    {
        camera->pushOrientation(azimuth, elevation, zoom);
    }
    Q_INVOKABLE void pushRawOrientation(double pan, double tilt, double zoomScale)
    {
        camera->pushRawOrientation(pan, tilt, zoomScale);
    }

    /// The command routes the camera received, each {"route", "body"}, in order.
    Q_INVOKABLE QVariantList commands() const
    {
        QVariantList list;
        for (const auto& [route, body] : camera->commands())
            list.append(QVariantMap {{QStringLiteral("route"), route}, {QStringLiteral("body"), body.toVariantMap()}});
        return list;
    }
    /// The bodies that reached \a route ("camera/set_radar_filters").
    Q_INVOKABLE QVariantList requests(const QString& route) const
    {
        QVariantList list;
        for (const QJsonObject& body : service->requests(route))
            list.append(body.toVariantMap());
        return list;
    }

    /// A file of this test's directory with \a content, as a URL.
    Q_INVOKABLE QUrl writeFile(const QString& name, const QString& content)
    {
        zelttest::writeFile(dir.filePath(name), content.toUtf8());
        return QUrl::fromLocalFile(dir.filePath(name));
    }
    Q_INVOKABLE QUrl fileUrl(const QString& name) const { return QUrl::fromLocalFile(dir.filePath(name)); }

    /// \a key held down on \a window as X repeats it: the press, after the keyboard's delay its
    /// \a repeats repeats 40 ms apart, each a release and a press with one timestamp, every third
    /// of them handed over unmarked as Qt's X platform often does, and the release.
    Q_INVOKABLE void holdKey(QObject* window, int key, int repeats)
    {
        auto* target = qobject_cast<QWindow*>(window);
        if (!target)
            return;
        const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r");
        // Each event its own millisecond but the release and press of one repeat.
        static unsigned long stamp = 1ul << 30;
        const auto send = [&](QEvent::Type type, bool marked, unsigned long at) {
            QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
                target, at, type, key, Qt::NoModifier, text, marked, 1);
        };
        send(QEvent::KeyPress, false, stamp += 10);
        QTest::qWait(250);
        for (int i = 1; i <= repeats; ++i) {
            const bool marked = i % 3 != 0;
            stamp += 40;
            send(QEvent::KeyRelease, marked, stamp);
            send(QEvent::KeyPress, marked, stamp);
            QTest::qWait(40);
        }
        send(QEvent::KeyRelease, false, stamp += 40);
        QCoreApplication::processEvents();
    }

    /// A second camera's device service with the same sample groups, for the tests that tell two
    /// devices' windows apart; the test adds the device as the operator does, at the host and
    /// port given ({"host", "port"}). Started once.
    Q_INVOKABLE QVariantMap addOtherCamera()
    {
        if (!other.service) {
            FakeDeviceOptions options;
            options.address = zelttest::loopback::cameraPanels.address(addressIndex + 2);
            other.service = std::make_unique<FakeDevice>(options);
            other.service->acceptCredentials(QStringLiteral("admin"), QString());
            other.radar = std::make_unique<zelttest::FakeRadar>(
                *other.service, json::toValue(orvexcore::RadarSettings(Model::TQ_210)).toObject());
            other.camera = std::make_unique<FakeCamera>(*other.service);
            setSampleGroups(*other.camera);
            other.service->start();
        }
        const http::ConnectionSettings settings = other.service->httpSettings();
        return {{QStringLiteral("host"), settings.host}, {QStringLiteral("port"), settings.port}};
    }
    /// Stores a camera value of the other device; with \a push its device service announces it.
    Q_INVOKABLE void setOtherCameraValue(const QString& name, const QJsonValue& value, bool push)
    {
        if (other.camera)
            other.camera->setValue(name, value, push);
    }

    /// The next request that reaches \a route on the device service of \a uid (the other camera's
    /// for any uid but this one's) is answered with
    /// \a status (401 or 403) after \a delayMs; each call covers one more request.
    Q_INVOKABLE void refuseNext(const QString& uid, const QString& route, int status, int delayMs)
    {
        FakeDevice* target = uid == this->uid ? service.get() : other.service.get();
        if (!target)
            return;
        target->setNextFault(route, status == 401 ? zelttest::FakeFault::Unauthorized : zelttest::FakeFault::Forbidden,
                             std::chrono::milliseconds(delayMs));
    }
    /// Requests that reached \a route on the device service of \a uid so far.
    Q_INVOKABLE int arrivals(const QString& uid, const QString& route) const
    {
        const FakeDevice* target = uid == this->uid ? service.get() : other.service.get();
        return target ? target->arrivals(route) : 0;
    }

    /// The whole screen, as the operator sees every window, into the suite's pictures.
    Q_INVOKABLE bool grabScreen(const QString& name) const
    {
        return !zelttest::grabScreen(QStringLiteral("camera-panels"), name).isEmpty();
    }

    /// Presses and releases \a key in \a window: the test case's own key events reach only its
    /// own window.
    Q_INVOKABLE void keyClick(QObject* window, int key)
    {
        if (auto* target = qobject_cast<QWindow*>(window))
            QTest::keyClick(target, static_cast<Qt::Key>(key));
    }

    QTemporaryDir dir;
    int addressIndex = 0;
    std::unique_ptr<FakeDevice> service;
    std::unique_ptr<zelttest::FakeRadar> radar;
    std::unique_ptr<FakeCamera> camera;
    // The second device's service, once asked for; like the first, it outlives the registry.
    struct
    {
        std::unique_ptr<FakeDevice> service;
        std::unique_ptr<zelttest::FakeRadar> radar;
        std::unique_ptr<FakeCamera> camera;
    } other;
    std::unique_ptr<orvexcore::DeviceManagerImpl> registry;
    std::unique_ptr<oculon::BackendClient> client;
    oculon::OculonConfig configuration;
    std::unique_ptr<oculon::CamerasHelper> cameras;
    WindowSettings camerasWindow;
    std::map<QString, WindowSettings> cameraWindows;
    std::unique_ptr<CameraWindowsHelper> windowsHelper;
    oculon::ZydoDetectorSchemaQml* schema = nullptr;
    QString uid;
};

std::unique_ptr<zelttest::FakeCameraProcess> video;
std::unique_ptr<TestCameras> cameras;

/// Lets the test change what the fake RTSP camera does ("refuse", "accept", "drop").
class TestVideo : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    Q_INVOKABLE bool command(const QString& what) { return video && video->command(what); }
};

} // namespace

class CameraPanelsSetup : public QObject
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
        QQuickStyle::setStyle(QStringLiteral("Material"));
        // The keys as the program takes them.
        KeyRepeatMarks::install();
        if (!gst_is_initialized())
            gst_init(nullptr, nullptr);
        video = std::make_unique<zelttest::FakeCameraProcess>(
            QStringList {"--size", "640x480", "--rate", "15", "--block", "0,0,320,240", "--color", "#2060c0"});
    }

    // Every test file gets a camera device of its own on a fresh device service.
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        QQmlContext* context = engine->rootContext();
        auto* sectors = new ImageSectorProvider();
        sectors->setSource(QStringLiteral(":/icons/radar_big.png"));
        engine->addImageProvider(QStringLiteral("radarSectors"), sectors);
        QDir().mkpath(QStringLiteral(CAMERA_PANELS_ARTEFACTS));
        context->setContextProperty(QStringLiteral("artefactDirectory"), QStringLiteral(CAMERA_PANELS_ARTEFACTS));
        cameras.reset();
        cameras = std::make_unique<TestCameras>(engine, video->url());
        context->setContextProperty(QStringLiteral("testCameras"), cameras.get());
        context->setContextProperty(QStringLiteral("testVideo"), new TestVideo(engine));
        context->setContextProperty(QStringLiteral("mainWindow"), new MainWindowStub(engine));
        context->setContextProperty(QStringLiteral("deviceHelper"),
                                    new DeviceHelper(cameras->client.get(), cameras->registry.get(), {}, engine));
        context->setContextProperty(QStringLiteral("camerasHelper"), cameras->cameras.get());
        context->setContextProperty(QStringLiteral("cameraWindowsHelper"), cameras->windowsHelper.get());
        context->setContextProperty(QStringLiteral("zydoDetectorSchema"), cameras->schema);
        context->setContextProperty(QStringLiteral("cacheFolder"), QUrl::fromLocalFile(cameras->dir.path()));
    }

    void cleanupTestCase() { cameras.reset(); }
};

int main(int argc, char** argv)
{
    zelttest::installTerminateHandler();
    QString error;
    if (!zelttest::ensureScreen(&error)) {
        std::fprintf(stderr, "No screen for the test: %s\n", qPrintable(error));
        return 1;
    }
    CameraPanelsSetup setup;
    const int result = quick_test_main_with_setup(argc, argv, "oculoncamerapanels", QUICK_TEST_SOURCE_DIR, &setup);
    video.reset();
    return result;
}

#include "CameraPanelsTestMain.moc"
