#include "DeviceWiring.h"
#include "frontend/FilterHelper.h"
#include "frontend/PrioritizerHelper.h"
#include "frontend/alarms/AlarmSettingsHelper.h"
#include "frontend/cameras/CamerasHelper.h"

#include <core/zones/GeoZoneStorage.h>

#include <exception/DuplicateEntity>
#include <json/JsonParser>
#include <log/Log2>
#include <qt/Strings>

#include <QJsonObject>
#include <QPointer>
#include <QQmlContext>

#include <exception>

namespace oculon {

namespace {

using appkit::logger::SeverityLevel;

const QString idKey = QStringLiteral("id");
const QString infoKey = QStringLiteral("info");

/// What every handler of one device shares: the id the wiring knows the device by, which the
/// identity reply may replace.
struct WiredDevice
{
    QString id;
};

using WiredDevicePtr = std::shared_ptr<WiredDevice>;

/// Adopts the id the device service reports. A service that names an id another device holds
/// does not rename its device: the registry keeps its ids unique.
void changeDeviceId(const WiredDevicePtr& wired, orvexcore::DeviceManager& deviceManager, CamerasHelper* cameras,
                    const QJsonObject& reply)
{
    try {
        const QString newId = json::fromObject<QString>(reply, idKey);
        const QString oldId = wired->id;
        if (newId == oldId)
            return;
        auto device = deviceManager.find(oldId);
        if (device == deviceManager.end())
            return;
        if (deviceManager.contains(newId)) {
            BOOST_THROW_EXCEPTION(exception::DuplicateEntity()
                                  << exception::ExceptionInfo("the id " + strings::toUtf8(newId)
                                                              + " belongs to another device; the device keeps its id"));
        }
        // The camera adapter is found by the old id, so it takes the new one before the device.
        if (cameras) {
            if (CameraQml* camera = cameras->getCamera(oldId))
                camera->setUid(newId);
        }
        wired->id = newId;
        device->setId(newId);
        emit deviceManager.idChanged(oldId, newId);
    } catch (const std::exception& error) {
        APPKIT_LOG(SeverityLevel::Error) << "Failed to change id of device " << wired->id << ": " << error.what();
    }
}

void updateDeviceUnitInfo(const WiredDevicePtr& wired, orvexcore::DeviceUnitInfoManager& unitInfoManager,
                          const QJsonObject& reply)
{
    try {
        const auto infos = json::fromObject<orvexcore::DeviceUnitInfoProvider::Infos>(reply, infoKey);
        for (const auto& info : infos) {
            APPKIT_LOG(SeverityLevel::Debug)
                << "Device " << wired->id << " " << orvexcore::DeviceUnitType::toQString(info.type)
                << " unit model: " << info.model << ", id: " << info.id;
        }
        unitInfoManager.setInfos(infos);
    } catch (const std::exception& error) {
        APPKIT_LOG(SeverityLevel::Error) << "Failed to retrieve device " << wired->id << " units: " << error.what();
    }
}

} // namespace

void connectDevices(orvexcore::DeviceManager& deviceManager, std::shared_ptr<BackendClient> backendClient,
                    orvexcore::DeviceUnitInfoManager& unitInfoManager, CamerasHelper* cameras,
                    ServiceSettingsDiffDetector* detector)
{
    for (auto& device : deviceManager)
        connectDevice(device, deviceManager, backendClient, unitInfoManager, cameras, detector);
    QObject::connect(&deviceManager, &orvexcore::DeviceManager::inserted, &deviceManager,
                     [&deviceManager, backendClient, &unitInfoManager, cameras, detector](orvexcore::Device& device) {
                         connectDevice(device, deviceManager, backendClient, unitInfoManager, cameras, detector);
                     });
}

void connectDevice(orvexcore::Device& device, orvexcore::DeviceManager& deviceManager,
                   const std::shared_ptr<BackendClient>& backendClient,
                   orvexcore::DeviceUnitInfoManager& unitInfoManager, CamerasHelper* cameras,
                   ServiceSettingsDiffDetector* detector)
{
    auto wired = std::make_shared<WiredDevice>();
    wired->id = device.id();

    // The device record moves inside the registry; its connection and radar do not.
    orvexcore::DeviceConnection* connection = &device.connection();

    auto onUnitInfo
        = [wired, &unitInfoManager](const QJsonObject& reply) { updateDeviceUnitInfo(wired, unitInfoManager, reply); };
    auto onDeviceId = [wired, &deviceManager, cameras](const QJsonObject& reply) {
        changeDeviceId(wired, deviceManager, cameras, reply);
    };

    // The requests carry the access token: they go out when the connection says it is ready,
    // once the device is both connected and logged in, and again after a refused token.
    QObject::connect(
        connection, &orvexcore::DeviceConnection::readyForRequests, connection,
        [wired, backendClient, onUnitInfo, onDeviceId,
         settingsDetector = QPointer<ServiceSettingsDiffDetector>(detector)] {
            backendClient->deviceId(wired->id, onDeviceId);
            if (settingsDetector)
                settingsDetector->detectDifferences(wired->id);
            backendClient->deviceUnitInfoList(wired->id, onUnitInfo);
        },
        Qt::DirectConnection);

    const orvexcore::RadarGeneralSignals* radarSignals = device.radar().generalSignals();
    QObject::connect(
        radarSignals, &orvexcore::RadarGeneralSignals::idChanged, radarSignals,
        [wired, backendClient, onUnitInfo] { backendClient->deviceUnitInfoList(wired->id, onUnitInfo); },
        Qt::DirectConnection);
}

SettingsSynchronization::SettingsSynchronization(orvexcore::DeviceManager& deviceManager, BackendClient& backendClient,
                                                 BlankZoneStorage& blankZones, LogicalZoneStorage& logicalZones,
                                                 FilterHelper& filtration, PrioritizerHelper& prioritizer,
                                                 AlarmSettingsHelper& alarmSettings)
    : detector(std::make_unique<ServiceSettingsDiffDetector>(&deviceManager, &backendClient, &blankZones, &logicalZones,
                                                             &filtration, &prioritizer, &alarmSettings))
    , serviceUpdater(std::make_unique<ServiceSettingsUpdater>(&deviceManager, &backendClient, &backendClient,
                                                              &backendClient, &backendClient, &blankZones,
                                                              &logicalZones, &filtration, &prioritizer))
    , clientUpdater(std::make_unique<ClientSettingsUpdater>(&deviceManager, &blankZones, &logicalZones, &filtration,
                                                            &prioritizer, &alarmSettings))
{
    // The list is no meta-type: the updaters run inside the emission, on the GUI thread.
    QObject::connect(
        detector.get(), &ServiceSettingsDiffDetector::differencesDetected, detector.get(),
        [service = serviceUpdater.get(), client = clientUpdater.get()](const orvexcore::Device::ID& id,
                                                                       const ServiceSettingsDiffList& differences) {
            applySettingsDifferences(id, differences, *service, *client);
        },
        Qt::DirectConnection);
}

SettingsSynchronization::~SettingsSynchronization() = default;

void synchronizeServicesWithDevices(orvexcore::DeviceManager& deviceManager, ServiceSettingsDiffDetector& detector)
{
    for (auto& device : deviceManager) {
        if (device.connection().isReadyForRequests())
            detector.detectDifferences(device.id());
    }
}

DevicePanels publishDevicePanels(QQmlEngine& engine, const orvexcore::DeviceUnitInfoProvider& units,
                                 orvexcore::DeviceManager& deviceManager, BackendClient& backendClient,
                                 const QVariantMap& defaults)
{
    QQmlContext* context = engine.rootContext();
    DevicePanels panels {};
    panels.archiveUnitInfoModel = new DeviceUnitInfoModel(&units, &engine);
    context->setContextProperty(QStringLiteral("archiveUnitInfoModel"), panels.archiveUnitInfoModel);
    panels.recordsPlayerModel = new RecordsPlayerModel(&deviceManager, &engine);
    context->setContextProperty(QStringLiteral("recordsPlayerModel"), panels.recordsPlayerModel);
    panels.recordsPlayerController = new RecordsPlayerController(&backendClient, panels.recordsPlayerModel, &engine);
    context->setContextProperty(QStringLiteral("recordsPlayerController"), panels.recordsPlayerController);
    panels.deviceModel = new DeviceModel(&deviceManager, &engine);
    context->setContextProperty(QStringLiteral("deviceModel"), panels.deviceModel);
    panels.deviceHelper = new DeviceHelper(&backendClient, &deviceManager, defaults, &engine);
    context->setContextProperty(QStringLiteral("deviceHelper"), panels.deviceHelper);
    return panels;
}

void publishFastActions(QQmlEngine& engine, std::map<QString, bool>& mainVisibility,
                        std::map<QString, bool>& archiveVisibility)
{
    QQmlContext* context = engine.rootContext();
    context->setContextProperty(QStringLiteral("mainFastActionsHelper"),
                                new FastActionsHelper(&mainVisibility, &engine));
    context->setContextProperty(QStringLiteral("archiveFastActionsHelper"),
                                new FastActionsHelper(&archiveVisibility, &engine));
}

} // namespace oculon
