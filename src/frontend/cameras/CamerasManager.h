#pragma once

#include "core/camera/Camera.h"
#include "core/devices/DeviceManager.h"
#include "frontend/cameras/CameraQml.h"
#include "frontend/cameras/CameraStreamImpl.h"
#include "frontend/videoprocessing/VizorsSettings.h"
#include "orvex-oculon/OculonConfig.h"

#include <gsl/pointers>

#include <QObject>
#include <QVariantList>

#include <memory>
#include <vector>

namespace oculon {

/// One camera and one camera adapter for every device of the registry, in step with it.
class CamerasManager : public QObject
{
    Q_OBJECT

public:
    using DeviceID = QString;

    CamerasManager(const videoprocessing::VizorsSettings& settings, const OculonConfig& oculonConfig,
                   gsl::not_null<orvexcore::DeviceManager*> deviceManager, QObject* parent,
                   const FrameProviderFactory& providerFactory = gstFrameProviderFactory());
    ~CamerasManager() override;

    /// The adapter of the device \a id; null (logged) when there is none.
    CameraQml* getCamera(const DeviceID& id) const;
    /// The adapter at \a idx; null (logged) outside the list.
    CameraQml* at(int idx) const;
    int count() const;
    /// One map per stream of every camera: "uid", "device", "name", "streamId", "playing".
    QVariantList streamsList() const;

signals:
    void cameraAboutToInsert(int idx);
    void cameraInserted();
    void cameraAboutToRemove(int idx);
    void cameraRemoved();
    void cameraChanged(int idx);

public slots:
    void deviceSettingsChanged(oculon::CamerasManager::DeviceID deviceId);

private slots:
    void deviceInserted(const orvexcore::Device& device);
    void deviceRemoved(oculon::CamerasManager::DeviceID deviceId);

private:
    void init();
    void addDevice(const orvexcore::Device& device);
    int indexOf(const DeviceID& id) const;

    const videoprocessing::VizorsSettings& m_settings;
    const OculonConfig& m_oculonConfig;
    gsl::not_null<orvexcore::DeviceManager*> m_deviceManager;
    std::vector<std::shared_ptr<orvexcore::Camera>> m_cameras;
    std::vector<CameraQml*> m_cameraQmls;
    FrameProviderFactory m_providerFactory;
};

} // namespace oculon
