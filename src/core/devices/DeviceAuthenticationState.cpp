#include "core/devices/DeviceAuthenticationState.h"

#include "core/properties/StateHolder.h"

#include <qt/MetaEnum>

namespace orvexcore {

DeviceAuthenticationState::DeviceAuthenticationState(QObject* parent)
    : QObject(parent)
{ }

DeviceAuthenticationState::Value DeviceAuthenticationState::fromString(const QString& string)
{
    return qt::metaEnumFromString<Value>(string);
}

QString DeviceAuthenticationState::toQString(const Value& value)
{
    return detail::enumeratorName<DeviceAuthenticationState>(value);
}

QString DeviceAuthenticationState::toDisplayString(Value value)
{
    switch (value) {
    case UNDEFINED:
        return tr("Undefined");
    case IDLE:
        return tr("Not authenticated");
    case PROGRESS:
        return tr("Authenticating");
    case SUCCESS:
        return tr("Authenticated");
    case FAILURE:
        return tr("Authentication failure");
    default:
        break;
    }
    return tr("Invalid value");
}

} // namespace orvexcore
