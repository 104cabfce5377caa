#include "core/properties/ConnectionState.h"

#include <qt/MetaEnum>

#include <QMetaEnum>

#include <iterator>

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
    const QMetaEnum metaEnum = staticMetaObject.enumerator(staticMetaObject.indexOfEnumerator("Value"));
    return QString::fromLatin1(metaEnum.valueToKey(static_cast<int>(value)));
}

QString ConnectionState::toDisplayString(ConnectionState::Value value)
{
    const auto index = static_cast<quint32>(value);
    if (index >= std::size(connectionStateTexts))
        return tr(QT_TRANSLATE_NOOP("orvexcore::ConnectionState", "Invalid value"));
    return tr(connectionStateTexts[index]);
}

} // namespace orvexcore
