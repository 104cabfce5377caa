// The program entry of the operator client: process set-up, QML registrations, the QML engine with
// its splash and main windows, the object graph, the event loop and the teardown in the reverse
// order of creation.

#include "AppWindowsController.h"
#include "ArchiveWiring.h"
#include "BuildInfo.h"
#include "ClipboardHelper.h"
#include "DeviceWiring.h"
#include "DisplayLoss.h"
#include "FrameLog.h"
#include "QmlRegistrations.h"
#include "QtMemoryAppSentinel.h"
#include "TrackWiring.h"
#include "ZoneAlarmWiring.h"

#include "core/archive/SettingsStorage.h"
#include "core/archive/client/PlayerApiAdapter.h"
#include "core/archive/client/ProviderApiAdapter.h"
#include "core/archive/client/SourceApiAdapter.h"
#include "core/devices/DeviceManager.h"
#include "core/devices/FixedUnitInfoManager.h"
#include "core/properties/PropertiesHelper.h"
#include "core/properties/QmlSafeHolder.h"
#include "core/tracks/ObjectClass.h"
#include "core/tracks/TrackId.h"
#include "frontend/ArchiveWindowsHelper.h"
#include "frontend/CameraWindowsHelper.h"
#include "frontend/CommonSettingsQml.h"
#include "frontend/DisplaySettingsQml.h"
#include "frontend/FilterHelper.h"
#include "frontend/MainWindowHelper.h"
#include "frontend/ManualModeWatcher.h"
#include "frontend/WindowHelper.h"
#include "frontend/backend/BackendClient.h"
#include "frontend/cameras/CamerasHelper.h"
#include "frontend/cameras/ZydoDetectorSchemaQml.h"
#include "frontend/controller/ControllerClient.h"
#include "frontend/controller/ControllerObjectsProvider.h"
#include "frontend/controller/ControllersBinder.h"
#include "frontend/controller/ControllersHelper.h"
#include "frontend/controller/ControllersModel.h"
#include "frontend/devices/DeviceHelper.h"
#include "frontend/devices/DeviceUnitInfoModel.h"
#include "frontend/devices/JammerDataProvider.h"
#include "frontend/ClassifierHelper.h"
#include "frontend/CoordinateConverter.h"
#include "frontend/PrioritizerHelper.h"
#include "gui/controls/KeyRepeats.h"
#include "gui/freqscanner/FreqScanModel.h"
#include "frontend/devices/PhyzoneHelper.h"
#include "frontend/map/MapDisplaySettingsModel.h"
#include "frontend/radar/RadarLayersQml.h"
#include "frontend/tracks/DeviceTrackObjectProviderImpl.h"
#include "frontend/videoprocessing/VizorsSettings.h"
#include "gui/controls/ImageSectorProvider.h"
#include "gui/controls/Validators.h"
#include "orvex-oculon/ConfigLoader.h"
#include "orvex-oculon/HeapTuning.h"
#include "orvex-oculon/MapControlsManager.h"
#include "orvex-oculon/PreferencesHolder.h"
#include "orvex-oculon/TargetParamsVisibilitiesManager.h"
#include "orvex-oculon/preferences/ArchivePreferences.h"
#include "orvex-oculon/preferences/OculonPreferences.h"

#include <crashdump/CrashHandler>
#include <log/Log2>
#include <orvex-oculon/Paths>
#include <qt/SignalHandler>
#include <qt/Strings>
#include <qt/TranslationInstaller>
#include <rest/HttpWsClient>
#include <rest/HttpWsConnection>
#include <zeltgst/RtspProtocols>
#include <zeltnet/StableLinkPolicy>

#include <boost/filesystem/operations.hpp>
#include <boost/program_options.hpp>

#include <QClipboard>
#include <QDate>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QIcon>
#include <QLocale>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSysInfo>
#include <QThread>
#include <QUrl>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

int qInitResources_gui();

