#include "core/devices/DeviceConnectionState.h"

#include "core/properties/StateHolder.h"

#include <qt/MetaEnum>

namespace orvexcore {

DeviceConnectionState::DeviceConnectionState(QObject* parent)
    : QObject(parent)
{ }

DeviceConnectionState::Value DeviceConnectionState::fromString(const QString& string)
{
    return qt::metaEnumFromString<Value>(string);
}

QString DeviceConnectionState::toQString(const Value& value)
{
    return detail::enumeratorName<DeviceConnectionState>(value);
}

QString DeviceConnectionState::toDisplayString(Value value)
{
    switch (value) {
    case UNDEFINED:
        return tr("Undefined");
    case DISCONNECTED:
        return tr("Disconnected");
    case CONNECTING:
        return tr("Connecting");
    case CONNECTED:
        return tr("Connected");
    default:
        break;
    }
    return tr("Invalid value");
}

} // namespace orvexcore
