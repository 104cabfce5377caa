#include "frontend/CameraWindowsHelper.h"

CameraWindowsHelper::CameraWindowsHelper(WindowSettingsPtr camerasWindow, WindowsSettingsMapPtr cameraWindows,
                                         QObject* parent)
    : QObject(parent)
    , m_cameraWindowsSettings(cameraWindows)
    , m_camerasWindowHelper(new WindowHelper(camerasWindow, QSize(640, 480), this))
{ }

QObject* CameraWindowsHelper::cameraWindowHelper(const QString& uid)
{
    const auto known = m_cameraWindowsHelper.find(uid);
    if (known != m_cameraWindowsHelper.end())
        return known->second;
    // An entry from the preference file is kept as it is; a missing one starts from the defaults.
    WindowSettings& settings = (*m_cameraWindowsSettings)[uid];
    auto* helper = new WindowHelper(&settings, QSize(480, 360), this);
    m_cameraWindowsHelper.emplace(uid, helper);
    return helper;
}

QObject* CameraWindowsHelper::camerasWindowHelper() const
{
    return m_camerasWindowHelper;
}
