#include "frontend/ArchiveWindowsHelper.h"

#include "frontend/WindowHelper.h"

ArchiveWindowsHelper::ArchiveWindowsHelper(WindowSettingsPtr archiveMainWindowSettings,
                                           WindowSettingsPtr archiveCameraWindowSettings, QObject* parent)
    : QObject(parent)
    , m_mainWindowHelper(new WindowHelper(archiveMainWindowSettings, QSize(1024, 768), this))
    , m_cameraWindowHelper(new WindowHelper(archiveCameraWindowSettings, QSize(480, 360), this))
{ }

ArchiveWindowsHelper::~ArchiveWindowsHelper() = default;

QObject* ArchiveWindowsHelper::mainWindowHelper() const
{
    return m_mainWindowHelper;
}

QObject* ArchiveWindowsHelper::cameraWindowHelper() const
{
    return m_cameraWindowHelper;
}
