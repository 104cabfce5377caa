#pragma once

#include <QMetaType>
#include <QObject>

/// Operating mode that a radar unit reports; the numbers are the radar's own mode codes, except
/// UNDEFINED, which no radar sends.
namespace RadarMode {
Q_NAMESPACE

enum Value : qint32
{
    UNDEFINED = -1,
    OFF = 0,
    ON = 1,
    PROBE = 2,
    IMITATION = 3,
    SCAN = 4,
    FAILURE = 255
};
Q_ENUM_NS(Value)

/// Registers the enumeration with QML ("Oculon.Types" 1.0) and as "RadarMode.Value".
void registerTypes();

} // namespace RadarMode
