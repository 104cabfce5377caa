#include "core/devices/DeviceSettings.h"

#include "core/utils/StoreIfChanged.h"

namespace orvexcore {

using detail::storeIfChanged;

DeviceSettings::DeviceSettings(CameraSettings camera, DeviceGeneralSettings general, QObject* parent)
    : QObject(parent)
    , m_camera(std::move(camera))
    , m_general(std::move(general))
{ }

CameraSettings DeviceSettings::camera() const
{
    return m_camera;
}

void DeviceSettings::setCamera(const CameraSettings& camera)
{
    if (storeIfChanged(m_camera, camera))
        emit cameraChanged(m_camera);
}

DeviceGeneralSettings DeviceSettings::general() const
{
    return m_general;
}

void DeviceSettings::setGeneral(const DeviceGeneralSettings& general)
{
    if (storeIfChanged(m_general, general))
        emit generalSettingsChanged(m_general);
}

} // namespace orvexcore
