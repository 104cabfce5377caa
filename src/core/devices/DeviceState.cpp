#include "core/devices/DeviceState.h"

#include "core/properties/StateHolder.h"

#include <qt/MetaEnum>

namespace orvexcore {

DeviceState::DeviceState(QObject* parent)
    : QObject(parent)
{ }

DeviceState::Value DeviceState::fromString(const QString& string)
{
    return qt::metaEnumFromString<Value>(string);
}

QString DeviceState::toQString(const Value& value)
{
    return detail::enumeratorName<DeviceState>(value);
}

QString DeviceState::toDisplayString(Value value)
{
    switch (value) {
    case UNDEFINED:
        return tr("Undefined");
    case ON:
        return tr("On");
    case OFF:
        return tr("Off");
    }
    return tr("Invalid value");
}

} // namespace orvexcore
