#include "frontend/cameras/CamerasHelper.h"
#include "frontend/cameras/CamerasManager.h"

#include <log/Log2>
#include <qt/Strings>

namespace oculon {

using appkit::logger::SeverityLevel;

CamerasHelper::CamerasHelper(const QString& settingsFile, const OculonConfig& config,
                             gsl::not_null<BackendCameraClient*> client,
                             gsl::not_null<orvexcore::DeviceManager*> deviceManager, QObject* parent,
                             const FrameProviderFactory& providerFactory)
    : QObject(parent)
    , m_client(client)
    , m_deviceManager(deviceManager)
    , m_vizorsHolder(settingsFile)
{
    m_manager = new CamerasManager(m_vizorsHolder.get(), config, deviceManager, this, providerFactory);
    connect(this, &CamerasHelper::settingsChanged, m_manager, &CamerasManager::deviceSettingsChanged);
    for (auto it = m_deviceManager->begin(); it != m_deviceManager->end(); ++it)
        connectDevice(*it);
    connect(m_deviceManager.get(), &orvexcore::DeviceManager::inserted, this,
            [this](const orvexcore::Device& device) { connectDevice(device); });
}

CamerasHelper::~CamerasHelper()
{
    // The cameras go before the settings record they were made from.
    delete m_manager;
    m_manager = nullptr;
}

void CamerasHelper::connectDevice(const orvexcore::Device& device)
{
    const QString uid = device.id();
    connect(&device.settings(), &orvexcore::DeviceSettings::cameraChanged, this,
            [this, uid] { emit settingsChanged(uid); });
}

CameraQml* CamerasHelper::getCamera(const QString& uid) const
{
    return m_manager->getCamera(uid);
}

namespace {

/// The tracks adapter of the camera of \a camera, or null when any link of the chain is missing.
QObject* tracksAdapter(CameraQml* camera)
{
    if (!camera || !camera->control())
        return nullptr;
    return camera->control()->tracks();
}

} // namespace

void CamerasHelper::setCurrentTrack(const QString& uid, int id)
{
    if (QObject* tracks = tracksAdapter(getCamera(uid))) {
        QMetaObject::invokeMethod(tracks, "setCurrentTrack", Q_ARG(int, id));
        return;
    }
    // Until a camera has its tracks adapter, the request goes to the device's camera directly.
    auto device = m_deviceManager->find(uid);
    if (device != m_deviceManager->end())
        device->camera().setCurrentTrack(id);
}

void CamerasHelper::setForcingTrack(const QString& uid, int id)
{
    if (QObject* tracks = tracksAdapter(getCamera(uid))) {
        QMetaObject::invokeMethod(tracks, "setForcingTrack", Q_ARG(int, id));
        return;
    }
    auto device = m_deviceManager->find(uid);
    if (device != m_deviceManager->end())
        device->camera().setForcingTrack(id);
}

void CamerasHelper::setAddress(const QString& id, const QString& host, int port)
{
    const auto device = m_deviceManager->find(id);
    if (device == m_deviceManager->end()) {
        APPKIT_LOG(SeverityLevel::Error) << "Failed to set camera address: device " << id << " not found";
        return;
    }
    const orvexcore::NetworkAddress address {host, port};
    m_client->setCameraAddress(id, address);
    orvexcore::CameraSettings camera = device->settings().camera();
    camera.address.host = host;
    camera.address.port = port;
    device->settings().setCamera(camera);
}

QVariantMap CamerasHelper::address(const QString& id) const
{
    const auto device = m_deviceManager->find(id);
    if (device == m_deviceManager->end()) {
        APPKIT_LOG(SeverityLevel::Error) << "Failed to get camera address: device " << id << " not found";
        return {};
    }
    const orvexcore::NetworkAddress address = device->settings().camera().address;
    return {{QStringLiteral("host"), address.host}, {QStringLiteral("port"), address.port}};
}

void CamerasHelper::setEnabled(const QString& id, bool enabled)
{
    const auto device = m_deviceManager->find(id);
    if (device == m_deviceManager->end()) {
        APPKIT_LOG(SeverityLevel::Error) << "Failed to set camera enabled: device " << id << " not found";
        return;
    }
    orvexcore::CameraSettings camera = device->settings().camera();
    camera.connectionOn = enabled;
    device->settings().setCamera(camera);
}

bool CamerasHelper::enabled(const QString& id) const
{
    const auto device = m_deviceManager->find(id);
    if (device == m_deviceManager->end()) {
        APPKIT_LOG(SeverityLevel::Error) << "Failed to get camera enabled: device " << id << " not found";
        return false;
    }
    return device->settings().camera().connectionOn;
}

QVariantList CamerasHelper::streamsList() const
{
    return m_manager->streamsList();
}

} // namespace oculon
