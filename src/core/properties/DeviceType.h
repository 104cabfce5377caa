#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

/// How many of the six 60-degree sectors around a radar one radar covers.
namespace DeviceType {
Q_NAMESPACE

enum Value : qint32
{
    SECTORS_360,
    SECTORS_180,
    SECTORS_120,
    SECTORS_60,
    COUNT
};
Q_ENUM_NS(Value)

/// Registers the enumeration with QML ("Oculon.Types" 1.0) and as "DeviceType.Value".
void registerTypes();
/// The layout whose display text (the covered angle, "360") is \a text; throws
/// exception::InvalidValue for any other text.
Value fromString(const QString& text);
/// The display text of \a value; throws exception::InvalidValue for COUNT or a stray number.
QString toString(const Value& value);
/// Number of sectors the layout covers: 6, 3, 2 or 1; 0 for COUNT and any stray number.
int sectorsCount(const Value& value);

} // namespace DeviceType
