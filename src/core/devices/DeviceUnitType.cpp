#include "core/devices/DeviceUnitType.h"

#include "core/properties/StateHolder.h"

#include <qt/MetaEnum>

namespace orvexcore {

DeviceUnitType::DeviceUnitType(QObject* parent)
    : QObject(parent)
{ }

DeviceUnitType::Value DeviceUnitType::fromString(const QString& string)
{
    return qt::metaEnumFromString<Value>(string);
}

QString DeviceUnitType::toQString(const Value& value)
{
    return detail::enumeratorName<DeviceUnitType>(value);
}

QString DeviceUnitType::toDisplayString(Value value)
{
    switch (value) {
    case RADAR:
        return tr("Radar");
    case CAMERA:
        return tr("Camera");
    case COMBINER:
        return tr("Combiner");
    default:
        break;
    }
    return tr("Invalid value");
}

} // namespace orvexcore

QJsonValue ToJsonConverter<orvexcore::DeviceUnitTypeFlags>::convert(const orvexcore::DeviceUnitTypeFlags& flags)
{
    QJsonObject object;
    for (const auto& [type, flag] : flags)
        object.insert(orvexcore::DeviceUnitType::toQString(type), flag);
    return object;
}

orvexcore::DeviceUnitTypeFlags FromJsonConverter<orvexcore::DeviceUnitTypeFlags>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    orvexcore::DeviceUnitTypeFlags flags;
    for (auto it = object.begin(); it != object.end(); ++it)
        flags[orvexcore::DeviceUnitType::fromString(it.key())] = it.value().isBool() && it.value().toBool();
    return flags;
}
