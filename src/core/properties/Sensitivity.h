#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

/// Sensitivity of a radar's probe: four fixed levels or manual.
namespace Sensitivity {
Q_NAMESPACE

enum Value : qint32
{
    LEVEL_0,
    LEVEL_1,
    LEVEL_2,
    LEVEL_3,
    MANUAL,
    COUNT
};
Q_ENUM_NS(Value)

/// Registers the enumeration with QML ("Oculon.Types" 1.0) and as "Sensitivity.Value".
void registerTypes();
/// The level whose display text ("0", "+1", "+2", "+3", translated "Manual") is \a text; throws
/// exception::InvalidValue for any other text.
Value fromString(const QString& text);
/// The display text of \a value; throws exception::InvalidValue for COUNT or a stray number.
QString toString(const Value& value);

} // namespace Sensitivity
