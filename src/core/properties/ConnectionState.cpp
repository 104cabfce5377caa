#include "core/properties/ConnectionState.h"

#include "core/properties/StateHolder.h"

#include <qt/MetaEnum>

namespace orvexcore {

namespace {

const char* const connectionStateTexts[] = {
    QT_TRANSLATE_NOOP("orvexcore::ConnectionState", "Disconnected"),
    QT_TRANSLATE_NOOP("orvexcore::ConnectionState", "Connecting"),
    QT_TRANSLATE_NOOP("orvexcore::ConnectionState", "Connected"),
};

} // namespace

ConnectionState::ConnectionState(QObject* parent)
    : QObject(parent)
{
}

ConnectionState::~ConnectionState() = default;

ConnectionState::Value ConnectionState::fromQString(const QString& string)
{
    return qt::metaEnumFromString<Value>(string);
}

QString ConnectionState::toQString(const ConnectionState::Value& value)
{
    return detail::enumeratorName<ConnectionState>(value);
}

QString ConnectionState::toDisplayString(ConnectionState::Value value)
{
    return detail::holderDisplayText<ConnectionState>(connectionStateTexts, value);
}

} // namespace orvexcore
