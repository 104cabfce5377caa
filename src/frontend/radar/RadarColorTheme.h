#pragma once

#include <QObject>
#include <QString>

/// The colour theme in which the map draws the radar elements. The integer value indexes the
/// colour sets of the QML defaults (0 dark, 1 light).
namespace RadarColorTheme {
Q_NAMESPACE

enum Value : quint32
{
    DARK = 0,
    LIGHT = 1,
    COUNT = 2 ///< the number of themes, no theme of its own
};
Q_ENUM_NS(Value)

/// Makes the enumerators reachable from QML as RadarColorTheme.DARK and RadarColorTheme.LIGHT
/// (module "Oculon.Types" 1.0) and registers the meta type "RadarColorTheme.Value".
void registerTypes();

/// The theme whose (translated) display name is exactly \a name; throws exception::InvalidValue.
Value fromString(const QString& name);

/// The translated display name of \a value; throws exception::InvalidValue for COUNT or any
/// number without a theme.
QString toString(const Value& value);

} // namespace RadarColorTheme

Q_DECLARE_METATYPE(RadarColorTheme::Value)