namespace {

namespace po = boost::program_options;
using appkit::logger::SeverityLevel;

const char* const splashScreenName = "splashScreen";
const char* const splashScreenUrl = "qrc:///SplashScreen.qml";
const char* const mainWindowUrl = "qrc:///MainWindow.qml";
const int splashCloseDelayMs = 1000;
const int splashExposeWaitMs = 500;

#ifdef OCULON_CRASH_TEST_HOOK
/// Test builds only: crashes on purpose once the crash handler is installed, so that tests can
/// check that a crash leaves a minidump.
void crashWhenAsked()
{
    if (std::getenv("OCULON_TEST_CRASH")) {
        volatile int* nowhere = nullptr;
        *nowhere = 1;
    }
}
#endif

using MainPreferencesHolder = oculon::PreferencesHolder<oculon::OculonPreferences>;
using ArchivePreferencesHolder = oculon::PreferencesHolder<oculon::ArchivePreferences>;

QString cachePath(const char* name)
{
    return strings::fromUtf8(appkit::cacheFile(name));
}

/// The saved map views go into the main preferences whole on every change; the holder writes
/// them at exit. Like every write-back handler, it holds a share of the holder.
void connectMapViewsWriteBack(MapDisplaySettingsModel* model, std::shared_ptr<MainPreferencesHolder> holder)
{
    QObject::connect(model, &MapDisplaySettingsModel::modelChanged, model,
                     [model, holder] { holder->get().mapDisplaySettings = model->getSettings(); });
}

/// Logs \a record once the window has swapped its first frame, the moment it is on screen. The
/// record is written on the thread that swapped (a threaded render loop's own thread): the main
/// thread may be busy building the object graph then.
void reportFirstFrame(QQuickWindow* window, const char* record)
{
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [connection, record] {
            if (QObject::disconnect(*connection))
                APPKIT_LOG(SeverityLevel::Debug) << record;
        },
        Qt::DirectConnection);
}

/// Draws the splash window's first frame before the object graph is built. Only the splash window
/// exists yet, so no object of the graph can see an event: input, timers and sockets wait for the
/// event loop. Bounded, since a display may never expose the window (a minimised session).
void showSplashFrame(QQuickWindow* splash)
{
    const QEventLoop::ProcessEventsFlags flags
        = QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers;
    QElapsedTimer waited;
    waited.start();
    while (!splash->isExposed() && waited.elapsed() < splashExposeWaitMs) {
        QCoreApplication::processEvents(flags);
        if (!splash->isExposed())
            QThread::msleep(1);
    }
}

/// Logs the end of the teardown, when every object of the program but the logger is gone and every
/// file written at exit is written: the last record of an orderly exit.
struct TeardownEndRecord
{
    TeardownEndRecord() = default;
    TeardownEndRecord(const TeardownEndRecord&) = delete;
    TeardownEndRecord& operator=(const TeardownEndRecord&) = delete;
    ~TeardownEndRecord() { APPKIT_LOG(SeverityLevel::Debug) << "Teardown finished"; }
};

} // namespace

