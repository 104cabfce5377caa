#include "frontend/cameras/CamerasHelper.h"

namespace oculon {

CamerasHelper::CamerasHelper(gsl::not_null<orvexcore::DeviceManager*> deviceManager, QObject* parent)
    : QObject(parent)
    , m_deviceManager(deviceManager)
{
}

CamerasHelper::~CamerasHelper() = default;

void CamerasHelper::setCurrentTrack(const QString& uid, int track)
{
    auto device = m_deviceManager->find(uid);
    if (device != m_deviceManager->end())
        device->camera().setCurrentTrack(track);
}

void CamerasHelper::setForcingTrack(const QString& uid, int track)
{
    auto device = m_deviceManager->find(uid);
    if (device != m_deviceManager->end())
        device->camera().setForcingTrack(track);
}

} // namespace oculon
