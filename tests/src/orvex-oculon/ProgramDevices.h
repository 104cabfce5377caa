#pragma once

#include <core/devices/Device.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The device list entries and routes of the fake device services that the program tests start.

namespace zelttest {

/// A device list entry for a device service at \a host on the HTTP port 18080, enabled, with the
/// built-in login.
inline QJsonObject deviceEntry(const QString& id, const QString& name, const QString& host)
{
    orvexcore::Device device(name, Model::TQ_210, http::ConnectionSettings {host, 18080});
    QJsonObject entry = device.toJson().toObject();
    entry.insert("id", id);
    entry.insert("enabled", true);
    return entry;
}

inline QJsonObject deviceRoutes(const QString& id, const QString& unitId)
{
    return QJsonObject {
        {"device/get_device_id", QJsonObject {{"id", id}}},
        // A service that holds no settings of its own: the client keeps what it has.
        {"device/get_service_settings", QJsonObject {}},
        {"device/get_unit_info_list",
         QJsonObject {{"info", QJsonArray {QJsonObject {{"type", "RADAR"}, {"model", "TQ-210"}, {"id", unitId}}}}}},
    };
}

} // namespace zelttest
