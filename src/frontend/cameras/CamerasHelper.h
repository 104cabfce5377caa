#pragma once

#include <core/devices/DeviceManager.h>

#include <QObject>
#include <QString>

#include <gsl/pointers>

namespace oculon {

/// The cameras facade: hands a track choice to the camera of the device that reported the track.
/// A device the registry does not hold makes a request do nothing.
class CamerasHelper : public QObject
{
    Q_OBJECT

public:
    /// The registry must outlive the helper.
    explicit CamerasHelper(gsl::not_null<orvexcore::DeviceManager*> deviceManager, QObject* parent = nullptr);
    ~CamerasHelper() override;

    /// Asks the device's camera to make the track its current track.
    void setCurrentTrack(const QString& uid, int track);
    /// Asks the device's camera to follow the track by force.
    void setForcingTrack(const QString& uid, int track);

private:
    gsl::not_null<orvexcore::DeviceManager*> m_deviceManager;
};

} // namespace oculon
