#pragma once

#include "frontend/WindowSettings.h"

#include <QObject>

#include <gsl/pointers>

class WindowHelper;

/// The geometry helpers of the archive main window and the archive camera window, over their
/// records in the archive preferences.
class ArchiveWindowsHelper : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject* mainWindowHelper READ mainWindowHelper CONSTANT)
    Q_PROPERTY(QObject* cameraWindowHelper READ cameraWindowHelper CONSTANT)

public:
    using WindowSettingsPtr = gsl::not_null<WindowSettings*>;

    /// Both records must outlive the helper.
    ArchiveWindowsHelper(WindowSettingsPtr archiveMainWindowSettings, WindowSettingsPtr archiveCameraWindowSettings,
                         QObject* parent = nullptr);
    ~ArchiveWindowsHelper() override;

    QObject* mainWindowHelper() const;
    QObject* cameraWindowHelper() const;

private:
    WindowHelper* m_mainWindowHelper;
    WindowHelper* m_cameraWindowHelper;
};
