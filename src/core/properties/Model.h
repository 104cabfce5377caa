#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

/// Model of a radar unit.
namespace Model {
Q_NAMESPACE

enum Value : qint32
{
    UNKNOWN,
    TQ_210,
    TQ_340,
    COUNT
};
Q_ENUM_NS(Value)

/// Registers the enumeration with QML ("Oculon.Types" 1.0) and as "Model.Value".
void registerTypes();
/// The model whose display text ("TQ-210", or the translated "Unknown") is \a text; throws
/// exception::InvalidValue for any other text.
Value fromString(const QString& text);
/// The display text of \a value; throws exception::InvalidValue for COUNT or a stray number.
QString toString(const Value& value);

} // namespace Model
