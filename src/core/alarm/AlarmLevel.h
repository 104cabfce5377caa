#pragma once

#include <QObject>
#include <QString>

namespace orvexcore {

/// The four alarm levels. Two text forms exist side by side: the lower-case dictionary key
/// ("medium") of the conversions below, and the enumerator name ("MEDIUM"), which is the JSON form.
class AlarmLevel : public QObject
{
    Q_OBJECT

public:
    enum Value : quint32
    {
        NONE = 0,
        MEDIUM = 1,
        HIGH = 2,
        CRITICAL = 3
    };
    Q_ENUM(Value)

    explicit AlarmLevel(QObject* parent = nullptr);

    /// The level whose dictionary key is exactly \a string; throws exception::InvalidValue otherwise.
    Q_INVOKABLE static AlarmLevel::Value fromString(const QString& string);
    /// The dictionary key of \a value; throws exception::InvalidValue for a number without a level.
    static QString toString(const AlarmLevel::Value& value);
    /// The same as toString, under the name QML uses.
    Q_INVOKABLE static QString toQString(const AlarmLevel::Value& value);
    /// The translated display text; throws exception::InvalidValue for a number without a level.
    Q_INVOKABLE static QString toDisplayString(const AlarmLevel::Value& value);
};

} // namespace orvexcore
