#pragma once

#include "core/ID.h"
#include "core/camera/Vizor.h"
#include "core/devices/DeviceAuthentication.h"
#include "core/devices/DeviceConnection.h"
#include "core/devices/DeviceSettings.h"
#include "core/properties/Model.h"
#include "core/radar/Radar.h"

#include <json/JsonComposer>
#include <json/JsonParser>

#include <memory>

namespace orvexcore {

/// One configured device: its identity, its settings, its connection to the device service, its
/// login, and the radar and camera clients over that connection. A movable value: the owned
/// objects never change address, so their wiring survives every move.
class Device
{
public:
    using ID = DeviceID;

    /// A disabled device with a fresh id and the built-in login; nothing is started.
    Device(const QString& name, Model::Value model, const http::ConnectionSettings& connectionSettings);
    Device(Device&& other) noexcept;
    Device& operator=(Device&& other) noexcept;
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    ~Device();

    ID id() const;
    void setId(const ID& id);
    QString name() const;
    bool enabled() const;
    /// Records the flag only; starting and stopping belong to the caller.
    void setEnabled(bool enabled);

    DeviceSettings& settings() const;
    DeviceConnection& connection() const;
    DeviceAuthentication& authentication() const;
    Radar& radar();
    const Radar& radar() const;
    std::weak_ptr<Radar> weakRadar() const;
    Vizor& camera();
    const Vizor& camera() const;
    std::weak_ptr<Vizor> weakCamera() const;

    /// Throws the kit's JSON exceptions; an enabled device starts its connection, then its login.
    static Device fromJson(const QJsonValue& json);
    QJsonValue toJson() const;

private:
    Device(ID id, QString name, bool enabled, std::unique_ptr<DeviceSettings> settings, RadarSettings radarSettings,
           CameraSettings cameraSettings, std::unique_ptr<DeviceConnection> connection,
           std::unique_ptr<DeviceAuthentication> authentication);

    void init();

    ID m_id;
    QString m_name;
    bool m_enabled = false;
    std::unique_ptr<DeviceSettings> m_settings;
    std::unique_ptr<DeviceConnection> m_connection;
    std::unique_ptr<DeviceAuthentication> m_authentication;
    std::shared_ptr<Radar> m_radar;
    std::shared_ptr<Vizor> m_camera;
};

} // namespace orvexcore

template<>
QJsonValue ToJsonConverter<orvexcore::Device>::convert(const orvexcore::Device& device);
template<>
orvexcore::Device FromJsonConverter<orvexcore::Device>::get(const QJsonValue& json);
