#include "core/priority/PriorityMode.h"

#include "core/properties/StateHolder.h"

#include <qt/MetaEnum>

namespace orvexcore {

PriorityMode::PriorityMode(QObject* parent)
    : QObject(parent)
{ }

PriorityMode::Value PriorityMode::fromString(const QString& string)
{
    return qt::metaEnumFromString<Value>(string);
}

QString PriorityMode::toQString(const Value& value)
{
    return detail::enumeratorName<PriorityMode>(value);
}

QString PriorityMode::toDisplayString(Value value)
{
    switch (value) {
    case FIRST:
        return tr("Target with highest priority");
    case FIRST_N:
        return tr("N targets with highest priorities");
    case NONE:
        return tr("No targets");
    default:
        break;
    }
    return tr("Invalid value");
}

} // namespace orvexcore
