#pragma once

#include "core/camera/CameraSettings.h"
#include "core/devices/DeviceGeneralSettings.h"

#include <QObject>

namespace orvexcore {

/// A device's own camera record and general section; announces each real change once.
class DeviceSettings : public QObject
{
    Q_OBJECT

public:
    DeviceSettings(CameraSettings camera, DeviceGeneralSettings general, QObject* parent = nullptr);

    CameraSettings camera() const;
    void setCamera(const CameraSettings& camera);
    DeviceGeneralSettings general() const;
    void setGeneral(const DeviceGeneralSettings& general);

signals:
    void cameraChanged(orvexcore::CameraSettings camera);
    void generalSettingsChanged(orvexcore::DeviceGeneralSettings general);

private:
    CameraSettings m_camera;
    DeviceGeneralSettings m_general;
};

} // namespace orvexcore
