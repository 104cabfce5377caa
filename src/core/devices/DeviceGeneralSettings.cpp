#include "core/devices/DeviceGeneralSettings.h"

namespace orvexcore {

const QString DeviceGeneralSettings::Tag::state = QStringLiteral("state");
const QString DeviceGeneralSettings::Tag::id = QStringLiteral("id");

bool DeviceGeneralSettings::operator==(const DeviceGeneralSettings& other) const
{
    // QString's equality already takes an empty and a null identifier for the same one.
    return state == other.state && id == other.id;
}

bool DeviceGeneralSettings::operator!=(const DeviceGeneralSettings& other) const
{
    return !(*this == other);
}

} // namespace orvexcore

using orvexcore::DeviceGeneralSettings;

template<>
QJsonValue ToJsonConverter<DeviceGeneralSettings>::convert(const DeviceGeneralSettings& value)
{
    QJsonObject object;
    object.insert(DeviceGeneralSettings::Tag::state, orvexcore::DeviceState::toQString(value.state));
    object.insert(DeviceGeneralSettings::Tag::id, value.id);
    return object;
}

template<>
DeviceGeneralSettings FromJsonConverter<DeviceGeneralSettings>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    DeviceGeneralSettings result;
    result.state = json::fromObject<orvexcore::DeviceState::Value>(object, DeviceGeneralSettings::Tag::state);
    result.id = json::fromObject<QString>(object, DeviceGeneralSettings::Tag::id);
    return result;
}
