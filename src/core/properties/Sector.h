#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

/// The sector (0 to 5, 60 degrees each) at which a radar's coverage begins.
namespace Sector {
Q_NAMESPACE

// A fixed underlying type: fromString returns any number, and QML hands over plain numbers, so
// a number without an enumerator must still be a value of the type.
enum Value : qint32
{
    SECTOR_0,
    SECTOR_1,
    SECTOR_2,
    SECTOR_3,
    SECTOR_4,
    SECTOR_5
};
Q_ENUM_NS(Value)

/// Registers the enumeration with QML ("Oculon.Types" 1.0, "Sector") and as "StartSector.Value".
void registerTypes();
/// The sector numbered by the unsigned decimal \a text; throws exception::InvalidValue for a text
/// that is no such number. The number is not checked against 0 to 5.
Value fromString(const QString& text);
/// The sector's number in decimal; never throws.
QString toString(const Value& value);

} // namespace Sector
