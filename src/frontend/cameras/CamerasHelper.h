#pragma once

#include "core/devices/DeviceManager.h"
#include "frontend/backend/BackendClient.h"
#include "frontend/cameras/CameraQml.h"
#include "frontend/cameras/CameraStreamImpl.h"
#include "frontend/videoprocessing/VizorsSettings.h"
#include "orvex-oculon/OculonConfig.h"
#include "orvex-oculon/PreferencesHolder.h"

#include <gsl/pointers>

#include <QObject>
#include <QVariantList>
#include <QVariantMap>

namespace oculon {

class CamerasManager;

/// The entry point of the camera views for QML ("camerasHelper") and the rest of the client:
/// owns the video settings of "vizors.conf" and the cameras manager, hands out the camera
/// adapters and the list of all streams, forwards a selected track to a camera, and edits a
/// device camera's address and connection flag.
class CamerasHelper : public QObject
{
    Q_OBJECT

public:
    using Settings = videoprocessing::VizorsSettings;

    CamerasHelper(const QString& settingsFile, const OculonConfig& config, gsl::not_null<BackendCameraClient*> client,
                  gsl::not_null<orvexcore::DeviceManager*> deviceManager, QObject* parent,
                  const FrameProviderFactory& providerFactory = gstFrameProviderFactory());
    /// Writes the video settings back to their file.
    ~CamerasHelper() override;

    Q_INVOKABLE oculon::CameraQml* getCamera(const QString& uid) const;
    Q_INVOKABLE void setCurrentTrack(const QString& uid, int id);
    Q_INVOKABLE void setForcingTrack(const QString& uid, int id);
    Q_INVOKABLE void setAddress(const QString& id, const QString& host, int port);
    Q_INVOKABLE QVariantMap address(const QString& id) const;
    Q_INVOKABLE void setEnabled(const QString& id, bool enabled);
    Q_INVOKABLE bool enabled(const QString& id) const;
    Q_INVOKABLE QVariantList streamsList() const;

    CamerasManager* manager() const { return m_manager; }
    /// Writes the video settings to their file now, as the destructor does.
    void saveSettings() { m_vizorsHolder.save(); }

signals:
    void settingsChanged(const QString& id);

private:
    void connectDevice(const orvexcore::Device& device);

    gsl::not_null<BackendCameraClient*> m_client;
    gsl::not_null<orvexcore::DeviceManager*> m_deviceManager;
    CamerasManager* m_manager = nullptr;
    PreferencesHolder<Settings> m_vizorsHolder;
};

} // namespace oculon
