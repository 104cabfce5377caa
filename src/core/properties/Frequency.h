#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

/// Operating frequency channel of a radar's probe: sixteen channels from 5640 MHz in 18 MHz steps.
namespace Frequency {
Q_NAMESPACE

enum Value : qint32
{
    FREQ_5640,
    FREQ_5658,
    FREQ_5676,
    FREQ_5694,
    FREQ_5712,
    FREQ_5730,
    FREQ_5748,
    FREQ_5766,
    FREQ_5784,
    FREQ_5802,
    FREQ_5820,
    FREQ_5838,
    FREQ_5856,
    FREQ_5874,
    FREQ_5892,
    FREQ_5910,
    COUNT
};
Q_ENUM_NS(Value)

/// Registers the enumeration with QML ("Oculon.Types" 1.0) and as "Frequency.Value".
void registerTypes();
/// The channel whose display text (its frequency in MHz, "5640") is \a text; throws
/// exception::InvalidValue for any other text.
Value fromString(const QString& text);
/// The display text of \a value; throws exception::InvalidValue for COUNT or a stray number.
QString toString(const Value& value);

} // namespace Frequency
