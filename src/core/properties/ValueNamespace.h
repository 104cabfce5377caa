#pragma once

#include <exception/InvalidValue>

#include <QMap>
#include <QMetaType>
#include <QString>
#include <QtQml/qqml.h>

namespace orvexcore {
namespace detail {

/// Value of the display text \a text in \a table; throws exception::InvalidValue when the text
/// has no entry (the table's not-found marker \a notFound is never a value of its own).
template<typename Value>
Value valueOfText(const QMap<QString, Value>& table, const QString& text, Value notFound)
{
    const Value value = table.value(text, notFound);
    if (value == notFound)
        BOOST_THROW_EXCEPTION(exception::InvalidValue());
    return value;
}

/// Display text of \a value in \a table, the first in text order; throws exception::InvalidValue
/// when the value has none.
template<typename Value>
QString textOfValue(const QMap<QString, Value>& table, Value value)
{
    const QString text = table.key(value);
    if (text.isEmpty())
        BOOST_THROW_EXCEPTION(exception::InvalidValue());
    return text;
}

/// Registers a value namespace's meta-object with QML as an uncreatable type of \a module 1.0
/// and, unless \a metaTypeName is null, its enumeration \a Value under that meta-type name.
template<typename Value>
void registerValueNamespace(const QMetaObject& metaObject, const char* module, const char* qmlName, const char* metaTypeName)
{
    qmlRegisterUncreatableMetaObject(metaObject, module, 1, 0, qmlName, QStringLiteral("Error: only enums"));
    if (metaTypeName)
        qRegisterMetaType<Value>(metaTypeName);
}

} // namespace detail
} // namespace orvexcore
