#pragma once

#include "core/ID.h"
#include "core/devices/DeviceState.h"

#include <json/JsonComposer>
#include <json/JsonParser>

#include <QMetaType>

namespace orvexcore {

/// The general section of a device's settings: its state and the id its service reports.
struct DeviceGeneralSettings
{
    struct Tag
    {
        static const QString state;
        static const QString id;
    };

    DeviceState::Value state = DeviceState::ON;
    DeviceID id;

    bool operator==(const DeviceGeneralSettings& other) const;
    bool operator!=(const DeviceGeneralSettings& other) const;
};

} // namespace orvexcore

Q_DECLARE_METATYPE(orvexcore::DeviceGeneralSettings)

template<>
QJsonValue ToJsonConverter<orvexcore::DeviceGeneralSettings>::convert(const orvexcore::DeviceGeneralSettings& value);
template<>
orvexcore::DeviceGeneralSettings FromJsonConverter<orvexcore::DeviceGeneralSettings>::get(const QJsonValue& json);
