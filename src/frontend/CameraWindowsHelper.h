#pragma once

#include "frontend/WindowHelper.h"
#include "frontend/WindowSettings.h"

#include <gsl/pointers>

#include <QObject>
#include <QString>

#include <map>

/// The remembered geometry of the cameras window and of each camera's window ("cameraWindowsHelper").
/// Per-camera records are added to the preferences' map on first request and never removed, so
/// the helpers' pointers into the map stay valid.
class CameraWindowsHelper : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject* camerasWindowHelper READ camerasWindowHelper CONSTANT)

public:
    using WindowSettingsPtr = gsl::not_null<WindowSettings*>;
    using WindowsSettingsMapPtr = gsl::not_null<std::map<QString, WindowSettings>*>;

    CameraWindowsHelper(WindowSettingsPtr camerasWindow, WindowsSettingsMapPtr cameraWindows, QObject* parent);

    /// The one helper of the camera \a uid's windows.
    Q_INVOKABLE QObject* cameraWindowHelper(const QString& uid);
    QObject* camerasWindowHelper() const;

private:
    const WindowsSettingsMapPtr m_cameraWindowsSettings;
    WindowHelper* m_camerasWindowHelper;
    std::map<QString, WindowHelper*> m_cameraWindowsHelper;
};
