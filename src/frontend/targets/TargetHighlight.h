#pragma once

#include <QObject>
#include <QString>

namespace oculon {

/// For which targets a track view shows its extra content.
class TargetHighlight : public QObject
{
    Q_OBJECT

public:
    enum Value : quint32
    {
        ALL = 0,
        BY_PRIORITY = 1,
        NONE = 2,
        COUNT = 3 ///< the number of modes; a view treats it as NONE
    };
    Q_ENUM(Value)

    explicit TargetHighlight(QObject* parent = nullptr);

    /// The mode whose enumerator name is exactly \a string; throws exception::ConversionError.
    Q_INVOKABLE static oculon::TargetHighlight::Value fromString(const QString& string);
    /// The enumerator name; a null string for a number without one.
    Q_INVOKABLE static QString toQString(const oculon::TargetHighlight::Value& value);
    /// The translated display text; "Invalid value" for COUNT and anything above.
    Q_INVOKABLE static QString toDisplayString(oculon::TargetHighlight::Value value);
};

} // namespace oculon
