#pragma once

#include <core/NetworkAddress.h>
#include <core/alarm/AlarmSettings.h>
#include <core/devices/DeviceManager.h>
#include <core/tracks/FiltrationSettings.h>

#include <gsl/pointers>

#include <QJsonObject>
#include <QList>
#include <QUrl>

#include <functional>

namespace oculon {

using ID = orvexcore::Device::ID;

/// The radar record player of a device.
class BackendPlayerClient
{
public:
    using PlayerSourcesHandler = std::function<void(QList<QUrl>)>;

    virtual ~BackendPlayerClient() = default;
    virtual void sendPlayerCmd(const ID& id, int command) = 0;
    virtual void setPlayerSource(const ID& id, const QUrl& source) = 0;
    virtual void getPlayerSources(const ID& id, PlayerSourcesHandler handler) = 0;
    virtual void setPlayerRepeatEnabled(const ID& id, bool enabled) = 0;
};

/// Target settings that every device shares; sent to every device.
class BackendTargetsClient
{
public:
    virtual ~BackendTargetsClient() = default;
    virtual void setupPrioritizer(const QJsonObject& params) = 0;
    virtual void setupFiltration(const orvexcore::FiltrationSettings& settings) = 0;
    virtual void setAlarmSettings(const orvexcore::AlarmSettings& settings) = 0;
};

class BackendCameraClient
{
public:
    virtual ~BackendCameraClient() = default;
    virtual void setCameraAddress(const ID& id, const orvexcore::NetworkAddress& address) = 0;
};

/// A device's identity, settings and units, and switching it on and off.
class BackendSettingsClient
{
public:
    using ReplyHandler = std::function<void(const QJsonObject&)>;

    virtual ~BackendSettingsClient() = default;
    virtual void serviceSettings(const ID& id, const ReplyHandler& handler) = 0;
    virtual void deviceUnitInfoList(const ID& id, const ReplyHandler& handler) = 0;
    virtual void deviceId(const ID& id, const ReplyHandler& handler) = 0;
    virtual void switchDeviceOn(const ID& id) = 0;
    virtual void switchDeviceOff(const ID& id) = 0;
};

/// Blank and logical zones; sent to every device.
class BackendGeoZonesClient
{
public:
    virtual ~BackendGeoZonesClient() = default;
    virtual void setupBlankZones(const QJsonObject& params) = 0;
    virtual void setupLogicalZones(const QJsonObject& params) = 0;
};

/// The device service requests that belong to no radar or camera client. Each request goes
/// through the device's own connection, only while it is CONNECTED; otherwise it is dropped.
class BackendClient : public BackendPlayerClient,
                      public BackendTargetsClient,
                      public BackendCameraClient,
                      public BackendSettingsClient,
                      public BackendGeoZonesClient
{
public:
    explicit BackendClient(gsl::not_null<orvexcore::DeviceManager*> deviceManager);
    ~BackendClient() override;

    void sendPlayerCmd(const ID& id, int command) override;
    void setPlayerSource(const ID& id, const QUrl& source) override;
    void getPlayerSources(const ID& id, PlayerSourcesHandler handler) override;
    void setPlayerRepeatEnabled(const ID& id, bool enabled) override;

    void setupPrioritizer(const QJsonObject& params) override;
    void setupFiltration(const orvexcore::FiltrationSettings& settings) override;
    void setAlarmSettings(const orvexcore::AlarmSettings& settings) override;

    void setCameraAddress(const ID& id, const orvexcore::NetworkAddress& address) override;

    void serviceSettings(const ID& id, const ReplyHandler& handler) override;
    void deviceUnitInfoList(const ID& id, const ReplyHandler& handler) override;
    void deviceId(const ID& id, const ReplyHandler& handler) override;
    void switchDeviceOn(const ID& id) override;
    void switchDeviceOff(const ID& id) override;

    void setupBlankZones(const QJsonObject& params) override;
    void setupLogicalZones(const QJsonObject& params) override;

private:
    void post(const ID& id, const QString& operation, const QJsonObject& body);
    void get(const ID& id, const QString& operation, const ReplyHandler& handler);
    void postToEveryDevice(const QString& operation, const QJsonObject& body);
    static void parsePlayerSources(const QJsonObject& object, const PlayerSourcesHandler& handler);

    gsl::not_null<orvexcore::DeviceManager*> m_deviceManager;
};

} // namespace oculon
