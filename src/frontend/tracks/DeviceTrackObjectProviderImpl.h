#pragma once

#include "frontend/tracks/BaseTrackObjectsProviderImpl.h"

#include <core/devices/DeviceManager.h>

#include <memory>
#include <vector>

namespace orvexcore {
class DeviceConnection;
}

namespace oculon {

/// The client's one live track store: the base store fed by every device of the registry with
/// its "tracks" and "removetracks" pushes, its connection state and its camera's track list.
/// Each device is followed once, under its current id; a device that leaves the registry, changes
/// its id or drops its connection has its live tracks leave as a "removetracks" makes them leave:
/// those with alarms stay as cached tracks, the others go; its cached tracks stay.
class DeviceTrackObjectsProviderImpl : public BaseTrackObjectsProviderImpl
{
    Q_OBJECT

public:
    /// Both must outlive the store.
    DeviceTrackObjectsProviderImpl(DeviceUnitInfoProviderPtr deviceUnitInfoProvider,
                                   gsl::not_null<orvexcore::DeviceManager*> deviceManager, QObject* parent = nullptr);
    ~DeviceTrackObjectsProviderImpl() override;

private:
    struct FollowedDevice
    {
        const orvexcore::DeviceConnection* connection;
        /// Shared with the device's handlers, so that they use the id the device has now.
        std::shared_ptr<orvexcore::DeviceID> id;
    };

    void follow(orvexcore::Device& device);
    std::vector<FollowedDevice>::iterator findFollowed(const orvexcore::DeviceID& id);
    void processTracks(const orvexcore::DeviceID& deviceId, const QJsonObject& object);
    /// The live tracks of the device leave: into the cache when they keep alarms, out of the
    /// store otherwise, one removal at a time.
    void releaseLiveTracks(const orvexcore::DeviceID& deviceId);
    void onDeviceRemoved(const orvexcore::DeviceID& id);
    void onDeviceIdChanged(const orvexcore::DeviceID& prevId, const orvexcore::DeviceID& id);

    gsl::not_null<orvexcore::DeviceManager*> m_deviceManager;
    std::vector<FollowedDevice> m_followed;
};

} // namespace oculon
