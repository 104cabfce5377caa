#include "core/devices/DeviceUnitInfo.h"

namespace orvexcore {

const QString DeviceUnitInfo::Tag::type = QStringLiteral("type");
const QString DeviceUnitInfo::Tag::model = QStringLiteral("model");
const QString DeviceUnitInfo::Tag::id = QStringLiteral("id");

bool DeviceUnitInfo::operator==(const DeviceUnitInfo& other) const
{
    return type == other.type && model == other.model && id == other.id;
}

bool DeviceUnitInfo::operator!=(const DeviceUnitInfo& other) const
{
    return !(*this == other);
}

DeviceUnitInfoProviderSignals::DeviceUnitInfoProviderSignals(QObject* parent)
    : QObject(parent)
{ }

} // namespace orvexcore

using orvexcore::DeviceUnitInfo;

template<>
QJsonValue ToJsonConverter<DeviceUnitInfo>::convert(const DeviceUnitInfo& value)
{
    QJsonObject object;
    object.insert(DeviceUnitInfo::Tag::type, orvexcore::DeviceUnitType::toQString(value.type));
    object.insert(DeviceUnitInfo::Tag::model, value.model);
    object.insert(DeviceUnitInfo::Tag::id, value.id);
    return object;
}

template<>
DeviceUnitInfo FromJsonConverter<DeviceUnitInfo>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    DeviceUnitInfo info;
    info.type = json::fromObjectWithDefault(object, DeviceUnitInfo::Tag::type, info.type);
    info.model = json::fromObjectWithDefault(object, DeviceUnitInfo::Tag::model, info.model);
    info.id = json::fromObjectWithDefault(object, DeviceUnitInfo::Tag::id, info.id);
    return info;
}
