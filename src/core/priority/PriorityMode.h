#pragma once

#include <QObject>
#include <QString>

namespace orvexcore {

/// How the track presentation marks priority targets.
class PriorityMode : public QObject
{
    Q_OBJECT

public:
    enum Value {
        FIRST = 0,
        FIRST_N = 1,
        NONE = 2,
        COUNT = 3,
    };
    Q_ENUM(Value)

    explicit PriorityMode(QObject* parent = nullptr);

    /// Throws exception::ConversionError for a text that names no enumerator exactly.
    Q_INVOKABLE static Value fromString(const QString& string);
    Q_INVOKABLE static QString toQString(const Value& value);
    Q_INVOKABLE static QString toDisplayString(Value value);
};

} // namespace orvexcore
