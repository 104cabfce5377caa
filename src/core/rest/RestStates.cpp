#include "core/rest/ConnectionState.h"
#include "core/rest/OperationResult.h"

#include <qt/MetaEnum>

namespace zelt {
namespace rest {

ConnectionState::ConnectionState(QObject* parent)
    : QObject(parent)
{
}

ConnectionState::Value ConnectionState::fromQString(const QString& string)
{
    return qt::metaEnumFromString<Value>(string);
}

QString ConnectionState::toQString(const Value& value)
{
    return qt::metaEnumToString(value);
}

QString ConnectionState::toDisplayString(Value value)
{
    switch (value) {
    case DISCONNECTED:
        return tr("Disconnected");
    case CONNECTING:
        return tr("Connecting");
    case CONNECTED:
        return tr("Connected");
    }
    return tr("Invalid value");
}

OperationResult::OperationResult(QObject* parent)
    : QObject(parent)
{
}

OperationResult::Value OperationResult::fromQString(const QString& string)
{
    return qt::metaEnumFromString<Value>(string);
}

QString OperationResult::toQString(const Value& value)
{
    return qt::metaEnumToString(value);
}

QString OperationResult::toDisplayString(Value value)
{
    switch (value) {
    case UNKNOWN:
        return tr("Unknown");
    case SUCCESS:
        return tr("Success");
    case UNAUTHORIZED:
        return tr("Unauthorized");
    case NOT_PERMITTED:
        return tr("Not permitted");
    }
    return tr("Invalid value");
}

} // namespace rest
} // namespace zelt