int main(int argc, char* argv[])
{
    // Before any thread starts: every thread's heap follows the setting.
    tuneHeapForLongRuns();
    // Process set-up: texts, command line, directories, crash handler, logging, single instance.
    const std::string titleText = oculon::build::title;
    const std::string descriptionText = "Vantis is software package that is designed\n"
                                        "to control KAVRIN radar and video registration complexes.\n"
                                        "This package provides a GUI tool that allows you\n"
                                        "to control KAVRIN radar and CCTV via network.\n";
    const std::string versionLine
        = std::string("Version: ") + oculon::build::versionNumber + "-" + oculon::build::revision;

    po::options_description options("Allowed options", po::options_description::m_default_line_length,
                                    po::options_description::m_default_line_length / 2);
    options.add_options()("help", "display help message")("version", "print version");
    po::variables_map optionValues;
    try {
        const po::parsed_options parsed
            = po::command_line_parser(argc, argv).options(options).allow_unregistered().run();
        const std::vector<std::string> unknown = po::collect_unrecognized(parsed.options, po::include_positional);
        if (!unknown.empty()) {
            std::cout << "Unknown option: " << unknown.front() << "\n\n" << options << "\n";
            return 1;
        }
        po::store(parsed, optionValues);
        po::notify(optionValues);
    } catch (const po::error& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    if (optionValues.count("help")) {
        std::cout << options << "\n";
        return 0;
    }
    if (optionValues.count("version")) {
        std::cout << descriptionText << "\n" << titleText << "\n" << versionLine << "\n";
        return 0;
    }

    try {
        boost::filesystem::create_directories(appkit::tempDirectory);
        boost::filesystem::create_directories(appkit::dumpsDirectory);
        boost::filesystem::create_directories(appkit::mapsDirectory());
    } catch (const std::exception& error) {
        std::cerr << "An error occurred while creating directories: " << error.what() << "\n";
        return 1;
    }

    crashdump::CrashHandler::instance()->init(appkit::dumpsDirectory);
#ifdef OCULON_CRASH_TEST_HOOK
    crashWhenAsked();
#endif

    const std::string logConfigPath = appkit::configFile("orvex-oculon.log.ini");
    std::unique_ptr<appkit::logger::Log2> logger;
    try {
        logger = std::make_unique<appkit::logger::Log2>(logConfigPath);
    } catch (const std::exception& error) {
        std::cerr << "An error occurred while configuring the log. " << error.what()
                  << ". Log ini file: " << logConfigPath << "\n";
        return 1;
    }
    const TeardownEndRecord teardownEndRecord;
    APPKIT_LOG(SeverityLevel::Info) << titleText;
    APPKIT_LOG(SeverityLevel::Info) << versionLine;
    QLoggingCategory::setFilterRules(QStringLiteral("qt.qml.connections=false"));

    appkit::QtMemoryAppSentinel sentinel(QStringLiteral("orvex-oculon"), QString::fromLatin1(appkit::cacheDirectory));
    if (!sentinel.tryToLock()) {
        if (sentinel.heldByAnotherInstance()) {
            APPKIT_LOG(SeverityLevel::Info) << titleText << " already running. Exit.";
            return 0;
        }
        // Not a second instance but a broken guard: starting anyway could run two instances.
        APPKIT_LOG(SeverityLevel::Error) << "Unable to create the single-instance guard: " << sentinel.errorString();
        return 1;
    }

    QGuiApplication::setOrganizationName(QStringLiteral("ZELT Software"));
    QGuiApplication::setApplicationName(QStringLiteral("orvex-oculon"));
    zelt::gst::gstInit(argc, argv);
    QGuiApplication application(argc, argv);
    oculon::installDisplayLossExit();
    KeyRepeatMarks::install();
    qInitResources_gui();

    QStringList translations = qt::installUserTranslations(strings::fromUtf8(appkit::translationsDirectory), QLocale());
    translations += qt::installSystemTranslation(QStringLiteral("qt"), QLocale());
    APPKIT_LOG(SeverityLevel::Debug) << "Installed qt translations: "
                                     << strings::toUtf8(translations.join(QStringLiteral(", ")));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/orvex-oculon.ico")));

    // QML registrations.
    qmlRegisterUncreatableTypes();
    registerQmlValueSingletons();
    registerValidators();
    registerTypes();
    qmlRegisterSingletonTypes();
    qRegisterMetaType<orvexcore::TrackId>("TrackId");
    oculon::registerArchiveTypes();

    // Engine, build information and splash window.
    QQuickStyle::setStyle(QStringLiteral("Material"));
    // The preference records are created with the object graph below but outlive the engine:
    // its windows and children hold references into them and may still write while they are
    // destroyed, so the files are written after the engine is gone, with every last change.
    std::shared_ptr<MainPreferencesHolder> mainPreferencesHolder;
    std::shared_ptr<ArchivePreferencesHolder> archivePreferencesHolder;
    // Engine children point into these too, so they are declared before the engine and go after
    // it. The devices' reply handlers fill the unit info manager, so it outlives the registry; the
    // live track store points into both, and the traces store writes its file when main's share,
    // the last one, goes.
    std::unique_ptr<orvexcore::FixedUnitInfoManager> unitInfoManager;
    std::shared_ptr<orvexcore::DeviceManagerImpl> deviceManager;
    std::shared_ptr<oculon::BackendClient> backendClient;
    std::shared_ptr<oculon::DeviceTrackObjectsProviderImpl> liveTrackStore;
    std::shared_ptr<oculon::TracksTracesProvider> tracksTraces;
    // The zone storages outlive the engine for the same reason.
    std::unique_ptr<oculon::ZoneStorages> zoneStorages;
    // The display settings objects have no parent and outlive the engine, like the records
    // their adapters (engine children) point into.
    std::unique_ptr<DisplaySettingsQml> mainDisplaySettings;
    std::unique_ptr<DisplaySettingsQml> archiveDisplaySettings;
    QQmlApplicationEngine engine;
    auto* sectorImageProvider = new ImageSectorProvider();
    sectorImageProvider->setSource(QStringLiteral(":/icons/radar_big.png"));
    engine.addImageProvider(QStringLiteral("radarSectors"), sectorImageProvider);
    QQmlContext* context = engine.rootContext();
    context->setContextProperty(QStringLiteral("version"), QString::fromLatin1(oculon::build::versionNumber));
    context->setContextProperty(QStringLiteral("revision"), QString::fromLatin1(oculon::build::revision));
    context->setContextProperty(QStringLiteral("buildNumber"), QString::fromLatin1(oculon::build::buildNumber));
    const QDate buildDate
        = QDate::fromString(QString::fromLatin1(oculon::build::buildDate), QStringLiteral("yyyy-MM-dd"));
    context->setContextProperty(QStringLiteral("buildDate"),
                                QLocale::system().toString(buildDate, QLocale::ShortFormat));
    context->setContextProperty(QStringLiteral("qtVersion"), QString::fromLatin1(oculon::build::qtVersion));
    static const QString compilerInfo = QString::fromLatin1(oculon::build::compilerName) + QLatin1Char(' ')
        + QString::fromLatin1(oculon::build::compilerVersion);
    static const QString systemInfo = QSysInfo::prettyProductName();
    context->setContextProperty(QStringLiteral("compilerInfo"), compilerInfo);
    context->setContextProperty(QStringLiteral("systemInfo"), systemInfo);

    // A main window that fails to load must end the program even while the splash window is
    // still a root object, so the engine's report of each created file is watched.
    bool mainWindowFailed = false;
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &engine,
                     [&mainWindowFailed](QObject* object, const QUrl& url) {
                         if (!object && url == QUrl(QString::fromLatin1(mainWindowUrl)))
                             mainWindowFailed = true;
                     });

    auto* windowsController = new AppWindowsController(&engine);
    context->setContextProperty(QStringLiteral("appWindowsController"), windowsController);
    windowsController->load(QUrl(QString::fromLatin1(splashScreenUrl)));
    QQuickWindow* splash = windowsController->find(QString::fromLatin1(splashScreenName));
    if (!splash) {
        APPKIT_LOG(SeverityLevel::Fatal) << "Failed to find splash screen";
        return 1;
    }
    reportFirstFrame(splash, "Splash window shown");
    showSplashFrame(splash);

    // Object graph, in the order of creation; destroyed in the reverse order when main returns.
    // Configuration, preferences and core clients.
    // Read once; the device and camera helpers and the archive objects take it as they arrive.
    const oculon::OculonConfig configuration = oculon::loadConfig();
    mainPreferencesHolder = std::make_shared<MainPreferencesHolder>(cachePath("orvex-oculon.conf"));
    oculon::OculonPreferences& mainPreferences = mainPreferencesHolder->get();
    archivePreferencesHolder = std::make_shared<ArchivePreferencesHolder>(cachePath("orvex-oculon_archive_prefs.json"));
    oculon::ArchivePreferences& archivePreferences = archivePreferencesHolder->get();
    deviceManager = std::make_shared<orvexcore::DeviceManagerImpl>(cachePath("orvex-oculon_devices.json"));
    backendClient = std::make_shared<oculon::BackendClient>(deviceManager.get());
    auto controllerClient = std::make_shared<oculon::ControllerClient>(mainPreferences.controller, nullptr);
    emit windowsController->sendMessageToSplash(QStringLiteral("Loading application configuration"));

    oculon::MapControlsManager mapControlsManager(&engine);
    mapControlsManager.addMapControls("mainMapControls", mainPreferences.map, mainPreferences.mapPlugin);
    mapControlsManager.addMapControls("archiveMapControls", archivePreferences.mapSettings,
                                      archivePreferences.mapPlugin);
    oculon::TargetParamsVisibilitiesManager targetParamsVisibilitiesManager(&engine);
    targetParamsVisibilitiesManager.addTargetParamsVisibility("mainTargetParamsVisibility",
                                                              mainPreferences.targetParametersVisibility);
    targetParamsVisibilitiesManager.addTargetParamsVisibility("archiveTargetParamsVisibility",
                                                              archivePreferences.targetParametersVisibility);
    auto* mapDisplaySettingsModel = new MapDisplaySettingsModel(mainPreferences.mapDisplaySettings, &engine);
    connectMapViewsWriteBack(mapDisplaySettingsModel, mainPreferencesHolder);
    context->setContextProperty(QStringLiteral("mapDisplaySettingsModel"), mapDisplaySettingsModel);

    // Device, window and display objects. The alarm display parameters, the unit info models,
    // the records player, the device, controller, classifier, camera and filter helpers, the
    // camera and archive window helpers, the display settings, the physical zone helper and the
    // jammer data provider take their places in this order as their subsystems arrive.
    oculon::AlarmDisplayParams* alarmDisplayParams = oculon::createAlarmDisplayParams(engine, mainPreferencesHolder);
    context->setContextProperty(QStringLiteral("serviceMode"), mainPreferences.serviceMode);
    context->setContextProperty(QStringLiteral("cacheFolder"),
                                QUrl::fromLocalFile(QString::fromLatin1(appkit::cacheDirectory)));
    unitInfoManager = std::make_unique<orvexcore::FixedUnitInfoManager>();
    auto* deviceUnitInfoModel = new DeviceUnitInfoModel(unitInfoManager.get(), &engine);
    context->setContextProperty(QStringLiteral("deviceUnitInfoModel"), deviceUnitInfoModel);
    const oculon::DevicePanels devicePanels = oculon::publishDevicePanels(
        engine, *unitInfoManager, *deviceManager, *backendClient, oculon::toVariantMap(configuration));
    auto controllerObjectsProvider = std::make_shared<oculon::ControllerObjectsProvider>(nullptr);
    context->setContextProperty(QStringLiteral("controllersModel"),
                                new ControllersModel(controllerObjectsProvider, &engine));
    auto* controllersHelper = new ControllersHelper(controllerClient.get(), controllerObjectsProvider.get(), &engine);
    context->setContextProperty(QStringLiteral("controllersHelper"), controllersHelper);
    // A host whose address changed can no longer be reached at the old one.
    QObject::connect(controllersHelper, &ControllersHelper::networkAddressChanged, devicePanels.deviceHelper,
                     &DeviceHelper::disableDeviceConnection);
    context->setContextProperty(QStringLiteral("classifierHelper"), new ClassifierHelper(deviceManager.get(), &engine));
    // Track selection and the device wiring reach the cameras through it.
    auto* camerasHelper = new oculon::CamerasHelper(cachePath("vizors.conf"), configuration, backendClient.get(),
                                                    deviceManager.get(), &engine);
    context->setContextProperty(QStringLiteral("camerasHelper"), camerasHelper);
    // "vizors.conf" is read here and by the cameras helper; main only reads it, for the archive
    // video, so it writes back what it read.
    oculon::PreferencesHolder<videoprocessing::VizorsSettings> videoSettingsHolder(cachePath("vizors.conf"));
    // The archive video's link: retried every second without limit, an attempt may take 10 s and
    // the stream may stay silent for 2 s before it is reconnected.
    const zelt::net::StableLinkPolicySettings archiveCameraPolicySettings{
        std::nullopt, std::chrono::milliseconds(1000), std::chrono::milliseconds(10000),
        std::chrono::milliseconds(2000), zelt::net::StableLinkPolicy::Action::Reconnect};
    context->setContextProperty(QStringLiteral("objectClass"),
                                new orvexcore::QmlSafeHolder<orvexcore::ObjectClass>(&engine));
    auto* filterHelper = new FilterHelper(backendClient.get(), cachePath("orvex-oculon_filtration.json"), &engine);
    context->setContextProperty(QStringLiteral("filterHelper"), filterHelper);
    context->setContextProperty(QStringLiteral("mainWindowHelper"),
                                new MainWindowHelper(&mainPreferences.ui.window, &engine));
    context->setContextProperty(
        QStringLiteral("radarDisplaySettingsWindowHelper"),
        new WindowHelper(&mainPreferences.ui.radarDisplaySettingsWindow, QSize(425, 400), &engine));
    context->setContextProperty(
        QStringLiteral("cameraWindowsHelper"),
        new CameraWindowsHelper(&mainPreferences.ui.camerasWindow, &mainPreferences.ui.cameraWindows, &engine));
    context->setContextProperty(
        QStringLiteral("archiveWindowsHelper"),
        new ArchiveWindowsHelper(&archivePreferences.ui.mainWindow, &archivePreferences.ui.cameraWindow, &engine));
    context->setContextProperty(QStringLiteral("clipboardHelper"),
                                new ClipboardHelper(QGuiApplication::clipboard(), &engine));
    mainDisplaySettings = std::make_unique<DisplaySettingsQml>(
        new oculon::RadarLayersQml(&mainPreferences.radarLayers, &engine), nullptr);
    context->setContextProperty(QStringLiteral("mainDisplaySettings"), mainDisplaySettings.get());
    archiveDisplaySettings = std::make_unique<DisplaySettingsQml>(
        new oculon::RadarLayersQml(&archivePreferences.radarLayers, &engine), nullptr);
    context->setContextProperty(QStringLiteral("archiveDisplaySettings"), archiveDisplaySettings.get());
    context->setContextProperty(QStringLiteral("radarLayersObj"),
                                new oculon::RadarLayersQml(&mainPreferences.radarLayers, &engine));
    context->setContextProperty(QStringLiteral("phyzoneHelper"), new PhyzoneHelper(deviceManager.get(), &engine));
    auto* jammerDataProvider = new oculon::JammerDataProvider(deviceManager.get(), &engine);
    context->setContextProperty(QStringLiteral("jammerDataProvider"), jammerDataProvider);

    // Zones, settings synchronisation and track objects. The zone storages, the settings
    // difference detector and its two updaters come before the device wiring, which hands them
    // on, together with the cameras helper, once they exist.
    zoneStorages = std::make_unique<oculon::ZoneStorages>(QString::fromLatin1(appkit::cacheDirectory));
    PrioritizerHelper* prioritizerHelper = oculon::publishZones(engine, *zoneStorages, backendClient.get());
    // Goes before the registry and the unit info manager it follows (declared before them), and
    // after the alarm journal.
    liveTrackStore = std::make_shared<oculon::DeviceTrackObjectsProviderImpl>(unitInfoManager.get(), deviceManager.get());
    AlarmSettingsHelper* alarmSettingsHelper
        = oculon::createAlarmSettingsHelper(engine, backendClient.get(), mainPreferencesHolder);
    oculon::publishFastActions(engine, mainPreferences.fastActionsVisibility, archivePreferences.fastActionsVisibility);
    // Destroyed when main returns, after the event loop, before the helpers it reads.
    const oculon::SettingsSynchronization settingsSynchronization(*deviceManager, *backendClient, *zoneStorages->blank,
                                                                  *zoneStorages->logical, *filterHelper,
                                                                  *prioritizerHelper, *alarmSettingsHelper);
    oculon::connectDevices(*deviceManager, backendClient, *unitInfoManager, camerasHelper,
                           settingsSynchronization.detector.get());
    oculon::synchronizeServicesWithDevices(*deviceManager, *settingsSynchronization.detector);

    // Alarms, track models and traces.
    auto* manualModeWatcher = new oculon::ManualModeWatcher(&engine);
    // Destroyed before the engine: the trimmer first, then the journal, which writes its file.
    oculon::AlarmJournal alarmJournal(engine, liveTrackStore.get(), cachePath("orvex-oculon_alarms.json"),
                                      mainPreferences.trackAlarmTrimmer.alarmMaxCount);
    oculon::CommonSettings* commonSettings = &mainPreferences.common;
    qmlRegisterSingletonType<oculon::CommonSettingsQml>(
        "Oculon.Types", 1, 0, "CommonSettings",
        [commonSettings, manualModeWatcher](QQmlEngine*, QJSEngine*) -> QObject* {
            return new oculon::CommonSettingsQml(commonSettings, manualModeWatcher, nullptr);
        });
    const oculon::TrackDisplaySettings trackDisplaySettings
        = oculon::publishTrackDisplaySettings(engine, mainPreferences, archivePreferences);
    auto* tracksModel = new oculon::TracksModel(liveTrackStore.get(), &engine);
    oculon::publishTrackModels(engine, liveTrackStore.get(), tracksModel, deviceUnitInfoModel,
                               *trackDisplaySettings.main);
    oculon::registerTargetSelection(liveTrackStore.get(), manualModeWatcher, camerasHelper);
    oculon::publishAlarms(engine, alarmJournal.journal.get(), alarmDisplayParams);
    tracksTraces = std::make_shared<oculon::TracksTracesProvider>(liveTrackStore,
                                                                  cachePath("orvex-oculon_tracks_traces.json"));
    oculon::publishTrackTraces(engine, mainPreferences, tracksTraces, *deviceManager);
    context->setContextProperty(QStringLiteral("freqScanModel"), new FreqScanModel(*jammerDataProvider, &engine));
    // Gadget values: QML holds its own copies.
    context->setContextProperty(QStringLiteral("propertiesHelper"), QVariant::fromValue(Properties::Helper()));
    const Map::CoordinateConverter coordinateConverter;
    context->setContextProperty(QStringLiteral("coordinateConverter"), QVariant::fromValue(coordinateConverter));
    // The choices and ranges of the camera settings pages, as the site's detector allows them.
    context->setContextProperty(
        QStringLiteral("zydoDetectorSchema"),
        new oculon::ZydoDetectorSchemaQml(
            QString::fromStdString(appkit::configFile("zydo-detector-params.json")), &engine));

    // Archive objects. The storage is read once here; later decisions ask it again.
    const oculon::ArchiveConnection archive
        = oculon::makeArchiveConnection(configuration.archive, cachePath("orvex-oculon_archive.json"));
    const orvex::archive::core::Settings& archiveSettings = archive.settings;
    // The archive client adapters live on the REST client and go before it.
    auto archiveSourceManager = std::make_unique<orvex::archive::client::SourceManagerApiAdapter>(
        archive.client.get(), cachePath("orvex-oculon_archive_sources.json"));
    oculon::publishArchiveSources(engine, archive.connection.get(), archiveSourceManager.get(), archive.login.get());
    std::shared_ptr<orvex::archive::core::Player> archivePlayer
        = std::make_shared<orvex::archive::client::PlayerApiAdapter>(archive.client.get(),
                                                                   archive.connection.get());
    auto archiveVideo = std::make_shared<orvex::archive::frontend::VideoImpl>(
        videoSettingsHolder.get(), configuration.stream.rtsp.protocols, archiveSettings, archiveCameraPolicySettings);
    auto archiveProvider = std::make_unique<orvex::archive::client::ProviderApiAdapter>(archive.client.get());
    const oculon::ArchivePlaybackObjects archivePlayback = oculon::publishArchivePlayback(
        engine, archivePlayer, archiveVideo, archiveProvider.get(), archive.connection.get(), archive.login.get(),
        archiveSettings.connectOnStartup);
    oculon::ControllersBinder::bind(controllerObjectsProvider.get(), controllerClient.get(), deviceManager.get(),
                                    archive.connection.get());
    oculon::wireArchiveConnection(archive, archivePlayback.player->connection());
    oculon::followArchiveStreamAddress(archive.connection.get(), archive.storage.get(), archiveVideo.get());

    // Archive track filters and broadcast models. The two stores are main's and go before the
    // REST client they are subscribed to.
    emit windowsController->sendMessageToSplash(QStringLiteral("Context properties registration"));
    const oculon::ArchiveTrackObjects archiveTracks = oculon::publishArchiveTracks(
        engine, archivePreferencesHolder, zoneStorages->archive.get(), archiveProvider.get(), archive.client.get(),
        devicePanels.archiveUnitInfoModel, *trackDisplaySettings.archive);

    // Every object whose teardown writes a file exists now. The files are written as the
    // teardown would write them once the event loop has ended, before any window goes, so that a
    // fault in the teardown cannot lose what the run changed; the teardown writes them again with
    // what the windows' own ends changed. Until then a lost display writes them and ends the
    // client, since the teardown itself would wait for render threads that met the loss
    // (DisplayLoss.h).
    const auto writeExitFiles = [&] {
        alarmJournal.journal->writeNow();
        tracksTraces->save();
        zoneStorages->archive->save();
        zoneStorages->logical->save();
        zoneStorages->blank->save();
        videoSettingsHolder.save();
        deviceManager->save();
        filterHelper->save();
        mainPreferencesHolder->save();
        archivePreferencesHolder->save();
        // Last, as in the teardown: the video settings file ends with the cameras helper's values.
        camerasHelper->saveSettings();
    };
    const oculon::DisplayLossWrites displayLossWrites(writeExitFiles);

    // Main window, event loop.
    windowsController->load(QUrl(QString::fromLatin1(mainWindowUrl)));
    emit windowsController->sendMessageToSplash(QStringLiteral("Application initialization"));
    windowsController->close(QString::fromLatin1(splashScreenName), splashCloseDelayMs);
    if (engine.rootObjects().isEmpty()) {
        APPKIT_LOG(SeverityLevel::Fatal) << "There are no QML root objects";
        return 1;
    }
    if (mainWindowFailed) {
        APPKIT_LOG(SeverityLevel::Fatal) << "Failed to load the main window " << mainWindowUrl;
        return 1;
    }
    for (QObject* root : engine.rootObjects()) {
        auto* window = qobject_cast<QQuickWindow*>(root);
        if (window && root->objectName() != QLatin1String(splashScreenName)) {
            reportFirstFrame(window, "Main window shown");
            oculon::startFrameLog(window);
            oculon::startFrameTimesLog(window);
        }
    }

    oculon::registerArchiveSelections(archiveTracks.broadcastStore.get(), archiveTracks.searchStore.get());

    appkit::installSignalHandler(&application);
    APPKIT_LOG(SeverityLevel::Debug) << "Running the event loop";
    const int status = application.exec();
    APPKIT_LOG(SeverityLevel::Debug) << "The event loop ended with status " << status;
    try {
        writeExitFiles();
        APPKIT_LOG(SeverityLevel::Debug) << "The files of the run are written";
    } catch (const std::exception& error) {
        APPKIT_LOG(SeverityLevel::Error) << "Writing the files of the run failed: " << error.what();
    }
    // The windows that QML made and every popup go while the engine and the objects they show
    // still live; the engine then deletes its root windows.
    windowsController->destroyScriptWindows();
    return status;
}
