#include "frontend/cameras/CamerasManager.h"
#include "frontend/cameras/CameraWatcher.h"

#include <log/Log2>
#include <qt/Strings>

#include <exception>

namespace oculon {

using appkit::logger::SeverityLevel;

CamerasManager::CamerasManager(const videoprocessing::VizorsSettings& settings, const OculonConfig& oculonConfig,
                               gsl::not_null<orvexcore::DeviceManager*> deviceManager, QObject* parent,
                               const FrameProviderFactory& providerFactory)
    : QObject(parent)
    , m_settings(settings)
    , m_oculonConfig(oculonConfig)
    , m_deviceManager(deviceManager)
    , m_providerFactory(providerFactory)
{
    connect(m_deviceManager.get(), &orvexcore::DeviceManager::inserted, this, &CamerasManager::deviceInserted);
    connect(m_deviceManager.get(), &orvexcore::DeviceManager::removed, this, &CamerasManager::deviceRemoved);
    init();
}

CamerasManager::~CamerasManager()
{
    m_cameraQmls.clear();
    m_cameras.clear();
}

void CamerasManager::init()
{
    for (auto it = m_deviceManager->begin(); it != m_deviceManager->end(); ++it)
        addDevice(*it);
}

void CamerasManager::addDevice(const orvexcore::Device& device)
{
    // Built in full before it is announced: a failure leaves both lists as they were and is
    // logged here rather than thrown through the registry's signal.
    std::shared_ptr<orvexcore::Camera> camera;
    try {
        camera = std::make_shared<CameraWatcher>(m_settings, m_oculonConfig, &device, device.weakCamera(),
                                                 m_providerFactory);
    } catch (const std::exception& error) {
        APPKIT_LOG(SeverityLevel::Error) << "Failed to create camera of device " << device.id() << ": " << error.what();
        return;
    }
    auto* adapter = new CameraQml(camera, this);
    emit cameraAboutToInsert(count());
    m_cameras.push_back(std::move(camera));
    m_cameraQmls.push_back(adapter);
    emit cameraInserted();
}

void CamerasManager::deviceInserted(const orvexcore::Device& device)
{
    APPKIT_LOG(SeverityLevel::Debug) << "CamerasManager device inserted " << device.id();
    addDevice(device);
}

int CamerasManager::indexOf(const DeviceID& id) const
{
    for (size_t i = 0; i < m_cameras.size(); ++i) {
        if (m_cameras[i]->uid() == id)
            return static_cast<int>(i);
    }
    return -1;
}

void CamerasManager::deviceRemoved(DeviceID deviceId)
{
    APPKIT_LOG(SeverityLevel::Debug) << "CamerasManager device removed " << deviceId;
    const int idx = indexOf(deviceId);
    if (idx < 0)
        return;
    emit cameraAboutToRemove(idx);
    // The adapter stays a child of the manager: QML may still hold it, and it sees the camera gone.
    m_cameraQmls.erase(m_cameraQmls.begin() + idx);
    m_cameras.erase(m_cameras.begin() + idx);
    emit cameraRemoved();
}

void CamerasManager::deviceSettingsChanged(DeviceID deviceId)
{
    APPKIT_LOG(SeverityLevel::Debug) << "CamerasManager device changed " << deviceId;
    const int idx = indexOf(deviceId);
    if (idx >= 0 && m_deviceManager->find(deviceId) != m_deviceManager->end())
        emit cameraChanged(idx);
}

CameraQml* CamerasManager::getCamera(const DeviceID& id) const
{
    for (CameraQml* adapter : m_cameraQmls) {
        if (adapter->uid() == id)
            return adapter;
    }
    APPKIT_LOG(SeverityLevel::Error) << "Camera wrong uid " << id;
    return nullptr;
}

CameraQml* CamerasManager::at(int idx) const
{
    if (idx < 0 || idx >= count()) {
        APPKIT_LOG(SeverityLevel::Error) << "Camera wrong index " << idx;
        return nullptr;
    }
    return m_cameraQmls[static_cast<size_t>(idx)];
}

int CamerasManager::count() const
{
    return static_cast<int>(m_cameraQmls.size());
}

QVariantList CamerasManager::streamsList() const
{
    QVariantList list;
    for (const auto& camera : m_cameras) {
        const auto streams = camera->streams();
        for (size_t i = 0; i < streams.size(); ++i) {
            list.append(QVariantMap {
                {QStringLiteral("uid"), camera->uid()},
                {QStringLiteral("device"), camera->name()},
                {QStringLiteral("name"), streams[i]->name()},
                {QStringLiteral("streamId"), static_cast<int>(i)},
                {QStringLiteral("playing"), streams[i]->linkState() == zelt::net::StableLinkState::CONNECTED},
            });
        }
    }
    return list;
}

} // namespace oculon
