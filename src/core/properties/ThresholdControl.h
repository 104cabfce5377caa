#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

/// Whether a probe's amplitude and velocity thresholds follow the radar or the operator.
namespace ThresholdControl {
Q_NAMESPACE

enum Value : qint32
{
    AUTO,
    MANUAL,
    COUNT
};
Q_ENUM_NS(Value)

/// Registers the enumeration with QML ("Oculon.Types" 1.0) and as "ThresholdControl.Value".
void registerTypes();
/// The mode whose translated display text ("Auto", "Manual") is \a text; throws
/// exception::InvalidValue for any other text.
Value fromString(const QString& text);
/// The display text of \a value; throws exception::InvalidValue for COUNT or a stray number.
QString toString(const Value& value);

} // namespace ThresholdControl
